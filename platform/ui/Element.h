#pragma once

// The resolved tree: one Element per node of the evaluated view tree, with its identity, its
// inherited environment and, after layout, its frame. Rebuilt on every evaluation; whatever
// must outlive an evaluation (state, animations, hover, presses) lives in the hosting view,
// keyed by ElementId. Internal to the view layer.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/Node.h"

namespace platform::ui::detail {

using ElementId = std::uint64_t;

struct Environment {
  bool operator==(const Environment&) const = default;
  Font font;
  Paint foreground = Color::black();
  int lineLimit = 0;  // 0: no limit
  bool enabled = true;
  std::shared_ptr<const ButtonStyle> buttonStyle;  // shared: environments are copied often
  // The axis of the stack whose direct content this is, for spacers.
  std::optional<StackNode::Axis> stackAxis;
};

struct Element {
  ElementId id = 0;
  NodeKind kind = NodeKind::empty;
  const Node* node = nullptr;
  Element* parent = nullptr;
  // Content first; overlay, background and mask put their secondary view second.
  std::vector<Element*> children;
  const Environment* env = nullptr;
  // The animation that changes of this element animate with (see the rule in View.h).
  std::optional<Animation> animation;
  bool isPressed = false;  // buttons
  // A geometry reader's content, built for this size.
  std::optional<Size> geometryBuiltFor;
  // What the element's body made (a component's body, a button's styled label, a timeline's or
  // geometry reader's content), kept alive with the element so that a later evaluation can
  // take the subtree over.
  std::shared_ptr<const Node> made;
  // A platform view host's view.
  std::shared_ptr<PlatformView> platformView;

  // Layout result: origin relative to the parent's origin, and size.
  Rect frame;

  // The latest few size answers, so stacks can ask children repeatedly at no cost.
  struct CacheEntry {
    ProposedSize proposal;
    Size size;
  };
  std::array<CacheEntry, 4> cache{};
  std::uint8_t cacheCount = 0;
  std::uint8_t cacheNext = 0;

  template <class N>
  const N& as() const {
    return static_cast<const N&>(*node);
  }
  Element* content() const { return children.empty() ? nullptr : children[0]; }
};

// One evaluation's elements. Addresses are stable until the tree is dropped.
class ElementTree {
 public:
  Element& make() { return elements_.emplace_back(); }
  const Environment* environment(Environment env) { return &envs_.emplace_back(std::move(env)); }
  void retain(View v) { retained_.push_back(std::move(v)); }
  // The environment a copied element takes: its parent's when they shared one.
  const Environment* environmentLike(const Environment* original, const Environment* parentOriginal,
                                     const Environment* parentCopy) {
    return original == parentOriginal ? parentCopy : environment(*original);
  }
  std::size_t size() const { return elements_.size(); }
  std::deque<Element>& elements() { return elements_; }

  Element* root = nullptr;

 private:
  std::deque<Element> elements_;
  std::deque<Environment> envs_;
  std::vector<View> retained_;
};

// True for elements that take no space in stacks: the empty view, and structure or behaviour
// around it (a frame or a padding around nothing still takes space).
bool isEmptyElement(const Element& e);

}  // namespace platform::ui::detail
