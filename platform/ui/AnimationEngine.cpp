#include "ui/AnimationEngine.h"

#include "ui/AnimationCurve.h"

namespace platform::ui::detail {

const char* channelName(Channel c) {
  static const char* const names[] = {
      "frame", "opacity",     "scale", "rotation",  "offset",     "blur",         "shadow",
      "color", "strokeWidth", "trim",  "shapeData", "transition", "componentData"};
  return names[static_cast<int>(c)];
}

Values Values::of(std::initializer_list<double> list) {
  Values out;
  for (double d : list) {
    if (out.n == out.v.size()) break;
    out.v[out.n++] = d;
  }
  return out;
}

bool Values::operator==(const Values& o) const {
  if (n != o.n) return false;
  for (std::uint8_t i = 0; i < n; ++i)
    if (v[i] != o.v[i]) return false;
  return true;
}

Values AnimationEngine::sample(const Animator& a, Instant now, Values* velocity,
                               bool* finished) const {
  const double t = toSeconds(now - a.start);
  Values out = a.to;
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
  if (inPass_) seen_[k] = true;
  auto it = targets_.find(k);
  if (it == targets_.end()) {
    targets_.emplace(k, target);
    return false;
  }
  if (it->second == target) return false;
  const Values previousTarget = it->second;
  it->second = target;
  if (!animation || target.n != previousTarget.n) {
    animators_.erase(k);
    return true;
  }
  Animator a{*animation, now, previousTarget, target, Values{}};
  a.velocity.n = target.n;
  if (auto running = animators_.find(k); running != animators_.end()) {
    Values velocity;
    a.from = sample(running->second, now, &velocity, nullptr);
    // Springs carry the motion on; timing curves start afresh.
    if (animation->curve == Animation::Curve::spring) a.velocity = velocity;
  }
  animators_[k] = a;
  return true;
}

void AnimationEngine::animateFrom(ElementId id, Channel channel, const Values& from,
                                  const Values& to, const Animation& animation, Instant now) {
  const auto k = key(id, channel);
  if (inPass_) seen_[k] = true;
  targets_[k] = to;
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

bool AnimationEngine::isAnimating(ElementId id, Channel channel) const {
  return animators_.contains(key(id, channel));
}

std::optional<Animation> AnimationEngine::animationOf(ElementId id, Channel channel) const {
  auto it = animators_.find(key(id, channel));
  if (it == animators_.end()) return std::nullopt;
  return it->second.animation;
}

void AnimationEngine::beginPass() {
  inPass_ = true;
  seen_.clear();
}

void AnimationEngine::keep(ElementId id, Channel channel) {
  seen_[key(id, channel)] = true;
}

void AnimationEngine::endPass() {
  inPass_ = false;
  std::erase_if(targets_, [&](const auto& kv) { return !seen_.contains(kv.first); });
  std::erase_if(animators_, [&](const auto& kv) { return !seen_.contains(kv.first); });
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
