#pragma once

#include <optional>
#include <string_view>

namespace brimlet {

// The value sets of the host wire. Each wire value is the case's raw text; decoding compares
// exactly and case-sensitively, and any other text names no case.

// The "type" of a command line.
enum class HelperCommandType {
  activate,
  deactivate,
  updateTasks,
  show,
  startRecording,
  stopRecording,
  setPhase,
  showResult,
  hide,
  completeOrbyPromptTranscription,
  shutdown,
};

// The "type" of an event line.
enum class HelperEventType {
  ready,
  disabledByUser,
  orbyTapped,
  orbyPromptSubmitted,
  taskTapped,
  recordingStarted,
  recordingStopped,
  audioChunk,
  audioLevel,
  permissionDenied,
  stopRequested,
  closed,
};

// The "kind" of "showResult"; each maps onto the overlay phase of the same name.
enum class HelperResultKind {
  success,
  clipboard,
  error,
  info,
};

// The "captureMode" of the audio events: a capture for the host's session, or one started by
// the prompt composer's microphone button.
enum class HelperCaptureMode {
  session,
  orbyPrompt,
};

std::string_view rawValue(HelperCommandType type);
std::string_view rawValue(HelperEventType type);
std::string_view rawValue(HelperResultKind kind);
std::string_view rawValue(HelperCaptureMode mode);

std::optional<HelperCommandType> helperCommandTypeFromRaw(std::string_view text);
std::optional<HelperEventType> helperEventTypeFromRaw(std::string_view text);
std::optional<HelperResultKind> helperResultKindFromRaw(std::string_view text);
std::optional<HelperCaptureMode> helperCaptureModeFromRaw(std::string_view text);

}  // namespace brimlet
