#pragma once

#include <numbers>
#include <optional>

namespace platform {

// How a change animates, as data: the model records it with each store made inside
// `withAnimation`, and the view layer samples it.
struct Animation {
  enum class Curve { spring, easeInOut, easeOut, easeIn, linear };

  Curve curve = Curve::linear;
  double response = 0;         // spring: period of the undamped oscillation, seconds
  double dampingFraction = 1;  // spring: 1.0 is critically damped
  double blendDuration = 0;    // spring
  double duration = 0;         // timing curves, seconds
  double delay = 0;            // seconds before it starts
  bool repeatsForever = false;
  bool autoreverses = false;

  static Animation spring(double response, double dampingFraction, double blendDuration = 0) {
    Animation a;
    a.curve = Curve::spring;
    a.response = response;
    a.dampingFraction = dampingFraction;
    a.blendDuration = blendDuration;
    return a;
  }
  static Animation timing(Curve curve, double duration) {
    Animation a;
    a.curve = curve;
    a.duration = duration;
    return a;
  }
  static Animation easeInOut(double duration) { return timing(Curve::easeInOut, duration); }
  static Animation easeOut(double duration) { return timing(Curve::easeOut, duration); }
  static Animation easeIn(double duration) { return timing(Curve::easeIn, duration); }
  static Animation linear(double duration) { return timing(Curve::linear, duration); }

  Animation delayed(double seconds) const {
    Animation a = *this;
    a.delay = seconds;
    return a;
  }
  Animation repeatForever(bool reverses = true) const {
    Animation a = *this;
    a.repeatsForever = true;
    a.autoreverses = reverses;
    return a;
  }

  // Unit-mass spring constants.
  double stiffness() const {
    return (2 * std::numbers::pi / response) * (2 * std::numbers::pi / response);
  }
  double damping() const { return 4 * std::numbers::pi * dampingFraction / response; }

  bool operator==(const Animation&) const = default;
};

}  // namespace platform
