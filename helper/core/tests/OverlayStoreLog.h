/*
 * Turns the model's stores into a flat list of strings that a test can compare in one step. The
 * constructor subscribes to the members it lists; from then on each store appends an entry while
 * it is still in progress, which is why the entry can name the animation in force. `take` hands
 * over the entries and starts afresh, so a test can discard its set-up and check one call at a
 * time.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/OverlayState.h"
#include "observation/Transaction.h"

namespace brimlet::testing_support {

// Records every store into a published member of the model, in order, as "member" or, inside
// an animation transaction, "member@response/damping".
class OverlayStoreLog {
 public:
  // A published member without a line here is invisible to the log. Entries follow the order of
  // the stores, not the order of these subscriptions.
  explicit OverlayStoreLog(OverlayState& s) {
    watch("phase", s.phase);
    watch("intent", s.intent);
    watch("sessionId", s.sessionId);
    watch("messageText", s.messageText);
    watch("levelHistory", s.levelHistory);
    watch("screenProfile", s.screenProfile);
    watch("orbyEyeOffset", s.orbyEyeOffset);
    watch("orbyBlinkProgress", s.orbyBlinkProgress);
    watch("orbyBreathPhase", s.orbyBreathPhase);
    watch("orbyMood", s.orbyMood);
    watch("orbyAudioPulse", s.orbyAudioPulse);
    watch("taskSummaries", s.taskSummaries);
    watch("musicSwayX", s.musicSwayX);
    watch("musicBounce", s.musicBounce);
    watch("nowPlayingTitle", s.nowPlayingTitle);
    watch("nowPlayingArtist", s.nowPlayingArtist);
    watch("nowPlayingAlbum", s.nowPlayingAlbum);
    watch("nowPlayingArtwork", s.nowPlayingArtwork);
    watch("nowPlayingDuration", s.nowPlayingDuration);
    watch("nowPlayingElapsed", s.nowPlayingElapsed);
    watch("nowPlayingRate", s.nowPlayingRate);
    watch("nowPlayingIsPlaying", s.nowPlayingIsPlaying);
    watch("nowPlayingTimestamp", s.nowPlayingTimestamp);
    watch("hasNowPlaying", s.hasNowPlaying);
    watch("showHelloAnimation", s.showHelloAnimation);
    watch("calendarEvents", s.calendarEvents);
    watch("isCameraActive", s.isCameraActive);
    watch("cameraAvailable", s.cameraAvailable);
    watch("shelfItems", s.shelfItems);
    watch("isShelfActive", s.isShelfActive);
    watch("askOrbyDraft", s.askOrbyDraft);
    watch("askOrbyVoiceLevels", s.askOrbyVoiceLevels);
    watch("isAskOrbyVoiceRecording", s.isAskOrbyVoiceRecording);
    watch("isAskOrbyVoiceTranscribing", s.isAskOrbyVoiceTranscribing);
    watch("askOrbyVoiceErrorMessage", s.askOrbyVoiceErrorMessage);
  }

  // Leaves an empty list behind, so the next call returns only what was stored in between.
  std::vector<std::string> take() { return std::exchange(entries_, {}); }

 private:
  template <class T>
  void watch(const char* name, platform::Published<T>& member) {
    subscribing_ = true;  // the current value delivered at subscription is no store
    // The handler captures `this`, so the log has to stay at one address while subscribed. It
    // keeps `name` as a bare pointer, which suits the string literals passed above.
    subscriptions_.push_back(member.publisher().sink([this, name](const T&) {
      if (subscribing_) return;
      std::ostringstream entry;
      entry << name;
      // Must be read here, during the store, because the transaction may be over by the time a
      // test looks. Default stream formatting prints a damping of 1.0 as "1".
      if (const auto animation = platform::currentTransactionAnimation())
        entry << '@' << animation->response << '/' << animation->dampingFraction;
      entries_.push_back(entry.str());
    }));
    subscribing_ = false;
  }

  bool subscribing_ = false;
  std::vector<std::string> entries_;
  // Declared last and therefore destroyed first, before the entries the handlers write to.
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace brimlet::testing_support
