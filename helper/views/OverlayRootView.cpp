/*
 * Turns the model's phase into one view tree. `notchBody` stacks a compact and an expanded layer
 * whose conditions exclude each other, so at most one has content; `body` then lays black behind
 * the result and cuts it to the outline from `mask`. For the open phases `expandedContent` picks a
 * row or the full panel. Hover and drops change the model directly, while taps go out through the
 * callbacks.
 */
#include "views/OverlayRootView.h"

#include <algorithm>

#include "services/ShelfDrop.h"
#include "views/AliveIslandShape.h"
#include "views/CompactMusicIndicator.h"
#include "views/ExpandedContentView.h"
#include "views/HelloAnimationView.h"
#include "views/NotchBody.h"
#include "views/NotchShape.h"
#include "views/OrbyEyesView.h"
#include "views/ProcessingDotsView.h"
#include "views/WaveformView.h"

namespace brimlet {

using namespace platform::ui;
using platform::Animation;
using platform::Color;

namespace {

const Animation kPhaseSpring = Animation::spring(0.4, 0.7);
// Eases the eye pod from one stored breath value to the next over 1.65 s.
const Animation kBreath = Animation::easeInOut(1.65);

}  // namespace

View OverlayRootView::body() const {
  // Read once and passed to both `notchBody` and `mask`, so that the content's padding and the
  // outline use the same corner radii.
  const OverlayMetrics m = state.metrics();
  // The order of modifiers matters. The black reaches 60 points past the content on each side, so
  // the mask alone decides the visible edge, even if a spring overshoots. The shadow comes after
  // the mask, which would otherwise cut it off. The last frame fills the host and pins the notch
  // to its top.
  return notchBody(m)
      .overlay(HelloAnimationView(state))
      .background(Rectangle().fill(Color::black()).named("blackBackground").padding(-60))
      .mask(mask(m))
      .shadow(Color::black(state.phase() == OverlayPhase::expanded ? 0.4 : 0), 10)
      .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})
      .animation(kPhaseSpring, state.phase())
      .animation(kPhaseSpring, state.intent());
}

// While hidden the black is exactly a compact notch, whatever the content's size; otherwise it
// is the outline of the content.
View OverlayRootView::mask(const OverlayMetrics& m) const {
  const OverlayScreenProfile& profile = state.screenProfile();
  View shape;
  // The alive island gets a fixed size from the profile; the notch shape has none while visible
  // and so stretches with the content.
  if (state.phase() == OverlayPhase::alive) {
    shape = Shape(AliveIslandShape{profile, m})
                .frame(profile.aliveLayoutWidth(), profile.aliveHeight());
  } else {
    shape = Shape(NotchShape{m.topCornerRadius, m.bottomCornerRadius})
                .padding(Edges::horizontal(), 0.5);
    if (!state.isVisible()) shape = shape.frame(profile.compactWidth(), profile.topInsetHeight());
  }
  return shape.frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top});
}

View OverlayRootView::notchBody(const OverlayMetrics& m) const {
  const OverlayScreenProfile& profile = state.screenProfile();
  const bool alive = state.phase() == OverlayPhase::alive;
  const double w = alive ? profile.aliveLayoutWidth() : profile.compactWidth();
  const double h = alive ? profile.aliveHeight() : profile.topInsetHeight();
  // Outside the open phases the expanded layer is limited to 0 by 0, so it can't widen the notch
  // and the compact layer's frame sets the size.
  const double open = isOpenPhase(state.phase()) ? infinity : 0;
  // The side padding leaves room for the top corners, and the minimum size keeps the notch from
  // shrinking below its compact or alive size around small content. The hover closure refers to
  // the model, which outlives the view, and not to this view value.
  return ZStack({compactLayer().frame(w, h),
                 expandedLayer().fixedSize().frame({.maxWidth = open, .maxHeight = open})})
      .padding(Edges::horizontal(), m.topCornerRadius)
      .fixedSize()
      .frame({.minWidth = w, .minHeight = h})
      .onHover([&model = state](bool hovering) { model.handleHover(hovering); })
      .named(std::string(kNotchBodyName));
}

// The alive island: Orby's eye pod breathing at the leading end, the music indicator at the
// trailing end while something plays.
View OverlayRootView::compactLayer() const {
  // `isOrbyAlive` alone is not enough: the island must also give way whenever an open phase shows
  // its own content.
  return If(state.isOrbyAlive() && !isOpenPhase(state.phase()), [&] {
    const OverlayScreenProfile& profile = state.screenProfile();
    const double P = profile.aliveEyePodWidth();
    const double H = profile.aliveHeight();
    const double E = profile.aliveLeadingExtension();
    // 22 % of the leading extension, but at least 6 points: an extension of 20 gives 4.4 and is
    // raised to 6, one of 40 gives 8.8.
    const double pad = std::max(6.0, 0.22 * E);
    // One value moves the eyes' scale, the pod's offset and its tilt together. At 0 they are 0.92,
    // -0.5 points and -2.8 degrees; at 1 they are 0.95, -1.2 points and -1 degree.
    const double b = state.orbyBreathPhase();

    const View glow =
        Ellipse()
            .fill(RadialGradient({Color::white(0.09), Color::white(0.03), Color::clear()},
                                 UnitPoint::center, 1, 0.6 * (pad + P)))
            .frame(0.92 * P, 0.5 * H)
            .blur(3)
            .offset(-1.2, 0.6);
    const View eyes = View(OrbyEyesView(state))
                          .scaleEffect(0.92 + 0.03 * b)
                          .frame(P, H)
                          .padding(Edge::leading, pad);
    // The animation comes last so that it also covers the offset and the rotation set before it.
    const View pod = ZStack({glow, eyes})
                         .named("eyePod")
                         .frame(pad + P, H)
                         .offset(-0.14 * E, -0.5 - 0.7 * b)
                         .rotationEffect(Angle::degrees(1.8 * b - 2.8))
                         .animation(kBreath, b);
    // The pod follows the music row in the stack and so is drawn over it. The content is laid out
    // at the visual width, shifted, and then placed in the layout width that `mask` uses too. The
    // content shape is the mask's own shape, so taps land where the black shows.
    return ZStack(Alignment::topLeading,
                  {If(state.hasNowPlaying(),
                      [&] {
                        return HStack(
                            0, {Spacer(0),
                                View(CompactMusicIndicator{state}).padding(Edge::trailing, 16)});
                      }),
                   HStack(VerticalAlignment::center, 0, {pod, Spacer(0)})})
        .frame(profile.aliveVisualWidth(), H, Alignment::topLeading)
        .offset(profile.aliveInteractionOffsetX(), 0)
        .frame(profile.aliveLayoutWidth(), H, Alignment::top)
        .contentShape(AliveIslandShape{profile, state.metrics()})
        .onTap(callbacks.onOrbyTapped)
        .named("aliveIsland");
  });
}

View OverlayRootView::expandedLayer() const {
  return If(isOpenPhase(state.phase()), [&] {
    const OverlayScreenProfile& profile = state.screenProfile();
    // The clear strip is as high as the top inset and keeps the content below the camera housing.
    return VStack(HorizontalAlignment::center, 0,
                  {Rectangle().fill(Color::clear()).frame({.height = profile.topInsetHeight()}),
                   expandedContent().padding(ExpandedContentView::margins)})
        .frame({.minWidth = profile.compactBodyWidth()})
        .named("expandedLayer")
        .transition(Transition::scaled(0.92, UnitPoint::top).combined(Transition::opacity()));
  });
}

View OverlayRootView::expandedContent() const {
  // With no default case, a compiler that warns about unhandled enumerators will point here when a
  // phase is added.
  switch (state.phase()) {
    case OverlayPhase::recording:
      return recordingRow();
    case OverlayPhase::processing:
      return row({Text(state.titleText()).foregroundStyle(Color::white(0.55)).named("title"),
                  Spacer(4), ProcessingDotsView{state.accentColor()}});
    case OverlayPhase::success:
    case OverlayPhase::clipboard:
    case OverlayPhase::info:
      return titleRow(0.65);
    case OverlayPhase::error:
      return titleRow(0.85);
    case OverlayPhase::expanded:
      return View(ExpandedContentView{state, callbacks.onCloseRequested,
                                      callbacks.onOrbyPromptSubmitted,
                                      callbacks.onOrbyPromptVoiceToggle, callbacks.onTaskTapped})
          .frame({.maxWidth = infinity, .alignment = Alignment::topLeading})
          .onDrop(shelfDropTypes(), std::nullopt, [this](const std::vector<ItemProvider>& items) {
            handleExpandedDrop(items);
            return true;
          });
    // These phases are listed just to complete the switch; they draw nothing here.
    case OverlayPhase::hidden:
    case OverlayPhase::idle:
    case OverlayPhase::alive:
    case OverlayPhase::compact:
      break;
  }
  return EmptyView();
}

// Anything dropped on the panel opens the shelf, even when nothing in it can be kept.
void OverlayRootView::handleExpandedDrop(const std::vector<ItemProvider>& providers) const {
  // Set before loading starts, so the shelf opens without waiting for the items.
  state.isShelfActive = true;
  // Each call appends one item. The closure refers to the model and not to this view, so it
  // doesn't depend on how long the view value lives.
  loadShelfDrop(providers, [&model = state](ShelfItem item) {
    model.shelfItems.modify(
        [&](std::vector<ShelfItem>& items) { items.push_back(std::move(item)); });
  });
}

View OverlayRootView::row(std::vector<View> rest) const {
  // The eyes go in first, which gives the rows built here the same leading element; the 10 points
  // separate them from the content.
  std::vector<View> items{View(OrbyEyesView(state)).padding(Edge::trailing, 10)};
  for (auto& item : rest) items.push_back(std::move(item));
  return HStack(VerticalAlignment::center, 0, std::move(items))
      .font(Font::system(11, FontWeight::medium, FontDesign::rounded))
      .lineLimit(1)
      .frame({.maxWidth = infinity, .alignment = Alignment::leading})
      .named("phaseRow");
}

// The stop button's own tap wins over the row's; both ask the host to stop.
View OverlayRootView::recordingRow() const {
  const Color accent = state.accentColor();
  // The circular content shape makes the whole 20-point disc tappable, not just the 8-point
  // square.
  const View stop =
      Circle()
          .fill(Color::white(0.12))
          .frame(20, 20)
          .overlay(RoundedRectangle(2, CornerStyle::continuous).fill(accent).frame(8, 8))
          .contentShape(Circle())
          .onTap(callbacks.onStopRequested)
          .named("stopButton");
  // The rectangle makes the gaps between the waveform and the button respond to taps as well.
  return row({WaveformView{state.levelHistory(), accent}, Spacer(6), stop})
      .contentShape(Rectangle())
      .onTap(callbacks.onStopRequested);
}

View OverlayRootView::titleRow(double opacity) const {
  return row({Text(state.titleText()).foregroundStyle(Color::white(opacity)).named("title")});
}

}  // namespace brimlet
