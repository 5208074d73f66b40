/*
 * Fixes the sizes and timing of the composer's meter and leaves the drawing to `levelBars`.
 */
#include "views/InlineVoiceMeterView.h"

#include "views/LevelBars.h"

namespace brimlet {

platform::ui::View InlineVoiceMeterView::body() const {
  // A level of 0.5 gives a bar 8.5 points high and a level of 1 gives 13.
  return levelBars(levels, tint,
                   {.barWidth = 2,
                    .spacing = 2,
                    .heightPerLevel = 9,
                    .minimumHeight = 4,
                    .spring = platform::Animation::spring(0.22, 0.76),
                    .stagger = 0.012});
}

}  // namespace brimlet
