#pragma once

// How tests print points, sizes and rectangles in their failure messages: as numbers, where gtest
// would otherwise show their bytes.

#include <ostream>

#include "graphics/Geometry.h"

namespace platform {

inline void PrintTo(const Point& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}

inline void PrintTo(const Size& s, std::ostream* os) {
  *os << s.width << " x " << s.height;
}

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height
      << ")";
}

}  // namespace platform
