#pragma once

#include <any>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bundle/Bundle.h"
#include "mediaremote/MediaRemote.h"

namespace platform::mediaremote {

// A MediaRemote for tests, installed at the system's framework path for its lifetime.
//
// The information request answers, on the queue it was given, with the scripted answer (an
// InfoDictionary, anything else, or nothing). Commands are recorded. Once registered, the
// framework posts the now-playing notifications that a test asks for on the default
// notification centre; before registration it posts none, as the system does.
//
// Threading: main thread only.
class ScriptedMediaRemote {
 public:
  static constexpr const char* kPath = "/System/Library/PrivateFrameworks/MediaRemote.framework";

  // Installs the framework with the functions of `exported` (all three by default).
  explicit ScriptedMediaRemote(std::set<std::string> exported = {
                                   "MRMediaRemoteSendCommand", "MRMediaRemoteGetNowPlayingInfo",
                                   "MRMediaRemoteRegisterForNowPlayingNotifications"});
  ~ScriptedMediaRemote();
  ScriptedMediaRemote(const ScriptedMediaRemote&) = delete;
  ScriptedMediaRemote& operator=(const ScriptedMediaRemote&) = delete;

  void setAnswer(std::any information);
  // Posts `name` on the default centre if the caller has registered for notifications.
  void postNotification(const std::string& name);

  const std::vector<int>& sentCommands() const;
  int infoRequests() const;
  int registrations() const;

 private:
  struct Script;
  std::shared_ptr<Script> script_;
  std::optional<ScopedInstalledFramework> installed_;
};

// A MediaRemote framework whose executable does not load, for the scope's lifetime.
class BrokenMediaRemote {
 public:
  BrokenMediaRemote() : installed_(ScriptedMediaRemote::kPath, std::nullopt) {}

 private:
  ScopedInstalledFramework installed_;
};

}  // namespace platform::mediaremote
