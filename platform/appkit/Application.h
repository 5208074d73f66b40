#pragma once

#include <functional>
#include <memory>

namespace platform {

class DisplayChanges;
class OutsideInput;

enum class ActivationPolicy { regular, accessory, prohibited };

// What the application object tells its delegate.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void applicationDidFinishLaunching() {}
  virtual bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
  virtual void applicationWillTerminate() {}
};

// The application object. `run()` connects to the window server's input from other processes
// (appkit/OutsideInput.h) and to its word of display changes (appkit/DisplayChanges.h), which
// it posts as `screenParametersDidChangeNotification`, finishes launching in the first turn of the
// main run loop and then runs that loop; `terminate()` tells the delegate it will terminate and
// then ends the process (tests pass their own exit hook, which usually stops the loop instead).
// Main thread only.
class Application {
 public:
  using ExitHook = std::function<void(int status)>;

  // The process's application object; `setExitHook` replaces how it ends the process.
  static Application& shared();

  void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
  ApplicationDelegate* delegate() const { return delegate_; }

  void setActivationPolicy(ActivationPolicy policy) { policy_ = policy; }
  ActivationPolicy activationPolicy() const { return policy_; }

  void activate(bool ignoringOtherApps);
  bool isActive() const { return active_; }
  int activationCount() const { return activations_; }

  void run();
  void terminate();
  bool isTerminating() const { return terminating_; }

  void setExitHook(ExitHook hook) { exitHook_ = std::move(hook); }
  // Back to a fresh object for the next test.
  void reset();

 private:
  ApplicationDelegate* delegate_ = nullptr;
  ActivationPolicy policy_ = ActivationPolicy::regular;
  bool active_ = false;
  int activations_ = 0;
  bool terminating_ = false;
  ExitHook exitHook_;
  std::unique_ptr<OutsideInput> outsideInput_;
  std::unique_ptr<DisplayChanges> displayChanges_;
};

}  // namespace platform
