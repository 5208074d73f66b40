/*
 * Defines up to three framework functions as closures over one shared Script record and installs
 * them as a code image at kPath. Calls made through those functions change the record, and the
 * test reads it back through the accessors. An answer has to be set before the request that should
 * receive it.
 */
#include "mediaremote/ScriptedMediaRemote.h"

#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"

namespace platform::mediaremote {

struct ScriptedMediaRemote::Script {
  std::any answer;
  std::vector<int> commands;
  int requests = 0;
  int registrations = 0;
};

ScriptedMediaRemote::ScriptedMediaRemote(std::set<std::string> exported)
    : script_(std::make_shared<Script>()) {
  CodeImage image;
  // The functions hold the script weakly: a service may keep them after the test's framework
  // is gone, and then they do nothing.
  std::weak_ptr<Script> weak = script_;
  if (exported.contains("MRMediaRemoteSendCommand"))
    image.define<SendCommandFunction>("MRMediaRemoteSendCommand", [weak](int command, std::any) {
      if (auto s = weak.lock()) s->commands.push_back(command);
    });
  if (exported.contains("MRMediaRemoteGetNowPlayingInfo"))
    image.define<GetNowPlayingInfoFunction>(
        "MRMediaRemoteGetNowPlayingInfo",
        [weak](RunLoop& queue, std::function<void(std::any)> completion) {
          auto s = weak.lock();
          if (!s) return;
          ++s->requests;
          // The answer is copied when the request is made, so a setAnswer call before the queue
          // runs this block does not alter it.
          queue.post(
              [completion = std::move(completion), answer = s->answer] { completion(answer); });
        });
  if (exported.contains("MRMediaRemoteRegisterForNowPlayingNotifications"))
    image.define<RegisterForNowPlayingNotificationsFunction>(
        "MRMediaRemoteRegisterForNowPlayingNotifications", [weak](RunLoop&) {
          if (auto s = weak.lock()) ++s->registrations;
        });
  installed_.emplace(kPath, std::move(image));
}

// Members go in reverse order of declaration, so the installation ends before script_ lets go of
// the record.
ScriptedMediaRemote::~ScriptedMediaRemote() = default;

void ScriptedMediaRemote::setAnswer(std::any information) {
  script_->answer = std::move(information);
}

void ScriptedMediaRemote::postNotification(const std::string& name) {
  // The count only goes up, so one registration keeps this open for the rest of the object's life.
  if (script_->registrations > 0)
    NotificationCenter::defaultCenter().post(Notification{name, nullptr, {}});
}

const std::vector<int>& ScriptedMediaRemote::sentCommands() const {
  return script_->commands;
}

int ScriptedMediaRemote::infoRequests() const {
  return script_->requests;
}

int ScriptedMediaRemote::registrations() const {
  return script_->registrations;
}

}  // namespace platform::mediaremote
