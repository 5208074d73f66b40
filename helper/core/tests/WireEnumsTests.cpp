/*
 * Pins the texts that stand for the command, event, result and capture mode enums, in both
 * directions. A shared helper turns each position in an expected list into an enum value and
 * checks encoding and decoding against it, while a second test confirms that altered spellings
 * decode to nothing.
 */
#include "core/WireEnums.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace brimlet {
namespace {

// Walks every case in declaration order, checks its wire text and that the text decodes back.
template <class E, class FromRaw>
void expectWireTexts(const std::vector<std::string_view>& texts, FromRaw fromRaw) {
  // The index is cast straight to the enum, so the cases must be numbered from 0 without gaps and
  // the list must follow their order. The loop ends with the list, so a new case is covered only
  // once its text is added there.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto value = static_cast<E>(i);
    EXPECT_EQ(rawValue(value), texts[i]);
    EXPECT_EQ(fromRaw(texts[i]), value) << texts[i];
  }
}

TEST(WireEnums, casesCarryTheirWireTextsInDeclarationOrder) {
  expectWireTexts<HelperCommandType>(
      {"activate", "deactivate", "updateTasks", "show", "startRecording", "stopRecording",
       "setPhase", "showResult", "hide", "completeOrbyPromptTranscription", "shutdown"},
      helperCommandTypeFromRaw);
  expectWireTexts<HelperEventType>(
      {"ready", "disabledByUser", "orbyTapped", "orbyPromptSubmitted", "taskTapped",
       "recordingStarted", "recordingStopped", "audioChunk", "audioLevel", "permissionDenied",
       "stopRequested", "closed"},
      helperEventTypeFromRaw);
  expectWireTexts<HelperResultKind>({"success", "clipboard", "error", "info"},
                                    helperResultKindFromRaw);
  expectWireTexts<HelperCaptureMode>({"session", "orby-prompt"}, helperCaptureModeFromRaw);
}

TEST(WireEnums, decodingIsExactAndCaseSensitive) {
  // Letter case, blanks at either end and a trailing newline all count, so nothing may be trimmed
  // or folded before the match.
  for (std::string_view text : {"Activate", "activate ", " activate", "SHUTDOWN", "", "show\n"})
    EXPECT_FALSE(helperCommandTypeFromRaw(text).has_value()) << text;
  for (std::string_view text : {"Info", "infos", "succes"})
    EXPECT_FALSE(helperResultKindFromRaw(text).has_value()) << text;
  for (std::string_view text : {"orbyPrompt", "orby_prompt", "Session"})
    EXPECT_FALSE(helperCaptureModeFromRaw(text).has_value()) << text;
}

}  // namespace
}  // namespace brimlet
