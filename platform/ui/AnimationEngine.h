#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "observation/Animation.h"
#include "runloop/Time.h"
#include "ui/Element.h"

namespace platform::ui::detail {

// The animatable properties of an element. Each is a few numbers animated component by
// component.
enum class Channel : std::uint8_t {
  frame,  // x, y, width, height relative to the parent
  opacity,
  scale,     // x, y
  rotation,  // radians
  offset,    // x, y
  blur,
  shadow,    // r, g, b, a, radius, x, y
  color,     // r, g, b, a of a shape's or text's paint
  gradient,  // r, g, b, a of both stops of a shape's two-stop gradient
  strokeWidth,
  trim,        // from, to
  shapeData,   // a shape's animatable data
  transition,  // 0 (out) ... 1 (in)
  componentData,
};
inline constexpr std::size_t kChannelCount = static_cast<std::size_t>(Channel::componentData) + 1;
const char* channelName(Channel c);

struct Values {
  std::array<double, 8> v{};
  std::uint8_t n = 0;

  static Values of(std::initializer_list<double> list);
  double operator[](std::size_t i) const { return v[i]; }
  bool operator==(const Values& o) const;
};

// The running animations of one hosting view: per (element, channel), the values the
// element is going to and how it gets there. Sampling is pure: the value of a channel at an
// instant depends only on the animations started before it.
class AnimationEngine {
 public:
  // Records the channel's new target. When it differs from the previous target and
  // `animation` is given, an animation starts from the value presented now (keeping its
  // velocity) to the target; without one the components that changed jump and the others go
  // on animating. Returns whether it changed.
  bool setTarget(ElementId id, Channel channel, const Values& target,
                 const std::optional<Animation>& animation, Instant now);
  // Starts an animation from an explicit value (transitions).
  void animateFrom(ElementId id, Channel channel, const Values& from, const Values& to,
                   const Animation& animation, Instant now);
  // The value to draw now: the running animation's, else the target given.
  Values presented(ElementId id, Channel channel, const Values& target, Instant now) const;
  bool isAnimating(ElementId id, Channel channel) const;
  // The animation driving a channel, if one runs.
  std::optional<Animation> animationOf(ElementId id, Channel channel) const;

  // Brackets an evaluation: channels neither set nor kept during it are forgotten at its end.
  void beginPass();
  void keep(ElementId id, Channel channel);
  void endPass();
  // Drops animations that have finished by `now`; whether any still runs.
  bool prune(Instant now);
  bool hasAnimations() const { return !animators_.empty(); }
  // Whether an animation that comes to an end runs (one that repeats forever never does).
  bool hasEndingAnimations() const;
  std::size_t animatorCount() const { return animators_.size(); }

 private:
  static std::uint64_t key(ElementId id, Channel c) {
    return id * 31 + static_cast<std::uint64_t>(c) + 1;
  }
  struct Animator {
    Animation animation;
    Instant start;
    Values from, to, velocity;
  };
  Values sample(const Animator& a, Instant now, Values* velocity, bool* finished) const;
  void jump(std::uint64_t k, const Values& previousTarget, const Values& target);

  // Each target remembers the pass that last set or kept it; older ones are forgotten.
  struct Target {
    Values values;
    std::uint64_t pass = 0;
  };
  std::unordered_map<std::uint64_t, Target> targets_;
  std::unordered_map<std::uint64_t, Animator> animators_;
  std::uint64_t pass_ = 0;
};

}  // namespace platform::ui::detail
