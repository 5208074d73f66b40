#pragma once

#include <cstddef>
#include <vector>

#include "ui/DisplayList.h"
#include "ui/ValueKey.h"

namespace platform::ui::detail {

// What a display list draws where, in device pixels of a bitmap of `pixels` at `scale` (nothing
// beyond the bitmap counts, as nothing beyond it is drawn): the geometry the
// rasteriser culls by and the fingerprints that frame-to-frame damage is found from. Per item:
// - `extent`: the pixels the item may change, after its transforms, clips and the spread of
//   the blurs and shadows around it (a conservative box); for a layer, all of its content's;
//   empty for state items;
// - `key`: a fingerprint of what the item draws and of everything it is drawn under (its
//   transform, clips and enclosing layers), so equal keys draw equal pixels;
// - for a layer: the index of its `endLayer`, its pixel-aligned bounds, how far its blur or
//   shadow spreads, and whether it has a mask.
struct ListAnalysis {
  std::vector<Rect> extent;
  std::vector<ValueKey> key;
  std::vector<std::size_t> layerEnd;
  std::vector<Rect> layerBounds;
  std::vector<double> layerReach;
  std::vector<bool> layerMasked;
  // The items that draw pixels (fills, strokes, texts and images), in drawing order.
  std::vector<std::size_t> drawn;
};

ListAnalysis analyzeList(const DisplayList& list, Size pixels, double scale);

// The device-pixel boxes whose pixels differ between two analysed lists at the same size:
// where the drawn items differ, their old and their new extents. Few boxes, merged where they
// overlap.
std::vector<Rect> damageBetween(const ListAnalysis& before, const ListAnalysis& after);

}  // namespace platform::ui::detail
