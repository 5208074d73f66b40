/*
 * Passes its levels and tint to the shared levelBars() helper, along with the sizes and timing
 * that set this meter's look.
 */
#include "views/WaveformView.h"

#include "views/LevelBars.h"

namespace brimlet {

platform::ui::View WaveformView::body() const {
  return levelBars(levels, tint,
                   {.barWidth = 2.5,
                    .spacing = 2.5,
                    .heightPerLevel = 13,
                    .minimumHeight = 5,
                    .spring = platform::Animation::spring(0.24, 0.72),
                    .stagger = 0.01});
}

}  // namespace brimlet
