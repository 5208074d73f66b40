/*
 * Keeps a local flag that starts false and turns true when the content appears; that single change
 * sets off the endless animation.
 */
#include "views/PulseModifier.h"

namespace brimlet {

using namespace platform::ui;

View PulseModifier::body(View content) const {
  const auto isAnimated = localState(false);
  return content.scaleEffect(isAnimated() ? 1.2 : 0.75)
      .opacity(isAnimated() ? 1.0 : 0.35)
      .animation(platform::Animation::easeInOut(0.75).repeatForever(true).delayed(delay),
                 isAnimated())
      .onAppear([isAnimated] { isAnimated.set(true); });
}

}  // namespace brimlet
