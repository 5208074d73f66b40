/*
 * Drives the prompt composer inside a hosted expanded panel: a test types, presses keys, clicks or
 * moves the voice state, then compares the model, the views found by name and lines of the host's
 * text dump. The PromptComposer fixture opens the composer before the test body, so those bodies
 * start with an empty, focused field. Changes made directly on the state need a settle() before
 * the view is read. Tables of cases feed the parameterised suites for drafts, for a busy voice and
 * for the look of each voice state. The animation test steps the virtual loop itself, because
 * settling would carry it to the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "testing/CaseNames.h"
#include "ui/AnimationCurve.h"
#include "views/OrbyPromptComposerView.h"
#include "views/tests/DumpLines.h"
#include "views/tests/ExpandedPanelFixture.h"

namespace brimlet {
namespace {

using platform::Color;
using platform::ui::Key;
using platform::ui::ViewInfo;

constexpr Color mint = OrbyPromptComposerView::mint;

// EXPECT_TRUE records a failure but does not return, so a view without paint still needs the
// fallback Color{}. The paint must hold a plain Color, since std::get fails on anything else.
Color colorOf(const ViewInfo& view) {
  EXPECT_TRUE(view.paint.has_value()) << view.name;
  return view.paint ? std::get<Color>(*view.paint) : Color{};
}

// Compares channel by channel with a tolerance, so a failure names the view and shows which
// channel is off.
void expectColor(const ViewInfo& view, Color expected) {
  const Color c = colorOf(view);
  EXPECT_NEAR(c.red, expected.red, 1e-9) << view.name;
  EXPECT_NEAR(c.green, expected.green, 1e-9) << view.name;
  EXPECT_NEAR(c.blue, expected.blue, 1e-9) << view.name;
  EXPECT_NEAR(c.opacity, expected.opacity, 1e-9) << view.name;
}

// The scale and vertical offset of the composer's eyes, as the dump shows them.
struct EyesTransform {
  // Zero is the value for "not found in the dump". No row of the voice table expects scale 0, so
  // missing eyes fail the comparison instead of passing by accident.
  double scale = 0, offsetY = 0;
  // The numbers come from parsed text, so equality allows for rounding. EXPECT_EQ uses this
  // operator.
  bool operator==(const EyesTransform& o) const {
    return std::abs(scale - o.scale) < 1e-9 && std::abs(offsetY - o.offsetY) < 1e-9;
  }
};
// Lets gtest print both transforms in a failed EXPECT_EQ.
std::ostream& operator<<(std::ostream& os, const EyesTransform& t) {
  return os << "scale " << t.scale << " offset " << t.offsetY;
}

// Reads the dump from the top, ignores lines until the one naming composerEyes, then keeps the
// vertical offset and stops at the first scale. An offset counts only if it stands between the
// name and that scale, so a change in the order of the view's modifiers changes what is found
// here.
EyesTransform eyesTransform(const platform::ui::HostingView& host) {
  std::istringstream dump(host.dump());
  EyesTransform found;
  bool inEyes = false;
  for (std::string line; std::getline(dump, line);) {
    // The flag stays set from here on: the modifiers are looked for on this line and the ones
    // after it.
    if (line.find("\"composerEyes\"") != std::string::npos) inEyes = true;
    if (!inEyes) continue;
    // Skips the first parenthesised group and keeps the modifier's own values. For an offset, what
    // follows the comma is the vertical part: " 0, -0.5" gives -0.5.
    const auto values = line.substr(line.find(')') + 1);
    if (line.find(".offset (") != std::string::npos) {
      found.offsetY = std::stod(values.substr(values.find(',') + 1));
    } else if (line.find(".scaleEffect (") != std::string::npos) {
      found.scale = std::stod(values);
      // Without this stop, the scale or offset of a later view would overwrite the eyes' values.
      break;
    }
  }
  return found;
}

class PromptComposer : public ExpandedPanel {
 protected:
  // The panel has to be shown before the button that opens the composer can be used.
  void SetUp() override {
    show();
    openComposer();
  }
  void recordVoice() {
    state.beginAskOrbyVoiceCapture();
    settle();
  }
  // Begins and finishes the capture with a single settle, so the view comes to rest in the
  // transcribing state only. That state lasts until a test completes the capture.
  void transcribeVoice() {
    state.beginAskOrbyVoiceCapture();
    state.finishAskOrbyVoiceCapture();
    settle();
  }
};

TEST_F(PromptComposer, theAskOrbyButtonOpensTheComposerMarksItActiveAndFocusesTheField) {
  EXPECT_TRUE(composerIsOpen());
  EXPECT_TRUE(state.isInlineComposerActive());
  EXPECT_FALSE(host->find("askOrbyButton").exists);
  EXPECT_TRUE(host->find("placeholder").exists);
  EXPECT_EQ(host->find("placeholder").text, "Ask Orby anything...");
  EXPECT_TRUE(dumpLine(*host, {"\"sparkles\" 8pt semibold default rgba(1,1,1,0.46)"}));
  EXPECT_TRUE(dumpLine(*host, {"\"Ask Orby\" 8.5pt medium rounded rgba(1,1,1,0.46)"}));
  // No click comes before this, so the letters reach the draft only if opening the composer gave
  // the field the keyboard.
  type("hi");
  EXPECT_EQ(state.askOrbyDraft(), "hi");
  EXPECT_FALSE(host->find("placeholder").exists);
}

TEST_F(PromptComposer, typingKeepsTheCardsHeightAndTheTextWhereThePlaceholderStood) {
  // The frames are taken while the draft is empty and compared exactly, so even a shift of a
  // fraction of a point on the first keystroke fails.
  const double card = host->find("OrbyPromptComposerView").frame.size.height;
  const auto placeholder = host->find("placeholder").frame;
  const auto emptyField = host->find("promptField").frame;
  // One line of the field: its text's line is centred in it, on the placeholder's line.
  EXPECT_EQ(emptyField.midY(), placeholder.midY());
  // With equal middles, two extra points of height mean the field extends one point above and one
  // below the placeholder.
  EXPECT_EQ(emptyField.size.height, placeholder.size.height + 2);
  type("A");
  EXPECT_EQ(host->find("OrbyPromptComposerView").frame.size.height, card);
  EXPECT_EQ(host->find("promptField").frame, emptyField);
  // Emptying the draft again must not move the card either, so the height is checked in both
  // directions.
  press(platform::ui::Key::backspace);
  EXPECT_TRUE(host->find("placeholder").exists);
  EXPECT_EQ(host->find("OrbyPromptComposerView").frame.size.height, card);
}

// What a draft shows and what Return or the send button then does.
struct DraftCase {
  const char* name;
  std::string draft;
  bool byReturn;  // else the send button
  // Follows the raw draft, not the trimmed one: a draft of spaces and newlines hides the
  // placeholder although it still counts as blank for sending.
  bool showsPlaceholder;
  // Also selects the expected colours: "xmark" stands for the dim, blank look and "arrow.up" for
  // the bright one.
  const char* sendSymbol;
  // The trimmed text expected to be reported, or nullopt when nothing may be submitted.
  std::optional<std::string> submitted;
  // Blank drafts differ by action: Return leaves the composer open, while the send button closes
  // it. A submission closes it either way.
  bool closes;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const DraftCase& c, std::ostream* os) {
  *os << c.name;
}

// PromptComposer already brings the gtest fixture, so only the parameter interface is added for
// TEST_P.
class Drafts : public PromptComposer, public ::testing::WithParamInterface<DraftCase> {};

TEST_P(Drafts, showTheirSendButtonAndSubmitTheTrimmedTextOnceOrCloseWhenBlank) {
  const auto& c = GetParam();
  // A newline inside the typed text becomes part of the draft. Only the separate Return key press
  // below acts as a command.
  type(c.draft);
  EXPECT_EQ(state.askOrbyDraft(), c.draft);
  EXPECT_EQ(host->find("placeholder").exists, c.showsPlaceholder);
  EXPECT_EQ(host->find("sendSymbol").symbol, c.sendSymbol);
  const bool blank = std::string(c.sendSymbol) == "xmark";
  expectColor(host->find("sendFill"), Color::white(blank ? 0.08 : 0.95));
  expectColor(host->find("sendSymbol"), blank ? Color::white(0.46) : Color::black(0.72));

  if (c.byReturn) {
    press(Key::returnKey);
  } else {
    click("sendButton");
  }
  if (c.submitted) {
    // Comparing the whole vector also catches a prompt reported twice.
    EXPECT_EQ(submittedPrompts, std::vector<std::string>{*c.submitted});
  } else {
    EXPECT_TRUE(submittedPrompts.empty());
  }
  EXPECT_EQ(composerIsOpen(), !c.closes);
  EXPECT_EQ(state.isInlineComposerActive(), !c.closes);
  // A composer that stays open keeps its draft untouched: after Return on "  \n \n " the spaces
  // and newlines are still there.
  EXPECT_EQ(state.askOrbyDraft(), c.closes ? "" : c.draft);
  EXPECT_EQ(host->find("askOrbyButton").exists, c.closes);
}

// Each draft appears twice, once for Return and once for the send button. Trimming works on the
// ends only: "   find my notes\n" is submitted as "find my notes", while "first\nsecond" keeps its
// inner newline.
INSTANTIATE_TEST_SUITE_P(
    , Drafts,
    ::testing::Values(DraftCase{"emptyByReturn", "", true, true, "xmark", std::nullopt, false},
                      DraftCase{"emptyBySend", "", false, true, "xmark", std::nullopt, true},
                      DraftCase{"spacesAndNewlinesByReturn", "  \n \n ", true, false, "xmark",
                                std::nullopt, false},
                      DraftCase{"spacesAndNewlinesBySend", "  \n \n ", false, false, "xmark",
                                std::nullopt, true},
                      DraftCase{"leadingSpacesAndTrailingNewlineByReturn", "   find my notes\n",
                                true, false, "arrow.up", "find my notes", true},
                      DraftCase{"leadingSpacesAndTrailingNewlineBySend", "   find my notes\n",
                                false, false, "arrow.up", "find my notes", true},
                      DraftCase{"newlineBetweenWordsByReturn", "first\nsecond", true, false,
                                "arrow.up", "first\nsecond", true},
                      DraftCase{"newlineBetweenWordsBySend", "first\nsecond", false, false,
                                "arrow.up", "first\nsecond", true}),
    platform::testcases::namedBy(&DraftCase::name));

TEST_F(PromptComposer, aSubmissionLeavesTheComposerClosedWithAnEmptyDraftAndReportsOnce) {
  type("summarise this page");
  press(Key::returnKey);
  // The second Return arrives after the first has closed the composer and must not report
  // anything.
  press(Key::returnKey);
  EXPECT_EQ(submittedPrompts, std::vector<std::string>{"summarise this page"});
  EXPECT_FALSE(composerIsOpen());
  EXPECT_EQ(state.askOrbyDraft(), "");
  // Opening again starts from an empty draft and a focused field.
  openComposer();
  EXPECT_TRUE(host->find("placeholder").exists);
  type("again");
  EXPECT_EQ(state.askOrbyDraft(), "again");
}

TEST_F(PromptComposer, escapeClosesTheComposerAndClearsTheDraftAndTheVoiceError) {
  // The draft is typed before the error is set because typing clears the error. In the other order
  // the check for a cleared error would pass without Escape doing anything.
  type("half a thought");
  state.askOrbyVoiceErrorMessage = "Microphone access denied";
  settle();
  press(Key::escape);
  EXPECT_FALSE(composerIsOpen());
  EXPECT_FALSE(state.isInlineComposerActive());
  EXPECT_EQ(state.askOrbyDraft(), "");
  EXPECT_EQ(state.askOrbyVoiceErrorMessage(), std::nullopt);
  EXPECT_TRUE(submittedPrompts.empty());
}

// While the voice records or transcribes, nothing closes or submits the composer.
struct BusyCase {
  const char* name;
  // False means the voice is still recording. The two phases exclude each other in the checks
  // below.
  bool transcribing;
  enum class Action { escape, returnKey, send } action;
};

void PrintTo(const BusyCase& c, std::ostream* os) {
  *os << c.name;
}

class WhileTheVoiceIsBusy : public PromptComposer,
                            public ::testing::WithParamInterface<BusyCase> {};

TEST_P(WhileTheVoiceIsBusy, escapeReturnAndSendLeaveTheComposerOpenAndTheCaptureRunning) {
  const auto& c = GetParam();
  // Typed before the capture starts, since the field takes no text while the voice transcribes.
  type("keep me");
  if (c.transcribing) {
    transcribeVoice();
  } else {
    recordVoice();
  }
  switch (c.action) {
    case BusyCase::Action::escape:
      press(Key::escape);
      break;
    case BusyCase::Action::returnKey:
      press(Key::returnKey);
      break;
    case BusyCase::Action::send:
      click("sendButton");
      break;
  }
  EXPECT_TRUE(composerIsOpen());
  EXPECT_TRUE(state.isInlineComposerActive());
  EXPECT_TRUE(submittedPrompts.empty());
  EXPECT_EQ(state.askOrbyDraft(), "keep me");
  EXPECT_EQ(state.isAskOrbyVoiceRecording(), !c.transcribing);
  EXPECT_EQ(state.isAskOrbyVoiceTranscribing(), c.transcribing);
}

INSTANTIATE_TEST_SUITE_P(
    , WhileTheVoiceIsBusy,
    ::testing::Values(BusyCase{"recordingEscape", false, BusyCase::Action::escape},
                      BusyCase{"recordingReturn", false, BusyCase::Action::returnKey},
                      BusyCase{"recordingSend", false, BusyCase::Action::send},
                      BusyCase{"transcribingEscape", true, BusyCase::Action::escape},
                      BusyCase{"transcribingReturn", true, BusyCase::Action::returnKey},
                      BusyCase{"transcribingSend", true, BusyCase::Action::send}),
    platform::testcases::namedBy(&BusyCase::name));

// The clicks are counted through voiceToggles, and between them the test moves the voice state on
// by itself. The count goes 1, 2, 3 for idle, error and recording, then stays at 3 for the click
// made while transcribing.
TEST_F(PromptComposer, theMicrophoneTogglesInIdleAndErrorAndRecordingButNotWhileTranscribing) {
  click("microphoneButton");
  EXPECT_EQ(voiceToggles, 1);
  state.completeAskOrbyVoiceCapture(std::nullopt, "Microphone access denied");
  settle();
  click("microphoneButton");
  EXPECT_EQ(voiceToggles, 2);
  recordVoice();
  click("microphoneButton");
  EXPECT_EQ(voiceToggles, 3);
  state.finishAskOrbyVoiceCapture();
  settle();
  click("microphoneButton");
  EXPECT_EQ(voiceToggles, 3);
}

TEST_F(PromptComposer, typingWorksWhileRecordingButNotWhileTranscribing) {
  recordVoice();
  // The trailing space matters to the joined text: "spoken " and "and transcribed" become "spoken
  // and transcribed" with a single space. A draft without one, such as "first" in the next test,
  // gets a space added before the transcript.
  type("spoken ");
  EXPECT_EQ(state.askOrbyDraft(), "spoken ");
  state.finishAskOrbyVoiceCapture();
  settle();
  type("ignored");
  EXPECT_EQ(state.askOrbyDraft(), "spoken ");
  // The transcript arrives: the field is enabled and takes the keyboard again.
  state.completeAskOrbyVoiceCapture("and transcribed", std::nullopt);
  settle();
  EXPECT_EQ(state.askOrbyDraft(), "spoken and transcribed");
  type(".");
  EXPECT_EQ(state.askOrbyDraft(), "spoken and transcribed.");
}

// The keyboard can leave the field while the voice transcribes (here for another field in the
// window); the field takes it back once the transcription ends.
TEST_F(ExpandedPanel, theFieldTakesTheKeyboardBackWhenATranscriptionEnds) {
  std::string elsewhere;
  // The second field writes into a plain string, so the test can see exactly which keystrokes went
  // there instead of to the draft.
  const platform::ui::Binding<std::string> other([&] { return elsewhere; },
                                                 [&](std::string text) { elsewhere = text; });
  // Replaces the host, which is why this test uses ExpandedPanel and opens the composer itself: a
  // composer opened in SetUp would belong to the earlier host. The new host also has to be told to
  // observe the state.
  host = std::make_unique<platform::ui::HostingView>(
      platform::ui::ZStack(platform::ui::Alignment::bottom,
                           {platform::ui::View(Harness{*this}),
                            platform::ui::TextField(other).named("otherField").frame(200, 20)}),
      platform::Size{300, 300});
  host->observe(state);
  settle();
  openComposer();
  type("first");
  state.beginAskOrbyVoiceCapture();
  state.finishAskOrbyVoiceCapture();
  settle();
  click("otherField");
  // Proves that the keyboard really left the composer. Otherwise the last keystroke would show
  // nothing about the field taking it back.
  type("x");
  EXPECT_EQ(elsewhere, "x");
  state.completeAskOrbyVoiceCapture("second", std::nullopt);
  settle();
  // Typed without a click, so the full stop lands in the draft only if the composer's field
  // regained the keyboard by itself.
  type(".");
  EXPECT_EQ(state.askOrbyDraft(), "first second.");
  EXPECT_EQ(elsewhere, "x");
}

// What each voice state draws.
struct VoiceLook {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and must work on the
  // state they are given. The test settles after the call.
  void (*enter)(OverlayState&);
  std::optional<std::string> status;
  // Rows without a status hold Color{} here, which is not compared.
  Color statusColor;  // of the status text, when there is one
  const char* microphoneSymbol;
  Color microphoneFill;
  Color microphoneRing;
  // The scale applies to a 20 point circle: 0.82 gives 16.4 points at rest and 1.18 gives 23.6
  // while recording.
  double haloScale, haloOpacity;
  Color border;
  double borderWidth;
  bool glows;
  // The lift counts upwards, so it is compared with the sign turned: a lift of 0.5 is an offset of
  // -0.5.
  double eyesScale, eyesLift;
  bool showsError;
};

void PrintTo(const VoiceLook& c, std::ostream* os) {
  *os << c.name;
}

class VoiceStates : public PromptComposer, public ::testing::WithParamInterface<VoiceLook> {};

TEST_P(VoiceStates, drawTheirStatusMicrophoneBorderEyesAndErrorRow) {
  const auto& c = GetParam();
  c.enter(state);
  settle();
  EXPECT_EQ(host->find("voiceStatusText").exists, c.status.has_value());
  // Both sides are empty when there is no status, so this holds for rows with and without text.
  EXPECT_EQ(host->find("voiceStatusText").text, c.status);
  if (c.status) expectColor(host->find("voiceStatusText"), c.statusColor);
  // The transcribing dots take the composer's mint.
  EXPECT_EQ(dumpLine(*host, {"Circle fill", described(mint.withOpacity(0.9))}).has_value(),
            c.status == "Transcribing");
  EXPECT_EQ(host->find("microphoneSymbol").symbol, c.microphoneSymbol);
  expectColor(host->find("microphoneFill"), c.microphoneFill);
  expectColor(host->find("microphoneRing"), c.microphoneRing);
  const auto halo = host->find("microphoneHalo");
  EXPECT_NEAR(halo.frame.size.width, 20 * c.haloScale, 1e-9);
  EXPECT_NEAR(halo.opacity, c.haloOpacity, 1e-9);
  expectColor(host->find("composerBorder"), c.border);
  EXPECT_EQ(host->find("composerBorder").lineWidth, c.borderWidth);
  EXPECT_EQ(host->find("composerGlow").exists, c.glows);
  if (c.glows) {
    // The blur is printed on the line above the glow's fill. The ASSERT guards the dereferences
    // that follow.
    const auto blur = dumpLineAbove(*host, {"composerGlow fill"});
    ASSERT_TRUE(blur);
    EXPECT_NE(blur->find(".blur ("), std::string::npos) << *blur;
    EXPECT_NE(blur->find(" radius 4"), std::string::npos) << *blur;
  }
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(eyesTransform(*host), (EyesTransform{c.eyesScale, -c.eyesLift}));
  EXPECT_EQ(host->find("errorRow").exists, c.showsError);
}

// Idle, transcribing and error share the invisible halo at 0.82 and the 0.6 border; only recording
// glows and lifts the eyes. The eyes grow to 1.12 while recording and shrink to 0.92 while
// transcribing.
INSTANTIATE_TEST_SUITE_P(
    , VoiceStates,
    ::testing::Values(
        VoiceLook{"idle", [](OverlayState&) {}, std::nullopt, Color{}, "mic.fill",
                  Color::white(0.08), Color::white(0.08), 0.82, 0, Color::white(0.08), 0.6, false,
                  1, 0, false},
        VoiceLook{"recording", [](OverlayState& s) { s.beginAskOrbyVoiceCapture(); }, "Listening",
                  mint.withOpacity(0.88), "waveform", mint.withOpacity(0.18),
                  mint.withOpacity(0.46), 1.18, 1, mint.withOpacity(0.18), 0.8, true, 1.12, 0.5,
                  false},
        VoiceLook{"transcribing",
                  [](OverlayState& s) {
                    s.beginAskOrbyVoiceCapture();
                    s.finishAskOrbyVoiceCapture();
                  },
                  "Transcribing", Color::white(0.48), "mic.fill", Color::white(0.06),
                  Color::white(0.08), 0.82, 0, Color::white(0.08), 0.6, false, 0.92, 0, false},
        VoiceLook{"error",
                  [](OverlayState& s) {
                    s.completeAskOrbyVoiceCapture(std::nullopt, "Microphone access denied");
                  },
                  std::nullopt, Color{}, "mic.fill", Color::white(0.08), Color::white(0.08), 0.82,
                  0, Color::white(0.08), 0.6, false, 1, 0, true}),
    platform::testcases::namedBy(&VoiceLook::name));

TEST_F(PromptComposer, theErrorRowShowsTheModelsTextOnceTheVoiceIsIdleAndTypingClearsIt) {
  recordVoice();
  state.askOrbyVoiceErrorMessage = "The host could not transcribe";
  settle();
  EXPECT_FALSE(host->find("errorRow").exists);
  // The flags are assigned one by one, with the same message in place throughout, so the row's
  // appearance at the end depends on the voice becoming idle and not on a new error.
  state.isAskOrbyVoiceRecording = false;
  state.isAskOrbyVoiceTranscribing = true;
  settle();
  EXPECT_FALSE(host->find("errorRow").exists);
  state.isAskOrbyVoiceTranscribing = false;
  settle();
  EXPECT_EQ(host->find("errorText").text, "The host could not transcribe");
  expectColor(host->find("errorText"), OrbyPromptComposerView::errorRed);
  EXPECT_TRUE(dumpLine(*host, {"\"exclamationmark.circle.fill\" 7pt semibold",
                               described(OrbyPromptComposerView::errorRed)}));
  type("x");
  EXPECT_FALSE(host->find("errorRow").exists);
  EXPECT_EQ(state.askOrbyVoiceErrorMessage(), std::nullopt);
}

TEST_F(PromptComposer, theMeterShowsTheModelsFiveLevelsWhileRecording) {
  recordVoice();
  // The expected heights follow 4 + 9 * level with the level capped at 1: 0.5 gives 8.5, 1.0 gives
  // 13, and 1.4 also gives 13.
  for (double level : {0.08, 0.12, 0.5, 1.0, 1.4}) state.pushAskOrbyVoiceLevel(level);
  settle();
  std::vector<double> heights;
  for (const auto& bar : host->findAll("Capsule")) heights.push_back(bar.frame.size.height);
  // A wrong count does not stop the test, so the loop below is bounded by the shorter of the two
  // vectors.
  EXPECT_EQ(heights.size(), 5u);
  const std::vector<double> expected{4.72, 5.08, 8.5, 13, 13};
  for (std::size_t i = 0; i < std::min(heights.size(), expected.size()); ++i)
    EXPECT_NEAR(heights[i], expected[i], 1e-9) << i;
}

TEST_F(PromptComposer, recordingSwellsTheRingOutOfTheButtonOnTheCardsEaseInOut) {
  // recordVoice() is not used here because its settle would finish the animation before the first
  // sample.
  state.beginAskOrbyVoiceCapture();
  // This turn lets the view react and start its animation at the current virtual time, which then
  // serves as time zero.
  main.loop().runUntilIdle();
  const auto start = main.loop().now();
  const auto ease = platform::Animation::easeInOut(0.3);
  for (double t : {0.1, 0.2}) {
    // Advances to an absolute point rather than by t: the second round moves only from 0.1 to 0.2
    // seconds.
    main.loop().advanceBy(start + platform::seconds(t) - main.loop().now());
    // The eased progress from 0 to 1 drives both values: it is the halo's opacity, and it takes
    // the width from 16.4 to 23.6 points.
    const double p = platform::ui::sampleAnimation(ease, t, 0, 1).value;
    EXPECT_NEAR(host->find("microphoneHalo").frame.size.width, 20 * (0.82 + (1.18 - 0.82) * p),
                1e-6)
        << t;
    EXPECT_NEAR(host->find("microphoneHalo").opacity, p, 1e-6) << t;
  }
  settle();
  EXPECT_NEAR(host->find("microphoneHalo").frame.size.width, 20 * 1.18, 1e-9);
}

TEST_F(PromptComposer, leavingTheScreenMarksTheComposerInactive) {
  // Swapping the root view removes the composer from the tree without any close action, so only
  // its disappearance can clear the flag.
  host->setRootView(platform::ui::EmptyView());
  settle();
  EXPECT_FALSE(state.isInlineComposerActive());
}

}  // namespace
}  // namespace brimlet
