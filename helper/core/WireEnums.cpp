/*
 * Translates the wire enums to and from their text. Each enum has one constant table that serves
 * both directions, so a spelling is changed in one place and the two directions cannot drift
 * apart. The functions only pick the table and leave the search to the shared lookups, which scan
 * it from the top.
 */
#include "core/WireEnums.h"

#include <array>
#include <utility>

#include "core/RawValueTable.h"

namespace brimlet {
namespace {

// The array size has to follow the rows: an extra row does not compile, while a missing one leaves
// a blank pair at the end whose empty text would match empty input.
constexpr std::array<std::pair<HelperCommandType, std::string_view>, 11> kCommandTypes{{
    {HelperCommandType::activate, "activate"},
    {HelperCommandType::deactivate, "deactivate"},
    {HelperCommandType::updateTasks, "updateTasks"},
    {HelperCommandType::show, "show"},
    {HelperCommandType::startRecording, "startRecording"},
    {HelperCommandType::stopRecording, "stopRecording"},
    {HelperCommandType::setPhase, "setPhase"},
    {HelperCommandType::showResult, "showResult"},
    {HelperCommandType::hide, "hide"},
    {HelperCommandType::completeOrbyPromptTranscription, "completeOrbyPromptTranscription"},
    {HelperCommandType::shutdown, "shutdown"},
}};

constexpr std::array<std::pair<HelperEventType, std::string_view>, 12> kEventTypes{{
    {HelperEventType::ready, "ready"},
    {HelperEventType::disabledByUser, "disabledByUser"},
    {HelperEventType::orbyTapped, "orbyTapped"},
    {HelperEventType::orbyPromptSubmitted, "orbyPromptSubmitted"},
    {HelperEventType::taskTapped, "taskTapped"},
    {HelperEventType::recordingStarted, "recordingStarted"},
    {HelperEventType::recordingStopped, "recordingStopped"},
    {HelperEventType::audioChunk, "audioChunk"},
    {HelperEventType::audioLevel, "audioLevel"},
    {HelperEventType::permissionDenied, "permissionDenied"},
    {HelperEventType::stopRequested, "stopRequested"},
    {HelperEventType::closed, "closed"},
}};

constexpr std::array<std::pair<HelperResultKind, std::string_view>, 4> kResultKinds{{
    {HelperResultKind::success, "success"},
    {HelperResultKind::clipboard, "clipboard"},
    {HelperResultKind::error, "error"},
    {HelperResultKind::info, "info"},
}};

// The text "orby-prompt" is hyphenated, unlike its enumerator, so it cannot be derived from the
// name.
constexpr std::array<std::pair<HelperCaptureMode, std::string_view>, 2> kCaptureModes{{
    {HelperCaptureMode::session, "session"},
    {HelperCaptureMode::orbyPrompt, "orby-prompt"},
}};

}  // namespace

// A value without a row gives an empty view. Otherwise the view points at a string literal and
// stays valid for the whole run.
std::string_view rawValue(HelperCommandType type) {
  return detail::rawTextOf(kCommandTypes, type);
}
std::string_view rawValue(HelperEventType type) {
  return detail::rawTextOf(kEventTypes, type);
}
std::string_view rawValue(HelperResultKind kind) {
  return detail::rawTextOf(kResultKinds, kind);
}
std::string_view rawValue(HelperCaptureMode mode) {
  return detail::rawTextOf(kCaptureModes, mode);
}

// The match is exact, case included: "show" gives HelperCommandType::show, while "Show" gives
// nullopt. The enum type is spelled out because the lookup cannot deduce it from its arguments.
std::optional<HelperCommandType> helperCommandTypeFromRaw(std::string_view text) {
  return detail::caseOfRawText<HelperCommandType>(kCommandTypes, text);
}
std::optional<HelperEventType> helperEventTypeFromRaw(std::string_view text) {
  return detail::caseOfRawText<HelperEventType>(kEventTypes, text);
}
std::optional<HelperResultKind> helperResultKindFromRaw(std::string_view text) {
  return detail::caseOfRawText<HelperResultKind>(kResultKinds, text);
}
// Takes "orby-prompt" but not "orbyPrompt", which gives nullopt.
std::optional<HelperCaptureMode> helperCaptureModeFromRaw(std::string_view text) {
  return detail::caseOfRawText<HelperCaptureMode>(kCaptureModes, text);
}

}  // namespace brimlet
