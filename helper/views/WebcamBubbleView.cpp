/*
 * Picks the live preview, a camera button or nothing from two flags of the overlay state. It only
 * reads them: a tap calls onToggle, and the view changes once the flags do.
 */
#include "views/WebcamBubbleView.h"

#include "core/OverlayState.h"
#include "views/WebcamPreviewView.h"

namespace brimlet {

using namespace platform::ui;
using platform::Color;

namespace {

// Shared by the clip and the border so that the two outlines coincide.
Shape bubbleShape() {
  return RoundedRectangle(8, CornerStyle::continuous);
}

}  // namespace

View WebcamBubbleView::body() const {
  const auto appearance = Transition::scaled(0.7).combined(Transition::opacity());
  // The preview is an ordinary argument, so its view value is built even while the camera is off;
  // the button's lambda defers its own building.
  return IfElse(state.isCameraActive(),
                View(WebcamPreviewView{session})
                    .frame(42, 42)
                    .clipShape(bubbleShape())
                    .overlay(bubbleShape().stroke(Color::white(0.08), 0.5))
                    .onTap(onToggle)
                    .named("liveBubble")
                    .transition(appearance),
                If(state.cameraAvailable(), [&] {
                  return Circle()
                      .fill(Color::white(0.06))
                      .overlay(Symbol("camera.fill")
                                   .font(Font::system(10, FontWeight::medium))
                                   .foregroundStyle(Color::white(0.3)))
                      .frame(24, 24)
                      .onTap(onToggle)
                      .named("cameraButton")
                      .transition(appearance);
                }));
}

}  // namespace brimlet
