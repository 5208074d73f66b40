#include "appkit/Application.h"

#include <unistd.h>

#include <cstdio>

#include "appkit/DisplayChanges.h"
#include "appkit/OutsideInput.h"
#include "runloop/RunLoop.h"

namespace platform {

Application& Application::shared() {
  static Application app;
  return app;
}

void Application::activate(bool /*ignoringOtherApps*/) {
  active_ = true;
  ++activations_;
}

void Application::run() {
  if (!outsideInput_) outsideInput_ = std::make_unique<OutsideInput>();
  if (!displayChanges_) displayChanges_ = std::make_unique<DisplayChanges>();
  RunLoop::main().post([this] {
    if (delegate_) delegate_->applicationDidFinishLaunching();
  });
  RunLoop::main().run();
}

void Application::terminate() {
  if (terminating_) return;
  terminating_ = true;
  if (delegate_) delegate_->applicationWillTerminate();
  if (exitHook_) {
    exitHook_(0);
    return;
  }
  // Ends at once, as the platform does: nothing queued after termination runs, and no static
  // destructor races the threads that are still reading or writing.
  std::fflush(nullptr);
  ::_exit(0);
}

void Application::reset() {
  *this = Application();
}

}  // namespace platform
