#pragma once

#include <functional>

#include "ui/Element.h"
#include "ui/Resolver.h"
#include "ui/TextSystem.h"

namespace platform::ui::detail {

// The platform's layout model over an ElementTree: `sizeThatFits` answers what size an
// element chooses for a proposal (cached per element); `place` gives it its final frame,
// relative to its parent, and places its children. Pure except for geometry readers, whose
// content is built once their size is known.
struct LayoutContext {
  TextSystem& text;
  Resolver* resolver = nullptr;
  // Scroll offset (points along the axis) of a scroll view.
  std::function<double(ElementId)> scrollOffset;
};

Size sizeThatFits(Element& e, ProposedSize proposal, LayoutContext& ctx);
void place(Element& e, const Rect& frame, LayoutContext& ctx);
// Proposes `bounds` to the root and centres it in them at the size it chooses.
void layoutRoot(Element& root, Size bounds, LayoutContext& ctx);

}  // namespace platform::ui::detail
