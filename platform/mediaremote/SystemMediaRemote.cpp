#include "mediaremote/SystemMediaRemote.h"

#include <atomic>

#include "mediaremote/MediaRemote.h"
#include "mediaremote/MprisBus.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"

namespace platform::mediaremote {
namespace {

constexpr const char* kPath = "/System/Library/PrivateFrameworks/MediaRemote.framework";
constexpr const char* kInfoDidChange = "kMRMediaRemoteNowPlayingInfoDidChangeNotification";
constexpr const char* kApplicationDidChange =
    "kMRMediaRemoteNowPlayingApplicationDidChangeNotification";
// The bits of the changes on their way to the main thread.
constexpr unsigned kPosted = 1;
constexpr unsigned kPlayerChanged = 2;

}  // namespace

struct SystemMediaRemote::Component : std::enable_shared_from_this<Component> {
  explicit Component(LoopPoster mainPoster) : main(std::move(mainPoster)) {}

  MprisBus& bus() {
    if (!connected) {
      // The bus's changes reach the main thread through a poster, which drops them once the
      // loop is gone, and hold the component weakly. Changes merge while one is on its way,
      // so that a flooding player keeps at most one of them in the main queue.
      connected = std::make_unique<MprisBus>([poster = main, weak = weak_from_this(),
                                              pending = std::make_shared<std::atomic<unsigned>>(0)](
                                                 MprisBus::Change change) {
        const unsigned bits = kPosted | (change == MprisBus::Change::player ? kPlayerChanged : 0u);
        if (pending->fetch_or(bits) & kPosted) return;
        poster.post([weak, pending] {
          const bool playerChanged = pending->exchange(0) & kPlayerChanged;
          if (auto component = weak.lock())
            component->changed(playerChanged ? MprisBus::Change::player
                                             : MprisBus::Change::information);
        });
      });
    }
    return *connected;
  }

  void changed(MprisBus::Change change) {
    if (!registered) return;  // as the system's, it posts nothing before registration
    auto& centre = NotificationCenter::defaultCenter();
    // A change of player posts both notifications, the application one first; other changes post
    // only the information one.
    if (change == MprisBus::Change::player)
      centre.post(Notification{kApplicationDidChange, nullptr, {}});
    centre.post(Notification{kInfoDidChange, nullptr, {}});
  }

  LoopPoster main;
  bool registered = false;
  std::unique_ptr<MprisBus> connected;
};

SystemMediaRemote::SystemMediaRemote()
    : component_(std::make_shared<Component>(RunLoop::main().poster())) {
  std::weak_ptr<Component> weak = component_;
  CodeImage image;
  image.define<SendCommandFunction>("MRMediaRemoteSendCommand", [weak](int command, std::any) {
    if (auto component = weak.lock()) component->bus().sendCommand(command);
  });
  image.define<GetNowPlayingInfoFunction>(
      "MRMediaRemoteGetNowPlayingInfo",
      [weak](RunLoop& queue, std::function<void(std::any)> completion) {
        auto component = weak.lock();
        if (!component) return;
        component->bus().requestInformation(
            [poster = queue.poster(),
             completion = std::move(completion)](std::optional<InfoDictionary> info) mutable {
              std::any answer;
              // With no information the completion still runs, and gets an empty std::any.
              if (info) answer = std::move(*info);
              poster.post([completion = std::move(completion), answer = std::move(answer)] {
                completion(answer);
              });
            });
      });
  image.define<RegisterForNowPlayingNotificationsFunction>(
      "MRMediaRemoteRegisterForNowPlayingNotifications", [weak](RunLoop&) {
        auto component = weak.lock();
        if (!component) return;
        component->registered = true;
        // Called for its side effect: without a bus, a caller that only registers would have no
        // source of changes.
        component->bus();
      });
  installed_.emplace(kPath, std::move(image));
}

SystemMediaRemote::~SystemMediaRemote() = default;

}  // namespace platform::mediaremote
