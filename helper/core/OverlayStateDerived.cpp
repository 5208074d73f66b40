/*
 * Works out what the overlay shows and how much room it takes for interaction, from the current
 * phase, intent, message, tasks and screen profile. Nothing is cached: these methods are const and
 * read the state afresh on each call, so a phase change shows in the next call with no refresh
 * step. Most of them switch on the phase, and the switches name their phases without a default, so
 * a compiler that checks enum switches can point out a newly added phase.
 */
#include <algorithm>
#include <functional>

#include "core/OverlayState.h"

namespace brimlet {
namespace {

using platform::Color;

struct AccentRow {
  Color typeText;
  Color agentOrby;
};

// Returns the colours for both intents at once, which leaves the choice between them to
// accentColor.
AccentRow accentRow(OverlayPhase phase) {
  switch (phase) {
    case OverlayPhase::hidden:
    case OverlayPhase::idle:
    case OverlayPhase::compact:
      return {Color::white(0.8), Color::rgb(0.63, 0.94, 0.87)};
    case OverlayPhase::alive:
    case OverlayPhase::expanded:
      return {Color::white(0.92), Color::white(0.92)};
    case OverlayPhase::recording:
      return {Color::rgb(1.0, 0.34, 0.34), Color::rgb(0.27, 0.94, 0.75)};
    case OverlayPhase::processing:
      return {Color::rgb(0.7, 0.54, 1.0), Color::rgb(0.42, 0.88, 1.0)};
    case OverlayPhase::success:
      return {Color::rgb(0.82, 0.86, 1.0), Color::rgb(0.45, 0.96, 0.84)};
    case OverlayPhase::clipboard:
      return {Color::rgb(0.62, 0.71, 0.95), Color::rgb(0.62, 0.71, 0.95)};
    case OverlayPhase::error:
      return {Color::rgb(1.0, 0.38, 0.33), Color::rgb(1.0, 0.38, 0.33)};
    case OverlayPhase::info:
      return {Color::white(0.78), Color::white(0.78)};
  }
  return {Color::white(0.8), Color::white(0.8)};  // not reached: every phase is listed
}

}  // namespace

bool OverlayState::isVisible() const {
  return phase() != OverlayPhase::hidden;
}

// The alive phase is tested by itself, so it counts whatever isOpenPhase answers for it.
bool OverlayState::isOrbyAlive() const {
  return phase() == OverlayPhase::alive || isOpenPhase(phase());
}

// Stops at the first running task; an empty list gives false.
bool OverlayState::hasRunningTasks() const {
  const auto& tasks = taskSummaries();
  return std::any_of(tasks.begin(), tasks.end(), std::mem_fn(&TaskSummary::isRunning));
}

// In the recording phase, for example, the agentOrby intent gets rgb(0.27, 0.94, 0.75) and any
// other intent gets rgb(1.0, 0.34, 0.34).
Color OverlayState::accentColor() const {
  const auto row = accentRow(phase());
  return intent() == OverlayIntent::agentOrby ? row.agentOrby : row.typeText;
}

// The intent changes the wording only while recording, processing or in success. The message is
// consulted only in success, clipboard, error and info, so one that is set while recording does
// not replace "Listening".
std::string OverlayState::titleText() const {
  const bool agent = intent() == OverlayIntent::agentOrby;
  // A present message wins, even an empty one.
  const auto messageOr = [this](const char* fallback) {
    return messageText() ? *messageText() : std::string(fallback);
  };
  switch (phase()) {
    case OverlayPhase::hidden:
    case OverlayPhase::idle:
    case OverlayPhase::alive:
    case OverlayPhase::compact:
      return {};
    case OverlayPhase::recording:
      return agent ? "Orby Listening" : "Listening";
    case OverlayPhase::processing:
      return agent ? "Starting Orby" : "Thinking";
    case OverlayPhase::success:
      return messageOr(agent ? "Orby started" : "Inserted");
    case OverlayPhase::clipboard:
      return messageOr("Copied");
    case OverlayPhase::error:
      return messageOr("Mic unavailable");
    case OverlayPhase::info:
      return messageOr("Ready");
    case OverlayPhase::expanded:
      return "Orby";
  }
  return {};
}

OverlayMetrics OverlayState::metrics() const {
  const auto& p = screenProfile();
  if (isOpenPhase(phase())) return {p.expandedTopCornerRadius(), p.expandedBottomCornerRadius()};
  return {p.compactTopCornerRadius(), p.compactBottomCornerRadius()};
}

// Idle and compact are 2 units taller than alive: with an aliveHeight of 30 they give 32. The four
// result phases share one size, so moving between them does not resize the area.
platform::Size OverlayState::interactionSize() const {
  const auto& p = screenProfile();
  switch (phase()) {
    case OverlayPhase::hidden:
      return {0, 0};
    case OverlayPhase::idle:
    case OverlayPhase::compact:
      return {p.compactWidth(), p.aliveHeight() + 2};
    case OverlayPhase::alive:
      return {p.aliveVisualWidth(), p.aliveHeight()};
    case OverlayPhase::recording:
      return {p.expandedWidth(), p.recordingHeight()};
    case OverlayPhase::processing:
      return {p.expandedWidth(), p.processingHeight()};
    case OverlayPhase::success:
    case OverlayPhase::clipboard:
    case OverlayPhase::error:
    case OverlayPhase::info:
      return {p.expandedWidth(), p.resultHeight()};
    case OverlayPhase::expanded:
      return {p.expandedPanelWidth(), p.expandedHeight()};
  }
  return {0, 0};
}

// Only the alive phase is shifted sideways; the others stay at 0.
double OverlayState::interactionOffsetX() const {
  return phase() == OverlayPhase::alive ? screenProfile().aliveInteractionOffsetX() : 0;
}

}  // namespace brimlet
