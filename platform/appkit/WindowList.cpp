/*
 * Keeps one registry of window pointers, with the key and main windows, and answers ordering,
 * lookup and pointer-routing questions from it. Ordering a window front stamps it from a rising
 * counter, and ordering it out sets the stamp back to 0, which the queries read as off screen. The
 * registry owns no window, so `windowDestroyed` has to run before a window's memory goes, or a
 * later query would follow a dangling pointer.
 */
#include "appkit/WindowList.h"

#include <algorithm>
#include <cstdint>

#include "runloop/Check.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

struct Entry {
  Window* window;
  std::uint64_t orderedFrontAt;  // 0 while not on screen
};

struct Registry {
  std::vector<Entry> windows;
  std::uint64_t orderings = 0;
  Window* key = nullptr;
  Window* main = nullptr;
};

Registry& registry() {
  PLATFORM_CHECK(RunLoop::main().isMainThread());
  static Registry r;
  return r;
}

// The result points into the vector, so it holds only until a window is next created or destroyed.
Entry* entryOf(Window& window) {
  auto& windows = registry().windows;
  const auto found = std::find_if(windows.begin(), windows.end(),
                                  [&](const Entry& e) { return e.window == &window; });
  return found == windows.end() ? nullptr : &*found;
}

}  // namespace

std::vector<Window*> orderedWindows() {
  std::vector<Entry> visible;
  for (const Entry& e : registry().windows)
    if (e.orderedFrontAt != 0) visible.push_back(e);
  // At one level, stamps 3 and 7 give 7 first; a window of a higher level precedes both even with
  // stamp 1.
  std::sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) {
    if (a.window->level != b.window->level) return a.window->level > b.window->level;
    return a.orderedFrontAt > b.orderedFrontAt;
  });
  std::vector<Window*> result;
  for (const Entry& e : visible) result.push_back(e.window);
  return result;
}

Window* keyWindow() {
  return registry().key;
}

Window* mainWindow() {
  return registry().main;
}

Window* visibleWindowNumbered(int number) {
  for (const Entry& e : registry().windows)
    if (e.orderedFrontAt != 0 && e.window->windowNumber() == number) return e.window;
  return nullptr;
}

Window* windowForPointer(Point onScreen) {
  for (Window* window : orderedWindows())
    if (!window->ignoresMouseEvents() && mouseInRect(onScreen, window->frame())) return window;
  return nullptr;
}

namespace detail {

void windowCreated(Window& window) {
  registry().windows.push_back(Entry{&window, 0});
}

void windowDestroyed(Window& window) {
  auto& r = registry();
  std::erase_if(r.windows, [&](const Entry& e) { return e.window == &window; });
  if (r.key == &window) r.key = nullptr;
  if (r.main == &window) r.main = nullptr;
}

void windowOrderedFront(Window& window) {
  // Incremented before use, so the first stamp is 1 and cannot be mistaken for the 0 of a hidden
  // window.
  if (Entry* e = entryOf(window)) e->orderedFrontAt = ++registry().orderings;
}

void windowOrderedOut(Window& window) {
  if (Entry* e = entryOf(window)) e->orderedFrontAt = 0;
}

void setKeyWindow(Window* window) {
  registry().key = window;
}

void setMainWindow(Window* window) {
  registry().main = window;
}

void displaysChanged() {
  // By index: a content view told of a new scale may make or close windows meanwhile.
  for (std::size_t i = 0; i < registry().windows.size(); ++i)
    registry().windows[i].window->updateBackingScale();
}

}  // namespace detail
}  // namespace platform
