/*
 * Builds the card from the model's draft and voice state, read again at each evaluation. `body`
 * stacks the header, the input area and, when due, the error row, then wraps them in the
 * background and border. Whether the voice records or transcribes and whether the draft is blank
 * pick the colours and symbols and decide which controls respond. Actions leave through the
 * composer handle, except the microphone's, which calls `onOrbyPromptVoiceToggle` directly.
 */
#include "views/OrbyPromptComposerView.h"

#include "views/InlineVoiceMeterView.h"
#include "views/PressableBadgeButtonStyle.h"
#include "views/ProcessingDotsView.h"

namespace brimlet {

using namespace platform::ui;
using platform::Color;

namespace {

Shape cardShape() {
  return RoundedRectangle(18, CornerStyle::continuous);
}

Font roundedFont(double size) {
  return Font::system(size, FontWeight::medium, FontDesign::rounded);
}

}  // namespace

View OrbyPromptComposerView::body() const {
  const bool recording = composer.isRecording();
  // A message that is still set while the voice records or transcribes stays hidden, and appears
  // once both flags are false.
  const bool showsError = state.askOrbyVoiceErrorMessage().has_value() && !composer.isVoiceBusy();
  return VStack(HorizontalAlignment::leading, 7.0,
                {headerLine(), inputArea(), If(showsError, [&] { return errorRow(); })})
      .padding(Edges::horizontal(), 10)
      .padding(Edges::vertical(), 9)
      .frame(FrameLimits{.maxWidth = infinity, .alignment = Alignment::leading})
      .background(cardBackground())
      .overlay(cardShape()
                   .named("composerBorder")
                   .stroke(recording ? mint.withOpacity(0.18) : Color::white(0.08),
                           recording ? 0.8 : 0.6))
      .animation(platform::Animation::easeInOut(0.3), recording);
}

View OrbyPromptComposerView::cardBackground() const {
  const bool recording = composer.isRecording();
  // The glow comes first in the stack and so lies behind the fill; its blur of 4 lets it spill
  // past the card's edge, where the fill doesn't cover it.
  return ZStack(
      {If(recording,
          [] { return cardShape().named("composerGlow").fill(mint.withOpacity(0.06)).blur(4); }),
       cardShape()
           .named("composerFill")
           .fill(LinearGradient({Color::white(recording ? 0.12 : 0.10), Color::white(0.04)},
                                UnitPoint::topLeading, UnitPoint::bottomTrailing))});
}

View OrbyPromptComposerView::headerLine() const {
  // The spacer takes up the free width, keeping the label at the leading edge and the status and
  // buttons at the trailing one.
  return HStack(VerticalAlignment::center, 6.0,
                {HStack(VerticalAlignment::center, 4.0,
                        {Symbol("sparkles").font(Font::system(8, FontWeight::semibold)),
                         Text("Ask Orby").font(roundedFont(8.5))})
                     .foregroundStyle(Color::white(0.46)),
                 Spacer(0), voiceStatus(), microphoneButton(), sendButton()});
}

View OrbyPromptComposerView::voiceStatus() const {
  // Shared by both voice states so that they keep the same spacing, font and fade; just the
  // indicator, text and colour differ.
  auto status = [](View indicator, std::string text, Color color) {
    return HStack(VerticalAlignment::center, 5.0,
                  {std::move(indicator), Text(std::move(text))
                                             .named("voiceStatusText")
                                             .font(roundedFont(7.5))
                                             .foregroundStyle(color)})
        .transition(Transition::opacity());
  };
  // Recording takes precedence over transcribing; with neither flag set the inner `If` leaves the
  // status out.
  return IfElse(composer.isRecording(),
                status(InlineVoiceMeterView{state.askOrbyVoiceLevels(), mint}, "Listening",
                       mint.withOpacity(0.88)),
                If(composer.isTranscribing(), [&] {
                  return status(ProcessingDotsView{mint}, "Transcribing", Color::white(0.48));
                }));
}

View OrbyPromptComposerView::microphoneButton() const {
  const bool recording = composer.isRecording();
  const bool transcribing = composer.isTranscribing();
  // Transcribing alters the fill alone: ring, symbol and halo depend on `recording`, so apart from
  // 0.06 instead of 0.08 white the button is drawn as when idle.
  const Color fill = recording      ? mint.withOpacity(0.18)
                     : transcribing ? Color::white(0.06)
                                    : Color::white(0.08);
  const Color ring = recording ? mint.withOpacity(0.46) : Color::white(0.08);
  const View symbol = recording ? Symbol("waveform").foregroundStyle(mint)
                                : Symbol("mic.fill").foregroundStyle(Color::white(0.6));
  // The halo stays in the stack when idle, invisible at opacity 0, so recording changes an
  // existing view instead of inserting one. Scaling doesn't affect layout: at 1.18 the halo is 20
  // * 1.18 = 23.6 points across while the button still takes up 20.
  const View label =
      ZStack({Circle().named("microphoneFill").fill(fill),
              Circle().named("microphoneRing").stroke(ring, 0.8),
              symbol.named("microphoneSymbol").font(Font::system(8, FontWeight::semibold)),
              Circle()
                  .named("microphoneHalo")
                  .stroke(mint.withOpacity(recording ? 0.32 : 0), 1)
                  .scaleEffect(recording ? 1.18 : 0.82)
                  .opacity(recording ? 1 : 0)})
          .frame(20, 20);
  // Stays enabled while recording, so a second press reaches the same toggle callback.
  return Button(onOrbyPromptVoiceToggle, label)
      .named("microphoneButton")
      .buttonStyle(PressableBadgeButtonStyle{})
      .disabled(transcribing);
}

View OrbyPromptComposerView::sendButton() const {
  // The symbol and colours use the same `isDraftBlank` test that `send` branches on, so the look
  // matches what a press does. A draft of spaces counts as blank and shows "xmark".
  const View label = Circle()
                         .named("sendFill")
                         .fill(accessoryButtonFill())
                         .frame(20, 20)
                         .overlay(Symbol(composer.isDraftBlank() ? "xmark" : "arrow.up")
                                      .named("sendSymbol")
                                      .font(Font::system(8, FontWeight::bold))
                                      .foregroundStyle(accessoryButtonIcon()));
  // The closure holds its own copy of the handle because it runs after this method has returned.
  return Button([composer = composer] { composer.send(); }, label)
      .named("sendButton")
      .buttonStyle(PressableBadgeButtonStyle{})
      .disabled(composer.isVoiceBusy());
}

// Must switch on the same condition as `accessoryButtonIcon`: a light icon sits on the dim fill
// and a dark icon on the near-white one, and mixing the pairs would make the symbol hard to see.
Color OrbyPromptComposerView::accessoryButtonFill() const {
  return composer.isDraftBlank() ? Color::white(0.08) : Color::white(0.95);
}

Color OrbyPromptComposerView::accessoryButtonIcon() const {
  return composer.isDraftBlank() ? Color::white(0.46) : Color::black(0.72);
}

View OrbyPromptComposerView::inputArea() const {
  // The placeholder depends on an empty draft, not a blank one: a single space already hides it,
  // as the text cursor has moved. It shares the field's font size so that both texts match, and
  // ignores hits so that it can't take a click meant for the field.
  return ZStack(Alignment::topLeading,
                {If(state.askOrbyDraft().empty(),
                    [] {
                      return Text("Ask Orby anything...")
                          .named("placeholder")
                          .font(roundedFont(10.5))
                          .foregroundStyle(Color::white(0.26))
                          .padding(Edges::vertical(), 1)
                          .allowsHitTesting(false);
                    }),
                 TextField(composer.askOrbyDraftBinding(), {.minLines = 1, .maxLines = 4})
                     .named("promptField")
                     .font(roundedFont(10.5))
                     .foregroundStyle(Color::white(0.92))
                     .focused(composer.inputFocus())
                     .disabled(composer.isTranscribing())
                     .onSubmit([composer = composer] { composer.submitAskPrompt(); })});
}

View OrbyPromptComposerView::errorRow() const {
  return HStack(
             VerticalAlignment::center, 4.0,
             {Symbol("exclamationmark.circle.fill").font(Font::system(7, FontWeight::semibold)),
              Text(state.askOrbyVoiceErrorMessage().value_or("")).named("errorText").lineLimit(1)})
      .named("errorRow")
      .font(roundedFont(7.5))
      .foregroundStyle(errorRed);
}

}  // namespace brimlet
