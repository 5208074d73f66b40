#include "appkit/EventRouting.h"

#include "appkit/Application.h"
#include "appkit/EventInjection.h"
#include "appkit/WindowList.h"

namespace platform {
namespace {

// Windows are remembered by number, so a window that is gone is simply not found.
int buttonWindow = 0;
int pointerWindow = 0;

Window* destinationOf(const Event& event) {
  if (event.type == EventType::keyDown)
    return Application::shared().isActive() ? keyWindow() : nullptr;
  const bool heldButton =
      event.type == EventType::leftMouseDragged || event.type == EventType::leftMouseUp;
  if (heldButton && buttonWindow != 0) {
    if (Window* holder = visibleWindowNumbered(buttonWindow)) return holder;
  }
  return windowForPointer(event.locationInScreen);
}

void trackPointer(Window* destination) {
  const int number = destination ? destination->windowNumber() : 0;
  if (number == pointerWindow) return;
  if (Window* left = visibleWindowNumbered(pointerWindow)) left->pointerLeft();
  pointerWindow = number;
}

}  // namespace

Window* postEvent(Event event) {
  locateAtPointer(event);  // before the pointer's window is followed
  Window* destination = destinationOf(event);
  if (event.type != EventType::keyDown) trackPointer(destination);
  if (event.type == EventType::leftMouseDown)
    buttonWindow = destination ? destination->windowNumber() : 0;
  if (event.type == EventType::leftMouseUp) buttonWindow = 0;

  // Key presses belong to the active application, even while it has no key window.
  const bool ours =
      destination || (event.type == EventType::keyDown && Application::shared().isActive());
  if (!ours) {
    injectEvent(event, EventDestination::otherApplication);
    return nullptr;
  }
  event.locationInWindow = destination ? destination->convertPointFromScreen(event.locationInScreen)
                                       : event.locationInScreen;
  const auto passed = injectEvent(event, EventDestination::thisApplication);
  if (passed && destination) destination->sendEvent(*passed);
  return destination;
}

}  // namespace platform
