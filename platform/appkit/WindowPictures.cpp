/*
 * Waits for a changed window to settle, then writes its pixels and its tree's dump as a numbered
 * pair of files. A report with a new change count starts a deadline timer, and once the tree is no
 * longer settling a check is posted to the main loop; whichever runs first with a settled tree, or
 * the deadline itself, takes the picture. State is kept by window number, and timers and checks
 * carry that number instead of a pointer, because the window may be gone when they run.
 */
#include "appkit/WindowPictures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "appkit/Window.h"
#include "appkit/WindowHostingView.h"
#include "appkit/WindowList.h"
#include "desktop/StateFile.h"
#include "io/DiagnosticLog.h"
#include "runloop/RunLoop.h"
#include "runloop/Timer.h"

namespace platform {
namespace {

constexpr const char* kSetting = "PLATFORM_WINDOW_PICTURES_DIR";
constexpr double kLongestWait = 0.5;  // seconds after a change while something keeps animating

// The folder the setting names, if any.
std::optional<std::filesystem::path> windowPicturesFolder() {
  const char* setting = std::getenv(kSetting);
  if (!setting || !*setting) return std::nullopt;
  return std::filesystem::path(setting);
}

// `pending` lasts from a new change until its picture is taken or given up; `checkPosted` keeps a
// second check from being queued while one waits.
struct Settling {
  std::uint64_t changesSeen = 0;
  bool pending = false;
  bool checkPosted = false;
  Timer deadline;
  std::optional<ui::Bitmap> lastPixels;
  std::string lastDump;
};

struct Pictures {
  std::map<int, Settling> windows;
  std::filesystem::path folder;  // the folder `next` was counted in
  int next = 0;
};

Pictures& pictures() {
  static Pictures p;
  return p;
}

// Null both for a window without a content view and for one whose content view is of another kind.
WindowHostingView* hostOf(const Window& window) {
  return dynamic_cast<WindowHostingView*>(window.contentView());
}

int highestNumberIn(const std::filesystem::path& folder) {
  int highest = 0;
  // With the error code, a folder that cannot be opened gives an empty walk instead of an
  // exception, so numbering then starts at 1.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".png") continue;
    const auto stem = entry.path().stem().string();
    if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos) continue;
    // At most eight digits, so `std::stoi` cannot overflow an int; longer names are passed over.
    if (stem.size() < 9) highest = std::max(highest, std::stoi(stem));
  }
  return highest;
}

std::string numbered(int number, const char* extension) {
  char name[32];
  // Pads to four digits and grows beyond them: 7 gives 0007, 12345 stays 12345.
  std::snprintf(name, sizeof name, "%04d%s", number, extension);
  return name;
}

bool sameAsBefore(const Settling& s, const ui::Bitmap& pixels, const std::string& dump) {
  if (!s.lastPixels || s.lastDump != dump) return false;
  const auto difference = ui::Bitmap::compare(*s.lastPixels, pixels, 0);
  return difference.sameSize && difference.meanDifference == 0;
}

void write(const std::filesystem::path& folder, const ui::Bitmap& pixels, const std::string& dump) {
  auto& p = pictures();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The folder is scanned on the first write and again when the setting names another one; in
  // between, the counter alone gives the numbers.
  if (p.folder != folder) {
    p.folder = folder;
    p.next = highestNumberIn(folder) + 1;
  }
  const int number = p.next++;
  // The picture appears whole, and only with its dump: a reader that sees NNNN.png finds its
  // dump beside it, and a picture that cannot be written leaves neither behind.
  const auto dumpPath = folder / numbered(number, ".txt");
  const auto picturePath = folder / numbered(number, ".png");
  const bool written = replaceStateFile(dumpPath, dump) &&
                       replaceStateFile(picturePath, [&](const std::filesystem::path& temporary) {
                         return pixels.writePng(temporary.string());
                       });
  if (written) return;
  std::filesystem::remove(dumpPath, error);
  DiagnosticLog("[platform] ")("window pictures: cannot write " + picturePath.string());
}

void capture(int number, bool deadlinePassed) {
  auto& windows = pictures().windows;
  // `windowGone` may have erased the entry after this check was posted.
  const auto found = windows.find(number);
  if (found == windows.end()) return;
  Settling& s = found->second;
  // Cleared ahead of the early returns below, so that a later report can post a new check.
  s.checkPosted = false;
  Window* window = visibleWindowNumbered(number);
  WindowHostingView* host = window ? hostOf(*window) : nullptr;
  const auto folder = windowPicturesFolder();
  if (!host || !folder) {
    s.pending = false;
    s.deadline.invalidate();
    return;
  }
  const auto& tree = host->hostingView();
  // Not settled yet: the next evaluation or frame reports again.
  if (!deadlinePassed && (tree.needsUpdate() || tree.isSettling())) return;
  // Cleared before drawing, so a window that cannot be drawn is not tried again until its next
  // change.
  s.pending = false;
  s.deadline.invalidate();
  std::optional<ui::Bitmap> rendered;
  try {
    rendered = tree.render();
  } catch (const std::invalid_argument& e) {
    // A screen of NaN, infinite or absurd size gives such a window: there is nothing to draw.
    DiagnosticLog("[platform] ")("window pictures: window " + std::to_string(number) +
                                 " not pictured: " + e.what());
    return;
  }
  auto pixels = std::move(*rendered);
  auto dump = tree.dump();
  if (sameAsBefore(s, pixels, dump)) return;
  write(*folder, pixels, dump);
  s.lastPixels = std::move(pixels);
  s.lastDump = std::move(dump);
}

}  // namespace

namespace detail {

void windowContentChanged(Window& window) {
  if (!windowPicturesFolder()) return;
  const WindowHostingView* host = hostOf(window);
  if (!host || !window.isVisible()) return;
  const int number = window.windowNumber();
  Settling& s = pictures().windows[number];
  const std::uint64_t changes = host->hostingView().changeCount() + window.appearanceChangeCount();
  if (changes != s.changesSeen) {
    s.changesSeen = changes;
    // A change that comes while one is pending does not restart the timer: with changes at 0 and
    // 0.3 seconds, the deadline still falls at 0.5.
    if (!s.pending) {
      s.pending = true;
      s.deadline =
          RunLoop::main().scheduleTimer(seconds(kLongestWait), false, RunLoopModes::common(),
                                        [number] { capture(number, true); });
    }
  }
  if (s.pending && !s.checkPosted && !host->hostingView().isSettling()) {
    s.checkPosted = true;
    RunLoop::main().post([number] { capture(number, false); });
  }
}

void windowGone(int windowNumber) {
  auto& windows = pictures().windows;
  const auto found = windows.find(windowNumber);
  if (found == windows.end()) return;
  // Stopped before the entry that holds the timer is erased; a check already posted finds no entry
  // and returns.
  found->second.deadline.invalidate();
  windows.erase(found);
}

}  // namespace detail
}  // namespace platform
