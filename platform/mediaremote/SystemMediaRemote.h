#pragma once

#include <memory>
#include <optional>

#include "bundle/Bundle.h"

namespace platform::mediaremote {

// Installs, for its lifetime, the MediaRemote this platform offers at the framework's system
// path, so that a program loads it as it would load the system's own: a component over the
// desktop's MPRIS media players (see MprisBus) with the framework's three functions, the same
// command numbers and the same information keys.
//
// Nothing connects to D-Bus until a function is first called. The get-information function
// answers on the queue it is given; the three now-playing notifications are posted on the
// default notification centre once the caller has registered for them, whenever another
// player is shown or the shown one changes or seeks. Changes that come while one is on its
// way to the main thread merge with it, so that a player flooding the bus keeps at most one
// change in the main queue.
//
// Threading: main thread only (the bus has a thread of its own).
class SystemMediaRemote {
 public:
  SystemMediaRemote();
  ~SystemMediaRemote();
  SystemMediaRemote(const SystemMediaRemote&) = delete;
  SystemMediaRemote& operator=(const SystemMediaRemote&) = delete;

 private:
  struct Component;
  std::shared_ptr<Component> component_;
  std::optional<ScopedInstalledFramework> installed_;
};

}  // namespace platform::mediaremote
