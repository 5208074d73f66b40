/*
 * Keeps, for each element and channel, the value last aimed at and, while it moves, an animator
 * that leads there. An evaluation runs between beginPass and endPass: setTarget, animateFrom and
 * keep stamp targets with the current pass number, and endPass drops those left with an older one
 * along with their animators. Drawing reads through presented, which samples the animator or falls
 * back to the caller's target. Prune removes animators that have finished but leaves their
 * targets, so setting the same value again starts nothing.
 */
#include "ui/AnimationEngine.h"

#include <iterator>

#include "ui/AnimationCurve.h"

namespace platform::ui::detail {

const char* channelName(Channel c) {
  static constexpr const char* names[] = {
      "frame", "opacity",  "scale",       "rotation", "offset",    "blur",       "shadow",
      "color", "gradient", "strokeWidth", "trim",     "shapeData", "transition", "componentData"};
  // Catches a missing name but not a wrong order: the names must follow the order of the
  // enumerators.
  static_assert(std::size(names) == kChannelCount, "one name for each channel");
  return names[static_cast<std::size_t>(c)];
}

Values Values::of(std::initializer_list<double> list) {
  Values out;
  for (double d : list) {
    // Values beyond the capacity of the array are dropped.
    if (out.n == out.v.size()) break;
    out.v[out.n++] = d;
  }
  return out;
}

bool Values::operator==(const Values& o) const {
  // Only the first n slots count; whatever lies beyond them has no part in equality.
  if (n != o.n) return false;
  for (std::uint8_t i = 0; i < n; ++i)
    if (v[i] != o.v[i]) return false;
  return true;
}

Values AnimationEngine::sample(const Animator& a, Instant now, Values* velocity,
                               bool* finished) const {
  const double t = toSeconds(now - a.start);
  Values out = a.to;
  // Stays true only if every component has finished, so one slow component keeps the whole channel
  // running.
  bool done = true;
  for (std::uint8_t i = 0; i < a.to.n; ++i) {
    const auto s = sampleAnimation(a.animation, t, a.from[i], a.to[i], a.velocity[i]);
    out.v[i] = s.value;
    if (velocity) velocity->v[i] = s.velocity;
    done = done && s.finished;
  }
  if (velocity) velocity->n = a.to.n;
  if (finished) *finished = done;
  return out;
}

bool AnimationEngine::setTarget(ElementId id, Channel channel, const Values& target,
                                const std::optional<Animation>& animation, Instant now) {
  const auto k = key(id, channel);
  auto [it, inserted] = targets_.try_emplace(k, Target{target, pass_});
  // A channel seen for the first time has no earlier value to move from, so it takes its target
  // without animating.
  if (inserted) return false;
  // Stamped before the equality check, because an unchanged target must survive endPass too.
  it->second.pass = pass_;
  if (it->second.values == target) return false;
  const Values previousTarget = it->second.values;
  it->second.values = target;
  // Values with different component counts cannot be blended, so such a change jumps even when an
  // animation is given.
  if (!animation || target.n != previousTarget.n) {
    jump(k, previousTarget, target);
    return true;
  }
  Animator a{*animation, now, previousTarget, target, Values{}};
  a.velocity.n = target.n;
  if (auto running = animators_.find(k); running != animators_.end()) {
    Values velocity;
    // Starts from what is on screen. If opacity runs linearly from 0 to 1 over one second and is
    // sent back to 0 at half time, the new run starts at 0.5, not at the old target 1. This must
    // precede the assignment below, which overwrites the running animator.
    a.from = sample(running->second, now, &velocity, nullptr);
    // Springs carry the motion on; timing curves start afresh.
    if (animation->curve == Animation::Curve::spring) a.velocity = velocity;
  }
  animators_[k] = a;
  return true;
}

void AnimationEngine::jump(std::uint64_t k, const Values& previousTarget, const Values& target) {
  auto running = animators_.find(k);
  if (running == animators_.end()) return;
  Animator& a = running->second;
  if (target.n != previousTarget.n) {
    animators_.erase(running);
    return;
  }
  // Only the components that changed jump; the others go on animating.
  bool moving = false;
  for (std::uint8_t i = 0; i < target.n; ++i) {
    if (target[i] != previousTarget[i]) {
      // With equal ends and no velocity the component rests at its new target. If an offset is
      // heading for (10, 10) and the target becomes (10, 50), y is at 50 at once while x moves on.
      a.from.v[i] = a.to.v[i] = target[i];
      a.velocity.v[i] = 0;
    }
    // Velocity counts as well, since a spring with equal ends still swings if it starts with
    // speed.
    moving = moving || a.from[i] != a.to[i] || a.velocity[i] != 0;
  }
  if (!moving) animators_.erase(running);
}

void AnimationEngine::animateFrom(ElementId id, Channel channel, const Values& from,
                                  const Values& to, const Animation& animation, Instant now) {
  const auto k = key(id, channel);
  // Recording the target lets a later setTarget with the same values return early and leave this
  // animation running.
  targets_[k] = Target{to, pass_};
  Animator a{animation, now, from, to, Values{}};
  a.velocity.n = to.n;
  animators_[k] = a;
}

Values AnimationEngine::presented(ElementId id, Channel channel, const Values& target,
                                  Instant now) const {
  if (animators_.empty()) return target;
  auto it = animators_.find(key(id, channel));
  if (it == animators_.end()) return target;
  return sample(it->second, now, nullptr, nullptr);
}

bool AnimationEngine::hasEndingAnimations() const {
  // An animator that has finished but has not been pruned still counts here.
  for (const auto& [key, animator] : animators_)
    if (!animator.animation.repeatsForever) return true;
  return false;
}

bool AnimationEngine::isAnimating(ElementId id, Channel channel) const {
  return !animators_.empty() && animators_.contains(key(id, channel));
}

std::optional<Animation> AnimationEngine::animationOf(ElementId id, Channel channel) const {
  auto it = animators_.find(key(id, channel));
  if (it == animators_.end()) return std::nullopt;
  return it->second.animation;
}

void AnimationEngine::beginPass() {
  // Makes every recorded target stale at once, without walking the map.
  ++pass_;
}

void AnimationEngine::keep(ElementId id, Channel channel) {
  if (auto it = targets_.find(key(id, channel)); it != targets_.end()) it->second.pass = pass_;
}

void AnimationEngine::endPass() {
  std::erase_if(targets_, [&](const auto& kv) { return kv.second.pass != pass_; });
  // Must follow the removal of stale targets, as an animator lives only as long as its target.
  std::erase_if(animators_, [&](const auto& kv) { return !targets_.contains(kv.first); });
}

bool AnimationEngine::prune(Instant now) {
  std::erase_if(animators_, [&](const auto& kv) {
    bool finished = false;
    sample(kv.second, now, nullptr, &finished);
    return finished;
  });
  return !animators_.empty();
}

}  // namespace platform::ui::detail
