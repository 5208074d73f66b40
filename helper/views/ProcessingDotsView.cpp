/*
 * Draws a row of dots whose motion comes entirely from `PulseModifier`; the dots differ just in
 * their delay.
 */
#include "views/ProcessingDotsView.h"

#include <array>

#include "views/PulseModifier.h"

namespace brimlet {

using namespace platform::ui;

View ProcessingDotsView::body() const {
  constexpr std::array<int, 3> dots{0, 1, 2};
  // The index sets the delay: 0, 0.15 and 0.3 s, which makes the pulse travel along the row.
  return HStack(VerticalAlignment::center, 3.0, {ForEachIndex(dots, [&](std::size_t index, int) {
                  return Circle()
                      .fill(tint.scaledOpacity(0.9))
                      .frame(3, 3)
                      .scaleEffect(0.75)
                      .opacity(0.35)
                      .modifier(PulseModifier{static_cast<double>(index) * 0.15});
                })});
}

}  // namespace brimlet
