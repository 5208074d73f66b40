/*
 * Lays out the now-playing card: artwork over a blurred glow, beside it the texts, transport
 * buttons and remaining time, and a progress bar below. Track data is read from the model, and the
 * buttons only call their callbacks, so the play symbol changes when the model does and not on the
 * press itself. Elapsed time is not kept here; two `TimelineView`s work it out again at their own
 * pace, faster during playback. The one local state is the phase of the glow.
 */
#include "views/MusicPlayerView.h"

#include <algorithm>
#include <numbers>

#include "core/OverlayState.h"
#include "observation/Transaction.h"
#include "views/NowPlayingDisplay.h"
#include "views/TransportButtonStyle.h"

namespace brimlet {

using namespace platform::ui;
using platform::Animation;
using platform::Color;

namespace {

constexpr double kTileCornerRadius = 10;

// The clip, the hairline and the placeholder all use this shape, so their edges coincide.
Shape tileShape() {
  return RoundedRectangle(kTileCornerRadius, CornerStyle::continuous);
}

// A transport symbol in a 20-point square that is all hit area.
View transportLabel(const char* symbol, double size) {
  // The content shape follows the frame so that it fills the whole square; set before it, the
  // shape would cover only the glyph.
  return Symbol(symbol)
      .font(Font::system(size, FontWeight::semibold))
      .foregroundStyle(Color::white(0.45))
      .frame(20, 20)
      .contentShape(Rectangle());
}

}  // namespace

View MusicPlayerView::body() const {
  const auto glowPhase = localState(false);
  return VStack(HorizontalAlignment::center, 0.0,
                {HStack(VerticalAlignment::center, 11.0, {artworkBlock(glowPhase()), trackBlock()})
                     .padding(Edge::bottom, 8),
                 progressSection()})
      .onAppear([glowPhase] {
        // The phase is set once and not reset: the repeating, reversing animation swings the glow
        // between its two values without further writes. It starts on appearance because an
        // animation needs a change of value, here from false to true.
        platform::withAnimation(Animation::easeInOut(2.8).repeatForever(true),
                                [&] { glowPhase.set(true); });
      });
}

View MusicPlayerView::artworkBlock(bool glowPhase) const {
  const bool playing = state.nowPlayingIsPlaying();
  const auto& artwork = state.nowPlayingArtwork();
  // Pausing overrides the phase: the glow stays at 0.08 whichever way `glowPhase` stands, and
  // moves between 0.3 and 0.5 only during playback.
  const double glowOpacity = !playing ? 0.08 : glowPhase ? 0.5 : 0.3;
  // The glow comes first in the stack and so lies behind the tile. Scaled, it is 56 × 1.6 = 89.6
  // points on a side before rotation and blur, but the outer frame keeps the block at 56 points,
  // so the spread does not push the track texts aside.
  return ZStack({If(artwork != nullptr,
                    [&] {
                      return ImageView(artwork, {.resizable = true})
                          .aspectRatio(1, ContentMode::fill)
                          .frame(56, 56)
                          .blur(20)
                          .rotationEffect(Angle::fromRadians(std::numbers::pi / 4))
                          .scaleEffect(1.6)
                          .opacity(glowOpacity)
                          .animation(Animation::easeInOut(2.8), glowPhase)
                          .named("glow");
                    }),
                 artworkImage()
                     .frame(48, 48)
                     .clipShape(tileShape())
                     .overlay(tileShape().stroke(Color::white(0.06), 0.5))
                     .shadow(Color::black(0.4), 8, 0, 3)
                     .scaleEffect(playing ? 1.0 : 0.88)
                     .animation(Animation::spring(0.6, 0.65), playing)
                     .named("artworkTile")})
      .frame(56, 56);
}

View MusicPlayerView::artworkImage() const {
  const auto& artwork = state.nowPlayingArtwork();
  if (artwork) {
    // Filling a square with artwork that is not square makes the longer side overflow; the clip in
    // `artworkBlock` cuts it off.
    return ImageView(artwork,
                     {.resizable = true, .interpolation = ImageOptions::Interpolation::high})
        .aspectRatio(1, ContentMode::fill);
  }
  // Without artwork the tile is drawn from shapes alone, and `artworkBlock` leaves out the glow as
  // well.
  return tileShape()
      .fill(LinearGradient({Color::white(0.1), Color::white(0.03)}, UnitPoint::topLeading,
                           UnitPoint::bottomTrailing))
      .overlay(Symbol("music.note")
                   .font(Font::system(18, FontWeight::ultraLight))
                   .foregroundStyle(LinearGradient({Color::white(0.35), Color::white(0.1)},
                                                   UnitPoint::top, UnitPoint::bottom)))
      .named("artworkPlaceholder");
}

View MusicPlayerView::trackBlock() const {
  // The names are attached before the padding, so they mark the texts themselves and not the
  // padded boxes. The spacer keeps at least 4 points between the buttons and the time, and pushes
  // the time to the trailing edge.
  return VStack(
      HorizontalAlignment::leading, 0.0,
      {Text(displayTitle(state))
           .font(Font::system(11.5, FontWeight::semibold, FontDesign::rounded))
           .foregroundStyle(Color::white(0.92))
           .lineLimit(1)
           .named("title")
           .padding(Edge::bottom, 1.5),
       Text(displaySubtitle(state))
           .font(Font::system(9.5, FontWeight::medium, FontDesign::rounded))
           .foregroundStyle(Color::white(0.36))
           .lineLimit(1)
           .named("subtitle")
           .padding(Edge::bottom, 6),
       HStack(VerticalAlignment::center, 0.0, {transportControls(), Spacer(4), timeText()})});
}

View MusicPlayerView::transportControls() const {
  // Gives the three buttons one style, so they react to a press alike, and passes each callback
  // through unchanged.
  auto button = [](const std::function<void()>& action, View label, const char* name) {
    return Button(action, std::move(label)).buttonStyle(TransportButtonStyle{}).named(name);
  };
  return HStack(VerticalAlignment::center, 16.0,
                {button(onPrev, transportLabel("backward.fill", 9), "previous"),
                 button(onTogglePlay, playPauseLabel(), "playPause"),
                 button(onNext, transportLabel("forward.fill", 9), "next")});
}

View MusicPlayerView::playPauseLabel() const {
  const bool playing = state.nowPlayingIsPlaying();
  // At 26 points this is larger than its 20-point neighbours and sets the height of the button
  // row. Only the play symbol is moved, half a point to the right; the pause symbol stays centred.
  return ZStack({Circle().fill(Color::white(0.1)), Circle().stroke(Color::white(0.06), 0.5),
                 Symbol(playing ? "pause.fill" : "play.fill")
                     .font(Font::system(10, FontWeight::bold))
                     .foregroundStyle(Color::white(0.9))
                     .offset(playing ? 0 : 0.5, 0)
                     .named("playPauseSymbol")})
      .frame(26, 26);
}

View MusicPlayerView::timeText() const {
  // One refresh a second is enough for a text that counts seconds; while paused, a refresh every 5
  // seconds will do. The interval is chosen at render, so a change of playback takes effect when
  // the model's change renders the view again.
  return TimelineView(state.nowPlayingIsPlaying() ? 1 : 5, [this](platform::WallSeconds now) {
    const double elapsed = nowPlayingElapsed(state, platform::Date::fromUnix(now));
    const auto text = remainingTimeText(state.nowPlayingDuration(), elapsed);
    // No text from `remainingTimeText` means no view, so the buttons stay and only the time is
    // missing.
    if (!text) return EmptyView();
    return Text(*text)
        .font(Font::system(9, FontWeight::medium).monospacedDigit())
        .foregroundStyle(Color::white(0.2))
        .named("timeText");
  });
}

View MusicPlayerView::progressSection() const {
  // During playback the refresh interval equals the length of the linear animation below, so each
  // step ends about when the next begins and the bar moves evenly. A shorter animation would make
  // it stop between steps.
  return TimelineView(state.nowPlayingIsPlaying() ? 0.12 : 2, [this](platform::WallSeconds now) {
    const double elapsed = nowPlayingElapsed(state, platform::Date::fromUnix(now));
    const double p = playbackFraction(state.nowPlayingDuration(), elapsed);
    // The reader supplies the width the bar is given, which the fill needs because the fraction
    // alone has no length; only the height is fixed, by the frame below.
    return GeometryReader([p](platform::Size size) {
             // On a bar 200 points wide, a fraction of 0.25 fills 50 points. At 0 the fill is
             // still 2 points wide, so the start of a track shows a sliver and not an empty bar.
             return ZStack(Alignment::leading,
                           {Capsule(CornerStyle::continuous).fill(Color::white(0.06)),
                            Capsule(CornerStyle::continuous)
                                .fill(LinearGradient({Color::white(0.42), Color::white(0.28)},
                                                     UnitPoint::leading, UnitPoint::trailing))
                                .frame({.width = std::max(size.width * p, 2.0)})
                                .named("progressFill")});
           })
        .frame({.height = 2.5})
        .animation(Animation::linear(0.12), p)
        .named("progressBar");
  });
}

}  // namespace brimlet
