/*
 * Starts at the top-leading corner of the bounds and shifts by none, half or all of the leftover
 * space, each axis on its own.
 */
#include "ui/Types.h"

namespace platform::ui {

Point Alignment::place(Size size, const Rect& bounds) const {
  double x = bounds.minX();
  double y = bounds.minY();
  switch (horizontal) {
    case HorizontalAlignment::leading:
      break;
    case HorizontalAlignment::center:
      // A child wider than the bounds gives a negative shift and overhangs both sides equally: 120
      // in 100 moves x by -10.
      x += (bounds.size.width - size.width) / 2;
      break;
    case HorizontalAlignment::trailing:
      x += bounds.size.width - size.width;
      break;
  }
  switch (vertical) {
    case VerticalAlignment::top:
      break;
    case VerticalAlignment::center:
      y += (bounds.size.height - size.height) / 2;
      break;
    case VerticalAlignment::bottom:
      y += bounds.size.height - size.height;
      break;
  }
  return {x, y};
}

}  // namespace platform::ui
