#pragma once

#include "core/OverlayState.h"
#include "ui/View.h"

namespace brimlet {

// The hello: while the model's `showHelloAnimation` is on, a glowing stroke in the platform's
// blue, purple, pink and mint runs once along the notch body's outline, half a second after it
// comes into view, over 2.5 s, and vanishes into the top edge. Its progress is the view's own
// and stays at the end once run, so a second showing in the same view draws nothing. Laid
// over the notch body; it takes no clicks.
//
// Main thread only; the model outlives the view.
struct HelloAnimationView {
  const OverlayState& state;

  explicit HelloAnimationView(const OverlayState& model) : state(model) {}

  platform::ui::View body() const;
};

}  // namespace brimlet
