/*
 * Turns injected pointer, scroll, drag and key input into view actions, binding writes and
 * requests for evaluation. Pointer input goes through `hitChain`, which lists the elements under a
 * point from the root inward, and the handlers mostly serve the innermost element of the kinds
 * they want. What lasts between events (press target, hovered set, drop target, focused field) is
 * held as element ids, since an evaluation can replace the elements, and is looked up again when
 * needed. Focus changes pass through `focusField`, which also brings the insertion point and its
 * blink timer up to date.
 */
#include <algorithm>

#include "ui/Host.h"
#include "ui/TextCursor.h"

namespace platform::ui::detail {
namespace {

// The chain ends at the innermost element, so the search runs backwards. The order of `kinds`
// gives no priority: of a button inside a tap view the button wins, and the reverse holds too.
Element* innermostOfKinds(const std::vector<HitLink>& chain,
                          std::initializer_list<NodeKind> kinds) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (std::find(kinds.begin(), kinds.end(), it->element->kind) != kinds.end()) return it->element;
  return nullptr;
}

bool chainHas(const std::vector<HitLink>& chain, ElementId id) {
  return std::any_of(chain.begin(), chain.end(),
                     [&](const HitLink& l) { return l.element->id == id; });
}

bool accepts(const DropNode& node, const std::vector<ItemProvider>& items) {
  for (const auto& item : items)
    for (const auto& type : node.types)
      if (item.hasItemConformingTo(type)) return true;
  return false;
}

}  // namespace

// Returns the callbacks instead of calling them, so the caller can finish its own state changes
// first.
std::vector<std::function<void()>> Host::updateHover() {
  std::vector<std::function<void()>> actions;
  if (!pointer || !tree) return actions;
  std::unordered_set<ElementId> inside;
  for (const auto& link : hitChain(*pointer, NodeKind::hover))
    if (link.element->kind == NodeKind::hover) inside.insert(link.element->id);
  if (inside == hovered) return actions;
  // Walks the whole tree, not the chain, so that views the pointer left are told too. With
  // `hovered` {A, B} and `inside` {B, C}, A gets false, C gets true and B gets nothing. An id no
  // longer in the tree drops out without a call.
  for (auto& e : tree->elements()) {
    if (e.kind != NodeKind::hover) continue;
    const bool was = hovered.contains(e.id), is = inside.contains(e.id);
    if (was != is) actions.push_back([action = e.as<HoverNode>().action, is] { action(is); });
  }
  hovered = std::move(inside);
  return actions;
}

void Host::pointerMoved(Point p) {
  pointer = p;
  const auto actions = updateHover();
  // A held button looks pressed only while the pointer is over it. `pressTarget` stays set when
  // the pointer slides off, so coming back presses the button again.
  if (pressTarget && index.contains(*pressTarget) &&
      index.at(*pressTarget)->kind == NodeKind::button) {
    const bool over = chainHas(hitChain(p), *pressTarget);
    if (over != pressedButtons.contains(*pressTarget)) {
      if (over) {
        pressedButtons.insert(*pressTarget);
      } else {
        pressedButtons.erase(*pressTarget);
      }
      invalidate(std::nullopt);
    }
  }
  for (auto& a : actions) a();
}

void Host::pointerDown(Point p) {
  pointer = p;
  const auto chain = hitChain(p);
  if (Element* field = innermostOfKinds(chain, {NodeKind::textField}); field && field->env->enabled)
    focusField(field->id);
  Element* target = innermostOfKinds(chain, {NodeKind::tap, NodeKind::button});
  // A disabled innermost target ends the press here; an enabled tap view or button around it does
  // not get it instead.
  if (!target || !target->env->enabled) return;
  pressTarget = target->id;
  if (target->kind == NodeKind::button) {
    pressedButtons.insert(target->id);
    invalidate(std::nullopt);
  }
}

void Host::pointerUp(Point p) {
  pointer = p;
  if (!pressTarget) return;
  // The press is cleared before any action runs, so an action that feeds in more input finds no
  // press in progress.
  const ElementId target = *std::exchange(pressTarget, std::nullopt);
  auto it = index.find(target);
  if (it == index.end()) return;
  Element& e = *it->second;
  // `erase` returns 0 when the pointer had already slid off the button, and then the look needs no
  // new evaluation.
  if (e.kind == NodeKind::button && pressedButtons.erase(target)) invalidate(std::nullopt);
  if (!chainHas(hitChain(p), target)) return;
  // The action is copied because running it may lead to an evaluation that replaces the element
  // holding it.
  auto action = e.kind == NodeKind::button ? e.as<ButtonNode>().action : e.as<ActionNode>().action;
  if (action) action();
}

void Host::scroll(Point p, double dx, double dy) {
  const auto chain = hitChain(p);
  Element* view = innermostOfKinds(chain, {NodeKind::scroll});
  if (!view || !view->content()) return;
  const bool horizontal = view->as<ScrollNode>().axis == Axis::horizontal;
  const Rect content = view->content()->frame;
  // Content 500 long in a view 200 long can scroll by 300. Content shorter than the view gives 0,
  // which also keeps the bounds of the clamp below in order.
  const double range = std::max(0.0, horizontal ? content.size.width - view->frame.size.width
                                                : content.size.height - view->frame.size.height);
  double& offset = scrollOffsets[view->id];
  // Negative deltas move towards the end: at offset 280 with range 300, a `dy` of -50 gives 330,
  // clamped to 300. A view not scrolled before starts at 0.
  offset = std::clamp(offset - (horizontal ? dx : dy), 0.0, range);
  invalidate(std::nullopt);
}

void Host::dragMoved(Point p, const std::vector<ItemProvider>& items) {
  Element* target = nullptr;
  // Later links overwrite earlier ones, leaving the innermost target that accepts the items. One
  // that refuses them lets a target around it take the drag.
  for (const auto& link : hitChain(p, NodeKind::drop))
    if (link.element->kind == NodeKind::drop && accepts(link.element->as<DropNode>(), items))
      target = link.element;
  const std::optional<ElementId> next = target ? std::optional(target->id) : std::nullopt;
  if (next == dropTarget) return;
  if (dropTarget) {
    // The previous target may have left the tree since the last move, and then there is no binding
    // to reset.
    if (auto it = index.find(*dropTarget); it != index.end()) {
      if (const auto& b = it->second->as<DropNode>().isTargeted) b->set(false);
    }
  }
  dropTarget = next;
  if (target) {
    if (const auto& b = target->as<DropNode>().isTargeted) b->set(true);
  }
}

void Host::dragExited() {
  // No target can match: `accepts` is false for an empty item list, whatever lies at the point.
  dragMoved({-1e9, -1e9}, {});
}

bool Host::drop(Point p, const std::vector<ItemProvider>& items) {
  // Chooses the target at the drop point itself, so a drop does not depend on an earlier move to
  // the same place.
  dragMoved(p, items);
  if (!dropTarget) return false;
  // Taken before `dragExited`, which clears `dropTarget` and resets the target's binding.
  auto action = index.at(*dropTarget)->as<DropNode>().action;
  dragExited();
  return action(items);
}

std::optional<ItemProvider> Host::beginDrag(Point p) {
  Element* source = innermostOfKinds(hitChain(p), {NodeKind::drag});
  if (!source) return std::nullopt;
  return source->as<DragNode>().make();
}

Element* Host::focusedElement() const {
  // A focused id whose field is not in the index gives null, the same as no focus.
  if (!focusedField) return nullptr;
  auto it = index.find(*focusedField);
  return it == index.end() ? nullptr : it->second;
}

void Host::focusField(std::optional<ElementId> field) {
  if (field == focusedField) return;
  auto setBindings = [](Element* e, bool value) {
    for (Element* a = e; a; a = a->parent)
      if (a->kind == NodeKind::focus) a->as<FocusNode>().binding.set(value);
  };
  // The order matters, as `focusedElement` follows `focusedField`: the old field's bindings must
  // be cleared before the id changes. A focus modifier around both fields gets false, then true,
  // and so ends true.
  setBindings(focusedElement(), false);
  focusedField = field;
  setBindings(focusedElement(), true);
  syncCaret();
  if (onFrame) onFrame();
}

void Host::syncCaret() {
  Element* field = focusedElement();
  if (!field || !field->env->enabled) {
    caretTimer.invalidate();
    caretField.reset();
    if (std::exchange(caretShown, false)) ++caretChanges;
    return;
  }
  std::string text = field->as<TextFieldNode>().text();
  // Same field and same text: the running blink keeps its rhythm.
  if (caretField == field->id && caretText == text) return;
  caretField = field->id;
  caretText = std::move(text);
  if (!std::exchange(caretShown, true)) ++caretChanges;
  caretTimer.invalidate();
  // The timer holds the host weakly, so a blinking insertion point does not keep it alive.
  caretTimer = RunLoop::main().scheduleTimer(seconds(TextFieldNode::kCaretBlink), true,
                                             RunLoopModes::common(), [weak = weak_from_this()] {
                                               if (auto self = weak.lock()) self->blinkCaret();
                                             });
}

void Host::blinkCaret() {
  caretShown = !caretShown;
  // `HostingView::render` adds this count to its version; without it a still tree would keep
  // showing the old insertion point.
  ++caretChanges;
  if (onFrame) onFrame();
}

void Host::typeText(std::string_view text) {
  Element* field = focusedElement();
  if (!field || !field->env->enabled) return;
  const auto& binding = field->as<TextFieldNode>().text;
  binding.set(binding() + std::string(text));
}

void Host::pressKey(Key key) {
  Element* field = focusedElement();
  // The handler for a command key: the focused field's innermost, else (the hosting view being
  // the key window's first responder) the first in the tree.
  auto handler = [&](NodeKind kind) -> Element* {
    // With a field focused only the field and its ancestors are searched, and there is no fallback
    // to the rest of the tree.
    if (field) {
      for (Element* a = field; a; a = a->parent)
        if (a->kind == kind) return a;
      return nullptr;
    }
    for (auto& e : tree->elements())
      if (e.kind == kind) return &e;
    return nullptr;
  };
  switch (key) {
    case Key::returnKey:
      if (Element* submit = handler(NodeKind::submit);
          submit && submit->env->enabled && (!field || field->env->enabled)) {
        auto action = submit->as<ActionNode>().action;
        action();
      }
      return;
    case Key::escape:
      if (Element* exit = handler(NodeKind::exitCommand)) {
        auto action = exit->as<ActionNode>().action;
        action();
      }
      return;
    // Only the editing keys go on to the code below, which needs an enabled focused field; the
    // command keys have returned.
    case Key::backspace:
    case Key::insertNewline:
      break;
  }
  if (!field || !field->env->enabled) return;
  const auto& binding = field->as<TextFieldNode>().text;
  if (key == Key::insertNewline) {
    binding.set(binding() + "\n");
    return;
  }
  std::string text = binding();
  // Backspace removes one character as the user sees it, with its marks, modifiers and joiners.
  text.erase(lastCharacterStart(text));
  binding.set(std::move(text));
}

}  // namespace platform::ui::detail
