#pragma once

#include "core/OrbyMood.h"
#include "core/OverlayState.h"
#include "ui/View.h"

namespace brimlet {

// Orby: two small glowing eyes that follow the gaze, blink, breathe, take the mood's shape,
// pulse with the microphone while recording and sway and bounce while music plays. Every value
// is read from the model on each evaluation, and each of the persona's values drives its own
// animation, so the drawing moves smoothly between the driver's stores. The view is at most
// a glow and two eyes of three shapes each; it draws no text and no images.
//
// Main thread only; the model outlives the view.
struct OrbyEyesView {
  const OverlayState& state;
  const double baseEyeW = 4.8;   // points
  const double baseEyeH = 5.8;   // points
  const double baseSpacing = 7;  // points between the eyes
  const double maxOffset = 4.2;  // points of the largest eye shift

  explicit OrbyEyesView(const OverlayState& model) : state(model) {}

  platform::ui::View body() const;

 private:
  // One eye, centred on its own frame: the eye, the pupil, the lid. `dx` and `dy` are the
  // clamped gaze, `openness` the blink after its floor, `pulseBoost` the recording pulse's
  // share and `squash` the music bounce's flattening.
  platform::ui::View singleEye(double dx, double dy, double openness, const OrbyMoodParameters& p,
                               double pulseBoost, double squash, bool isLeft) const;
};

}  // namespace brimlet
