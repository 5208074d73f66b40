/*
 * Draws a pair of eyes, with a glow behind them when the mood has a colour, from the model's mood,
 * gaze, blink, breath, audio and music values. The body reads and combines these once and hands
 * both eyes the same numbers; the side flag alone makes them differ. Scale, offset and opacity
 * then apply to the pair and glow together, and each animation is tied to one input.
 */
#include "views/OrbyEyesView.h"

#include <algorithm>

namespace brimlet {

using platform::Animation;
using platform::Color;
using namespace platform::ui;

namespace {

// The eye's outline, filled and framed w × h.
View filledEye(double w, double h, const OrbyMoodParameters& mood) {
  const Shape outline =
      mood.useRoundedRect ? RoundedRectangle(0.28 * w, CornerStyle::continuous) : Ellipse();
  return outline.fill(Color::white(0.92)).frame(w, h);
}

}  // namespace

View OrbyEyesView::body() const {
  const OrbyMood mood = state.orbyMood();
  const OrbyMoodParameters& p = moodParameters(mood);
  const platform::Point offset = state.orbyEyeOffset();
  const double blink = state.orbyBlinkProgress();
  const double breath = state.orbyBreathPhase();
  const double pulse = state.orbyAudioPulse();
  const double sway = state.musicSwayX();
  const double bounce = state.musicBounce();

  // Bounding the gaze to -1...1 keeps each eye's shift within maxOffset sideways and 0.6 of it
  // vertically.
  const double cx = std::clamp(offset.x, -1.0, 1.0);
  const double cy = std::clamp(offset.y, -1.0, 1.0);
  // Audio counts only while recording, where it brightens the glow, enlarges the whole drawing and
  // heightens the eyes.
  const double pulseBoost = state.phase() == OverlayPhase::recording ? 0.18 * pulse : 0;
  const bool playing = state.hasNowPlaying() && state.nowPlayingIsPlaying();
  const double bounceScale = playing ? 0.03 * bounce : 0;
  const double swayX = playing ? 0.5 * sway : 0;
  const double bounceY = playing ? -0.35 * bounce : 0;
  // The blink value is the openness, so 0 means shut; the floor leaves a sliver of 6 % of the
  // height instead of nothing.
  const double openness = std::max(blink, 0.06);
  // The squash starts from exactly 1 at a bounce of 0.35, so there is no jump; a bounce of 1 gives
  // 0.948.
  const double squash = playing && bounce > 0.35 ? 1 - 0.08 * (bounce - 0.35) : 1;
  const double spacing = baseSpacing * p.eyeSpacingMultiplier;

  const View glow = If(p.glowColor.has_value(), [&] {
    const Color color = Color::rgb(p.glowColor->red, p.glowColor->green, p.glowColor->blue);
    return Ellipse()
        .fill(RadialGradient({color.scaledOpacity(0.25), Color::clear()}, UnitPoint::center, 0, 14))
        .frame(28, 16)
        .blur(4)
        .opacity(0.6 + pulseBoost);
  });

  // As breath goes from 0 to 1, its share of the scale takes 0.92 to 1.06, the vertical offset 0.6
  // to -0.5 and the opacity 0.85 to 1.
  return ZStack({glow, HStack(VerticalAlignment::center, spacing,
                              {singleEye(cx, cy, openness, p, pulseBoost, squash, true),
                               singleEye(cx, cy, openness, p, pulseBoost, squash, false)})})
      .scaleEffect(0.92 + 0.14 * breath + 0.5 * pulseBoost + bounceScale)
      .offset(swayX, 0.6 - 1.1 * breath + bounceY)
      .opacity(0.85 + 0.15 * breath)
      .animation(Animation::easeInOut(1.65), breath)
      .animation(Animation::spring(0.25, 0.76), offset)
      .animation(Animation::easeInOut(0.1), blink)
      .animation(Animation::spring(0.32, 0.8), mood)
      .animation(Animation::spring(0.14, 0.7), pulse)
      .animation(Animation::spring(0.38, 0.6), sway)
      .animation(Animation::spring(0.3, 0.55), bounce);
}

View OrbyEyesView::singleEye(double dx, double dy, double openness, const OrbyMoodParameters& p,
                             double pulseBoost, double squash, bool isLeft) const {
  const double side = isLeft ? 0.97 : 1.03;
  const double w = p.eyeScaleX * baseEyeW * side;
  // The pulse term is added after the openness factor, so sound still heightens an eye in
  // mid-blink, by up to 0.09 of baseEyeH at a pulse of 1.
  const double h = baseEyeH * p.eyeScaleY * openness * squash + 0.5 * baseEyeH * pulseBoost;

  const View pupil = Circle()
                         .fill(Color::white(0.5))
                         .frame(1.6 * p.pupilScale, 1.6 * p.pupilScale)
                         .offset(0.96 * dx, 1.2 * (p.pupilOffsetY + 0.5 * dy));
  // The lid's spacer may shrink to nothing: the eye is shorter than the standard minimum
  // length, which would push the lid out of the eye.
  const View lid = If(p.lidCoverage > 0, [&] {
    // The black bar hangs from the top: an h of 10 with a coverage of 0.4 hides the upper 4
    // points.
    return VStack(0.0, {Rectangle().fill(Color::black()).frame({.height = h * p.lidCoverage}),
                        Spacer(0)})
        .frame(w + 1, h)
        .clipShape(Ellipse());
  });

  // Opposite signs mirror the tilt, keeping the pair symmetrical.
  const double tilt = isLeft ? p.eyeTilt : -p.eyeTilt;
  // The gaze offset follows the rotation, so the eye moves along the untilted axes, while the
  // pupil's own offset turns with the eye.
  return ZStack({filledEye(w, h, p), pupil, lid})
      .frame(w, h)
      .rotationEffect(Angle::degrees(tilt))
      .offset(dx * maxOffset, dy * maxOffset * 0.6)
      .shadow(Color::white(0.12), 2.5);
}

}  // namespace brimlet
