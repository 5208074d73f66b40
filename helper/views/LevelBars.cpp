/*
 * Builds a row of bars from the values passed in and keeps no state, so the meter moves when its
 * caller renders it with new levels.
 */
#include "views/LevelBars.h"

#include <algorithm>

namespace brimlet {

using namespace platform::ui;

View levelBars(const std::vector<double>& levels, platform::Color tint,
               const LevelBarsStyle& style) {
  return HStack(
      VerticalAlignment::center, style.spacing,
      {ForEachIndex(levels, [&](std::size_t index, double level) {
        // The minimum is already part of the sum, so with a positive `heightPerLevel` the maximum
        // matters only below level 0: with 9 and 4, level 0 gives 4 and level -1 gives 4 instead
        // of -5. With a stagger of 0.012, the bar at index 5 waits 0.06 s.
        return Capsule(CornerStyle::continuous)
            .fill(tint.scaledOpacity(0.9))
            .frame(style.barWidth, std::max(style.minimumHeight,
                                            style.heightPerLevel * level + style.minimumHeight))
            .animation(style.spring.delayed(static_cast<double>(index) * style.stagger), level);
      })});
}

}  // namespace brimlet
