/*
 * Assembles the expanded panel from a header, the sections and a dismiss button laid over them.
 * `body` holds two local states, composer visibility and input focus, and joins them with the
 * model and the submit callback in a `PromptComposer` that it hands down to the header builders.
 * The composer's visibility decides which header shows and whether the sections are added at all.
 * Presses leave through the callbacks or as posted notifications.
 */
#include "views/ExpandedContentView.h"

#include "core/MusicControlNotifications.h"
#include "runloop/NotificationCenter.h"
#include "views/CalendarSectionView.h"
#include "views/MusicPlayerView.h"
#include "views/OrbyEyesView.h"
#include "views/OrbyPromptComposerView.h"
#include "views/PressableBadgeButtonStyle.h"
#include "views/QuickActionButtonStyle.h"
#include "views/ShelfSectionView.h"
#include "views/TaskSectionView.h"

namespace brimlet {

using namespace platform::ui;
using platform::Color;

namespace {

std::function<void()> poster(const char* name) {
  // The closure keeps the bare pointer, not a copy of the text, so `name` must outlive the
  // returned function.
  return [name] { platform::NotificationCenter::defaultCenter().post({name, nullptr, {}}); };
}

}  // namespace

double ExpandedContentView::contentWidth(const OverlayScreenProfile& profile) {
  // An expanded width of 400 gives 400 - 15 - 15 = 370.
  return profile.expandedPanelWidth() - margins.leading - margins.trailing;
}

View ExpandedContentView::body() const {
  const auto isAskComposerVisible = localState(false);
  const auto isAskOrbyInputFocused = localState(false);
  const PromptComposer composer(state, isAskComposerVisible, isAskOrbyInputFocused,
                                onOrbyPromptSubmitted);
  std::vector<View> rows{headerRow(composer)};
  // The header stays the first row in both modes; with the composer open it is the only one.
  if (!composer.isAskComposerVisible()) {
    for (auto& section : sections()) rows.push_back(std::move(section));
  }
  // The negative padding moves the button 4 points above and 5 points beyond the content's corner.
  // The spring is keyed on the composer's visibility, so it covers the change of header and the
  // sections coming and going together.
  return ZStack(Alignment::topTrailing,
                {VStack(HorizontalAlignment::leading, 8.0, std::move(rows))
                     .animation(platform::Animation::spring(0.28, 0.84),
                                composer.isAskComposerVisible()),
                 dismissButton().padding(Edge::top, -4).padding(Edge::trailing, -5)})
      .frame(FrameLimits{.width = contentWidth(state.screenProfile()),
                         .alignment = Alignment::topLeading});
}

std::vector<View> ExpandedContentView::sections() const {
  std::vector<View> out;
  // Adds two entries whether or not the section shows, so every section keeps its place in the
  // list: calendar at 0 and 1, shelf at 2 and 3, tasks at 4 and 5. Showing the shelf therefore
  // does not shift the tasks to other positions.
  auto add = [&](bool shows, auto build) {
    out.push_back(If(shows, [&] { return sectionDivider(); }));
    // The builders return different types; wrapping each result in `View` gives them the common
    // type the vector holds.
    out.push_back(If(shows, [&] { return View(build()); }));
  };
  add(!state.calendarEvents().empty(), [&] { return CalendarSectionView{state}; });
  add(state.isShelfActive(), [&] { return ShelfSectionView{state}; });
  add(!state.taskSummaries().empty(), [&] { return TaskSectionView{state, onTaskTapped}; });
  return out;
}

View ExpandedContentView::sectionDivider() const {
  return Rectangle()
      .named("sectionDivider")
      .fill(Color::white(0.06))
      .frame(FrameLimits{.height = 0.5});
}

View ExpandedContentView::headerRow(const PromptComposer& composer) const {
  // Unlike `If` above, which takes a builder, this takes finished views, so both headers are built
  // whichever one shows. Building either must therefore have no side effects; the composer's
  // effects belong in its event handlers.
  return IfElse(composer.isAskComposerVisible(),
                orbyFaceComposer(composer).transition(
                    Transition::scaled(0.94, UnitPoint::top).combined(Transition::opacity())),
                defaultHeaderContent(composer).transition(Transition::opacity()));
}

View ExpandedContentView::defaultHeaderContent(const PromptComposer& composer) const {
  // The music card replaces the eyes and the "Ask Orby" button together, so this header offers the
  // composer only while nothing is playing or loaded as now-playing content.
  if (state.hasNowPlaying()) {
    return HStack(VerticalAlignment::center, 8.0,
                  {MusicPlayerView{state, poster(orbyMusicTogglePlay), poster(orbyMusicNext),
                                   poster(orbyMusicPrev)}});
  }
  return HStack(VerticalAlignment::center, 8.0,
                {HStack(VerticalAlignment::center, 8.0,
                        {OrbyEyesView(state), Spacer(4), quickActionButton(composer)})});
}

View ExpandedContentView::quickActionButton(const PromptComposer& composer) const {
  const auto capsule = Capsule(CornerStyle::continuous);
  const View label =
      HStack(VerticalAlignment::center, 4.0,
             {Symbol("sparkles").font(Font::system(8, FontWeight::medium)),
              Text("Ask Orby").font(Font::system(9, FontWeight::medium, FontDesign::rounded))})
          .foregroundStyle(Color::white(0.4))
          .padding(Edges::horizontal(), 8)
          .padding(Edges::vertical(), 4)
          .background(capsule.fill(Color::white(0.06)))
          .overlay(capsule.stroke(Color::white(0.06), 0.5));
  // The composer is captured by value because the press comes after `body`, where the original is
  // a local variable, has returned.
  return Button([composer] { composer.openAskComposer(); }, label)
      .named("askOrbyButton")
      .buttonStyle(QuickActionButtonStyle{});
}

View ExpandedContentView::dismissButton() const {
  // The circular content shape limits clicks to the disc, leaving out the corners of its 18-point
  // square.
  const View label = Circle()
                         .fill(Color::white(0.08))
                         .frame(18, 18)
                         .overlay(Circle().stroke(Color::white(0.08), 0.5))
                         .overlay(Symbol("xmark")
                                      .font(Font::system(8, FontWeight::bold))
                                      .foregroundStyle(Color::white(0.42)))
                         .contentShape(Circle());
  return Button(onCloseRequested, label)
      .named("dismissButton")
      .buttonStyle(PressableBadgeButtonStyle{});
}

View ExpandedContentView::orbyFaceComposer(const PromptComposer& composer) const {
  // The disappear handler keeps this pointer rather than `this`, since the view value may be gone
  // by then while the model outlives it.
  OverlayState* model = &state;
  // The model's flag is cleared on disappearance and not in the exit handler, so clearing it does
  // not depend on how the composer was closed.
  return VStack(HorizontalAlignment::center, 0.0,
                {composerEyesRow().padding(Edge::bottom, 6),
                 OrbyPromptComposerView{state, composer, onOrbyPromptVoiceToggle}})
      .onAppear([composer] { composer.focusInputSoon(); })
      .onDisappear([model] { model->setInlineComposerActive(false); })
      .onChange(state.isAskOrbyVoiceTranscribing(),
                [composer](const bool& transcribing) {
                  // Focus returns when transcription ends, not when it starts. Visibility is
                  // tested again because the composer may have been closed in the meantime.
                  if (!transcribing && composer.isAskComposerVisible()) composer.focusInputSoon();
                })
      .onExitCommand([composer] { composer.closeAskComposer(); });
}

View ExpandedContentView::composerEyesRow() const {
  const bool recording = state.isAskOrbyVoiceRecording();
  const bool transcribing = state.isAskOrbyVoiceTranscribing();
  // Recording is tested first, so it wins if both flags are set: the scale is then 1.12, not 0.92.
  const double scale = recording ? 1.12 : transcribing ? 0.92 : 1.0;
  const auto spring = platform::Animation::spring(0.38, 0.68);
  // Scale depends on both flags, so the same spring is attached once for each; with only one, a
  // change of the other flag alone would not be animated here.
  return HStack({Spacer(),
                 View(OrbyEyesView(state))
                     .scaleEffect(scale)
                     .offset(0, recording ? -0.5 : 0)
                     .named("composerEyes")
                     .animation(spring, recording)
                     .animation(spring, transcribing),
                 Spacer()});
}

}  // namespace brimlet
