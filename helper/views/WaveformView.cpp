#include "views/WaveformView.h"

#include <algorithm>

namespace brimlet {

using namespace platform::ui;

View WaveformView::body() const {
  return HStack(
      VerticalAlignment::center, 2.5, {ForEachIndex(levels, [&](std::size_t index, double level) {
        return Capsule(CornerStyle::continuous)
            .fill(tint.scaledOpacity(0.9))
            .frame(2.5, std::max(5.0, 13 * level + 5))
            .animation(
                platform::Animation::spring(0.24, 0.72).delayed(static_cast<double>(index) * 0.01),
                level);
      })});
}

}  // namespace brimlet
