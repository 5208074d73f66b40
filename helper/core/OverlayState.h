#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/OrbyMood.h"
#include "core/OverlayMetrics.h"
#include "core/OverlayPhase.h"
#include "core/OverlayScreenProfile.h"
#include "core/TaskSummary.h"
#include "foundation/Date.h"
#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "graphics/Image.h"
#include "observation/Published.h"
#include "runloop/Timer.h"
#include "runloop/WeakFactory.h"
#include "services/CalendarEvent.h"
#include "services/ShelfItem.h"

namespace brimlet {

// The one observable model of the notch overlay. Main thread only.
//
// Every store into a published member notifies, also of an equal value: `objectWillChange`
// fires, the member's stream delivers the new value, and only then is it stored. Phase changes
// go only through the methods below; each makes its stores in a fixed order and puts the
// final `phase` store inside a spring transaction (the step to hidden in `finishHide()` is
// plain). The services and views write the other published members directly.
//
// The hover timers are one-shot timers on the main loop's default mode, so they wait while
// the loop tracks a drag; when one fires it posts its step to the main queue, which re-reads
// the state before acting and does nothing once the model is gone.
class OverlayState : public platform::ObservableObject {
 public:
  OverlayState();

  // What the overlay shows; written only by the phase methods.
  platform::Published<OverlayPhase> phase{*this, OverlayPhase::hidden};
  platform::Published<OverlayIntent> intent{*this, OverlayIntent::typeText};
  // Every event that carries a session id reads it here when it is built.
  platform::Published<std::optional<std::string>> sessionId{*this, std::nullopt};
  // The text of a result phase.
  platform::Published<std::optional<std::string>> messageText{*this, std::nullopt};
  // The last seven microphone levels of a session, oldest first; always seven long.
  platform::Published<std::vector<double>> levelHistory{*this, restingLevelHistory()};
  platform::Published<OverlayScreenProfile> screenProfile{*this, OverlayScreenProfile::fallback};

  // The persona, written by its animation driver.
  platform::Published<platform::Point> orbyEyeOffset{*this, {}};
  platform::Published<double> orbyBlinkProgress{*this, 1.0};  // 1 is open
  platform::Published<double> orbyBreathPhase{*this, 0};
  platform::Published<OrbyMood> orbyMood{*this, OrbyMood::calm};
  platform::Published<double> orbyAudioPulse{*this, 0};

  // The host's tasks, in the host's order.
  platform::Published<std::vector<TaskSummary>> taskSummaries{*this, {}};
  platform::Published<double> musicSwayX{*this, 0};
  platform::Published<double> musicBounce{*this, 0};

  // Now playing, written by the now-playing service.
  platform::Published<std::string> nowPlayingTitle{*this, {}};
  platform::Published<std::string> nowPlayingArtist{*this, {}};
  platform::Published<std::string> nowPlayingAlbum{*this, {}};
  // The artwork or the playing application's icon; null for none.
  platform::Published<platform::ImageRef> nowPlayingArtwork{*this, nullptr};
  platform::Published<double> nowPlayingDuration{*this, 0};  // seconds
  // Seconds, measured at `nowPlayingTimestamp`.
  platform::Published<double> nowPlayingElapsed{*this, 0};
  platform::Published<double> nowPlayingRate{*this, 0};
  platform::Published<bool> nowPlayingIsPlaying{*this, false};
  platform::Published<platform::Date> nowPlayingTimestamp{*this, platform::Date::distantPast()};
  platform::Published<bool> hasNowPlaying{*this, false};

  platform::Published<bool> showHelloAnimation{*this, false};
  platform::Published<std::vector<CalendarEvent>> calendarEvents{*this, {}};
  // Only the camera service, which nothing creates, writes these; they stay false.
  platform::Published<bool> isCameraActive{*this, false};
  platform::Published<bool> cameraAvailable{*this, false};
  // The shelf, in drop order. Nothing sets `isShelfActive` back to false.
  platform::Published<std::vector<ShelfItem>> shelfItems{*this, {}};
  platform::Published<bool> isShelfActive{*this, false};

  // The prompt composer.
  platform::Published<std::string> askOrbyDraft{*this, {}};
  // The voice meter, oldest first; always five long.
  platform::Published<std::vector<double>> askOrbyVoiceLevels{*this, restingVoiceLevels()};
  platform::Published<bool> isAskOrbyVoiceRecording{*this, false};
  platform::Published<bool> isAskOrbyVoiceTranscribing{*this, false};
  platform::Published<std::optional<std::string>> askOrbyVoiceErrorMessage{*this, std::nullopt};
  // The meter's resting levels, copied into `askOrbyVoiceLevels` on every reset.
  const std::vector<double> askOrbyVoiceIdleLevels = restingVoiceLevels();

  // The pending hover timers; a fired timer stays until it is replaced or cleared.
  const std::optional<platform::Timer>& hoverExpandTimer() const { return hoverExpandTimer_; }
  const std::optional<platform::Timer>& hoverCollapseTimer() const { return hoverCollapseTimer_; }
  // The last value given to `handleHover`.
  bool isHovering() const { return isHovering_; }
  bool isInlineComposerActive() const { return isInlineComposerActive_; }

  // Phase changes.
  void activate();  // only from hidden or idle
  void deactivate();
  void show(std::string sessionId, OverlayIntent intent);
  void setRecording();
  void setProcessing();
  // The phase becomes `kind`, whatever it is.
  void showResult(OverlayPhase kind, std::optional<std::string> message);
  void collapseToCompact();
  // Always ends in alive.
  void returnToAliveOrHide();
  // The final, unanimated step to hidden.
  void finishHide();
  void expand();                // only from alive
  void collapseFromExpanded();  // only from expanded

  // Skips a profile equal to the current one; animates it unless hidden.
  void updateScreenProfile(const OverlayScreenProfile& profile);
  // Bounded to 0.08...1 (a NaN becomes 1), shifted into the history and set as the pulse.
  void pushAudioLevel(double level);
  // The current task id is not kept.
  void updateTasks(std::vector<TaskSummary> tasks, const std::optional<std::string>& currentTaskId);

  // Hover and the composer's open state.
  void handleHover(bool hovering);
  void setInlineComposerActive(bool active);

  // The composer's draft and voice capture.
  void setAskOrbyDraft(std::string text);
  void clearAskOrbyComposer();
  void prepareAskOrbyVoiceCapture();
  void beginAskOrbyVoiceCapture();
  void pushAskOrbyVoiceLevel(double level);
  void finishAskOrbyVoiceCapture();
  // An error that is not blank wins and is shown untrimmed; else a transcript that is not
  // blank is joined to the draft, trimmed.
  void completeAskOrbyVoiceCapture(const std::optional<std::string>& transcript,
                                   const std::optional<std::string>& errorMessage);
  void cancelAskOrbyVoiceCapture(bool resetError);

  // Derived values, computed on every read.
  bool isVisible() const;
  bool isOrbyAlive() const;  // alive or an open phase
  bool hasRunningTasks() const;
  platform::Color accentColor() const;
  std::string titleText() const;
  OverlayMetrics metrics() const;
  // The area that takes the pointer, and its horizontal shift.
  platform::Size interactionSize() const;
  double interactionOffsetX() const;

 private:
  static std::vector<double> restingLevelHistory() { return std::vector<double>(7, 0.14); }
  static std::vector<double> restingVoiceLevels() { return std::vector<double>(5, 0.12); }
  // A microphone level bounded to 0.08...1; a NaN becomes 1.
  static double boundedLevel(double level);
  // One store: the oldest value out, `level` in.
  static void shiftIn(platform::Published<std::vector<double>>& levels, double level);

  void resetComposer();
  void moveToPhase(OverlayPhase target, const platform::Animation& spring);
  // The session's rows: no message, the composer closed, then the phase.
  void clearMessageAndMoveTo(OverlayPhase target, const platform::Animation& spring);
  void scheduleHoverCollapse(double delay);
  void collapseIfComposerClosed();
  void appendAskOrbyDraft(const std::string& text);
  [[nodiscard]] platform::Timer scheduleHoverTimer(double delay, void (OverlayState::*step)());

  std::optional<platform::Timer> hoverExpandTimer_;
  std::optional<platform::Timer> hoverCollapseTimer_;
  bool isHovering_ = false;
  bool isInlineComposerActive_ = false;

  platform::WeakFactory<OverlayState> weakFactory_{this};
};

}  // namespace brimlet
