#pragma once

#include <functional>

#include "graphics/Image.h"
#include "services/ShelfItem.h"
#include "ui/View.h"

namespace brimlet {

// One tile of the shelf's item row, built only by ShelfSectionView: the item's thumbnail
// (squeezed into the square, with its extension badge) or its icon on a faint gradient, a
// tap that opens it, a drag that carries it out, and, while the pointer is over it, a larger,
// brighter tile with a remove button on its top trailing corner. The thumbnail is made once per
// item, off the main loop, and kept with the item; the tile shows the icon until it is ready.
// Main thread only.
struct ShelfItemCell {
  ShelfItem item;
  std::function<void()> onRemove;
  double cellSize = 40;

  platform::ui::View body() const;

 private:
  platform::ui::View thumbnailContent(const platform::ImageRef& thumbnail) const;
  platform::ui::View iconContent() const;
  platform::ui::View extensionBadge(const platform::ImageRef& thumbnail) const;
  platform::ui::View removeButton() const;
};

}  // namespace brimlet
