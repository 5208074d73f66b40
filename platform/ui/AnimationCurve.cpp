/*
 * Computes an animation's value and velocity at a given time. sampleAnimation takes off the delay
 * and then follows one of two paths: springs get their end from settlingTime and their motion from
 * springAt, while timed curves get progress and slope from timingCurvePoint. Nothing is stored
 * between calls, so times may be sampled in any order.
 */
#include "ui/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ui {
namespace {

// A spring counts as settled once its decay has shrunk the motion to about this share of the
// start.
constexpr double kSettleRatio = 0.0005;

// A point of a cubic timing curve from (0, 0) to (1, 1): the progress at a time fraction, and
// the curve's slope there (progress per unit of time fraction), from one solve.
struct CurvePoint {
  double value = 0;
  double slope = 0;
};

// The inner control points are given and the ends are fixed at 0 and 1. The slope is dy/du divided
// by dx/du at the solved parameter. `x` must lie in 0 to 1, which the caller's clamp ensures.
CurvePoint cubicBezier(double x1, double y1, double x2, double y2, double x) {
  // Solve for the curve parameter whose x is `x`, then evaluate y.
  auto bez = [](double a, double b, double u) {
    const double v = 1 - u;
    return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
  };
  auto dbez = [](double a, double b, double u) {
    const double v = 1 - u;
    return 3 * v * v * a + 6 * v * u * (b - a) + 3 * u * u * (1 - b);
  };
  auto ddbez = [](double a, double b, double u) {
    return 6 * ((b - 2 * a) * (1 - u) + (1 - 2 * b + a) * u);
  };
  // Newton's method, starting from the time fraction itself. It stops on a nearly flat derivative,
  // which would otherwise be divided by, and the clamp keeps a long step inside the curve.
  double u = x;
  for (int i = 0; i < 8; ++i) {
    const double err = bez(x1, x2, u) - x;
    const double d = dbez(x1, x2, u);
    if (std::abs(err) < 1e-9 || std::abs(d) < 1e-9) break;
    u = std::clamp(u - err / d, 0.0, 1.0);
  }
  // Bisection does work only if Newton's method left an error above 1e-9. It relies on x growing
  // with the parameter, which holds while x1 and x2 lie in 0 to 1.
  double lo = 0, hi = 1;
  for (int i = 0; i < 30 && std::abs(bez(x1, x2, u) - x) > 1e-9; ++i) {
    u = (lo + hi) / 2;
    if (bez(x1, x2, u) < x) {
      lo = u;
    } else {
      hi = u;
    }
  }
  // Where a control point sits on an end, both first derivatives vanish there and the slope
  // is the ratio of the second ones.
  const double dx = dbez(x1, x2, u);
  // easeOut at time 0 takes the second form: the second derivatives are 6 for y and 3.48 for x, a
  // slope of about 1.72.
  const double slope =
      std::abs(dx) > 1e-9 ? dbez(y1, y2, u) / dx : ddbez(y1, y2, u) / ddbez(x1, x2, u);
  return {bez(y1, y2, u), slope};
}

CurvePoint timingCurvePoint(Animation::Curve curve, double f) {
  f = std::clamp(f, 0.0, 1.0);
  switch (curve) {
    case Animation::Curve::easeInOut:
      return cubicBezier(0.42, 0, 0.58, 1, f);
    case Animation::Curve::easeIn:
      return cubicBezier(0.42, 0, 1, 1, f);
    case Animation::Curve::easeOut:
      return cubicBezier(0, 0, 0.58, 1, f);
    case Animation::Curve::linear:
    // sampleAnimation handles springs before it gets here; a spring passed in anyway would be
    // treated as linear.
    case Animation::Curve::spring:
      break;
  }
  return {f, 1};
}

struct SpringState {
  double x;  // displacement from the target
  double v;
};

// Closed-form motion of a damped spring that starts at displacement x0 with velocity v0.
// `response` is a divisor and must be above zero. The case zeta == 1 has its own formula because
// wd and r in the other two become zero there and are divided by.
SpringState springAt(double response, double zeta, double x0, double v0, double t) {
  const double w0 = 2 * std::numbers::pi / response;
  if (zeta < 1) {
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    const double a = x0, b = (v0 + zeta * w0 * x0) / wd;
    const double e = std::exp(-zeta * w0 * t);
    const double c = std::cos(wd * t), s = std::sin(wd * t);
    const double x = e * (a * c + b * s);
    const double v = e * ((-zeta * w0) * (a * c + b * s) + (-a * wd * s + b * wd * c));
    return {x, v};
  }
  if (zeta == 1) {
    const double a = x0, b = v0 + w0 * x0;
    const double e = std::exp(-w0 * t);
    return {e * (a + b * t), e * (b - w0 * (a + b * t))};
  }
  const double r = w0 * std::sqrt(zeta * zeta - 1);
  const double r1 = -zeta * w0 + r, r2 = -zeta * w0 - r;
  // The two weights satisfy c1 + c2 = x0 and c1·r1 + c2·r2 = v0, so the motion starts exactly at
  // the given state.
  const double c2 = (v0 - r1 * x0) / (r2 - r1), c1 = x0 - c2;
  return {c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t),
          c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t)};
}

}  // namespace

// Counts from the end of the delay, which is not included.
double settlingTime(const Animation& a) {
  if (a.curve != Animation::Curve::spring) return a.duration;
  if (a.response <= 0) return 0;
  const double w0 = 2 * std::numbers::pi / a.response;
  const double zeta = a.dampingFraction;
  if (zeta <= 0) return 1e9;  // undamped: never settles
  // The slowest decay rate decides when the motion ends; above 1 that is the root nearer zero.
  // With a response of 0.5 and a damping of 0.8, w0 is about 12.57 and the rate 10.05, so settling
  // takes 7.6 / 10.05, about 0.76.
  const double slowest = zeta < 1 ? zeta * w0 : w0 * (zeta - std::sqrt(zeta * zeta - 1));
  // (1 + w0·t) bounds the polynomial factor of the critically damped case well enough.
  return (-std::log(kSettleRatio) + (zeta >= 1 ? std::log(1 + 10.0) : 0)) / slowest;
}

AnimationSample sampleAnimation(const Animation& a, double t, double from, double to,
                                double initialVelocity) {
  const double local = t - a.delay;
  if (local < 0) return {from, 0, false};
  if (a.curve == Animation::Curve::spring) {
    const double settle = settlingTime(a);
    // Must come before the division by `settle`, which is 0 for such a response.
    if (a.response <= 0) return {to, 0, true};
    double legTime = local;
    double legFrom = from, legTo = to;
    if (a.repeatsForever) {
      // A repeating spring restarts every `settle`. If that is 0.75, a local time of 2 is leg 2 at
      // 0.5; with autoreverses, odd legs swap their ends. Each leg starts from rest, the first
      // included.
      const double leg = std::floor(local / settle);
      legTime = local - leg * settle;
      if (a.autoreverses && static_cast<long long>(leg) % 2 == 1) std::swap(legFrom, legTo);
      initialVelocity = 0;
    } else if (local >= settle) {
      return {to, 0, true};
    }
    // springAt works relative to the target, so going from 0 to 100 starts at -100 and the target
    // is added back afterwards.
    const auto s =
        springAt(a.response, a.dampingFraction, legFrom - legTo, initialVelocity, legTime);
    return {legTo + s.x, s.v, false};
  }
  if (a.duration <= 0) return {to, 0, !a.repeatsForever};
  double p = local / a.duration;
  bool reversed = false;
  if (a.repeatsForever) {
    // With a duration of 2, a local time of 3 gives p = 1.5, so leg 1 at 0.5, which runs backwards
    // under autoreverses; a time of 5 gives leg 2 at 0.5, forwards again.
    const double leg = std::floor(p);
    p -= leg;
    reversed = a.autoreverses && static_cast<long long>(leg) % 2 == 1;
  } else if (p >= 1) {
    return {to, 0, true};
  }
  const double f = reversed ? 1 - p : p;
  // A backward leg reads the same curve from its end, so it retraces the forward path. The slope
  // is per fraction of the duration, hence the division below, and its sign flips because f then
  // falls as time passes.
  const CurvePoint eased = timingCurvePoint(a.curve, f);
  return {from + (to - from) * eased.value,
          (to - from) * eased.slope / a.duration * (reversed ? -1 : 1), false};
}

}  // namespace platform::ui
