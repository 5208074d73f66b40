#pragma once

#include <vector>

#include "core/OverlayMetrics.h"
#include "core/OverlayState.h"
#include "ui/View.h"
#include "views/OverlayCallbacks.h"

namespace brimlet {

// The root of the overlay's view tree: the black notch around the camera housing and, phase by
// phase, what sits in it (nothing in hidden, idle and compact; the alive island with Orby's
// eyes; the recording, processing and result rows; the expanded panel). Every phase change
// springs; hover goes to the model; taps become the six callbacks. It keeps no state of its
// own: the hosting view re-evaluates it whenever the model changes.
//
// Main thread only; the model outlives the view.
struct OverlayRootView {
  OverlayState& state;
  OverlayCallbacks callbacks;

  platform::ui::View body() const;

 private:
  platform::ui::View notchBody(const OverlayMetrics& metrics) const;
  platform::ui::View compactLayer() const;
  platform::ui::View expandedLayer() const;
  platform::ui::View expandedContent() const;
  // The phase's row: Orby's eyes, then `rest`, from the leading edge.
  platform::ui::View row(std::vector<platform::ui::View> rest) const;
  platform::ui::View recordingRow() const;
  platform::ui::View titleRow(double opacity) const;
  platform::ui::View mask(const OverlayMetrics& metrics) const;
  void handleExpandedDrop(const std::vector<platform::ui::ItemProvider>& providers) const;
};

}  // namespace brimlet
