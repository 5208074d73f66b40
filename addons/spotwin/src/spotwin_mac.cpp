// spotwin: which window lies under a screen point, a window's bounds and the parts of it that
// other windows cover, for the host's JavaScript. Callers speak in points of the screen frames
// flipped about the main screen's top edge; the window list speaks in the window server's
// space. Every call snapshots the screens and the window list afresh and keeps nothing, apart
// from the debug switch and the time of the last debug pulse.
//
// The window-list core comes first and knows nothing of JavaScript; the Node-API face follows
// (the benchmark compiles the core alone, with SPOTWIN_CORE_ONLY defined). Everything runs on
// the calling JavaScript thread.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/Screens.h"
#include "windowserver/WindowServer.h"

#ifndef SPOTWIN_CORE_ONLY
#include <napi.h>
#endif

namespace {

using platform::Point;
using platform::PropertyValue;
using platform::Rect;
namespace ws = platform::windowserver;

// ---------------------------------------------------------------------------------------------
// Display list and coordinate mapping

struct DisplayInfo {
  Rect frameTopLeft;     // the frame flipped about `originTopY`: y grows downward
  Rect frameBottomLeft;  // the frame as the framework reports it
  Rect boundsPx;         // the display's bounds in the window server's space
  double scale;          // the one factor the conversions use
  double backingScale;   // kept for the diagnostics
  double boundsScale;    // kept for the diagnostics
  double originTopY;     // the main screen's top edge in the framework's space
};

using DisplayList = std::vector<DisplayInfo>;

// NaN fails the first test and infinity the second. Scales must pass this because RectToPoints
// divides by them.
bool IsPositiveFinite(double value) {
  return value > 0 && std::isfinite(value);
}

DisplayList BuildDisplayInfoList() {
  // One reading of the screens serves the whole list: the window server's answers below come
  // from it, so a list of many screens reads the description once, never once per screen.
  const auto configuration = platform::currentScreenConfiguration();
  const auto& screens = configuration.screens;
  DisplayList list;
  if (screens.empty()) return list;

  const ws::DisplayId mainDisplay = ws::mainDisplayId(configuration);
  double maxTop = -1e12;
  double mainTop = -1e12;
  bool mainFound = false;
  for (const auto& screen : screens) {
    const double top = screen.frame.origin.y + screen.frame.size.height;
    maxTop = std::max(maxTop, top);
    if (screen.screenNumber == mainDisplay) {
      mainTop = top;
      mainFound = true;
    }
  }
  if (!mainFound) mainTop = maxTop;

  for (const auto& screen : screens) {
    if (!screen.screenNumber) continue;
    DisplayInfo info;
    info.boundsPx = ws::displayBounds(*screen.screenNumber, configuration);
    const Rect& frame = screen.frame;
    info.backingScale = IsPositiveFinite(screen.backingScale) ? screen.backingScale : 1;
    info.boundsScale = info.backingScale;
    if (frame.size.width > 0 && frame.size.height > 0) {
      const double rw = info.boundsPx.size.width / frame.size.width;
      const double rh = info.boundsPx.size.height / frame.size.height;
      if (IsPositiveFinite(rw) && IsPositiveFinite(rh)) info.boundsScale = (rw + rh) * 0.5;
    }
    info.scale = IsPositiveFinite(info.boundsScale) ? info.boundsScale : 1;
    info.frameTopLeft = Rect(frame.origin.x, mainTop - (frame.origin.y + frame.size.height),
                             frame.size.width, frame.size.height);
    info.frameBottomLeft = frame;
    info.originTopY = mainTop;
    list.push_back(info);
  }
  return list;
}

// Edges count as inside.
bool ContainsInclusive(const Rect& r, Point p) {
  return p.x >= r.origin.x && p.y >= r.origin.y && p.x <= r.origin.x + r.size.width &&
         p.y <= r.origin.y + r.size.height;
}

// Answers the first display whose flipped frame holds the point, otherwise the one whose centre is
// nearest, so a point in a gap between screens still gets a display. The pointer refers into
// `list`, which must outlive it.
const DisplayInfo* PickDisplayForPoint(const DisplayList& list, double x, double y) {
  if (list.empty()) return nullptr;
  for (const auto& display : list) {
    // Edges count as inside, so a point on an edge shared by two screens belongs to the one listed
    // first.
    if (ContainsInclusive(display.frameTopLeft, {x, y})) return &display;
  }
  const DisplayInfo* best = &list.front();
  double bestDistance = 1e30;
  for (const auto& display : list) {
    const Rect& f = display.frameTopLeft;
    const double dx = x - (f.origin.x + f.size.width * 0.5);
    const double dy = y - (f.origin.y + f.size.height * 0.5);
    // The squared distance orders the displays just as the distance would, without a square root.
    const double distance = dx * dx + dy * dy;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &display;
    }
  }
  return best;
}

Point PointToPixels(const DisplayInfo* display, double x, double y) {
  if (!display) return {x, y};
  const double s = display->scale;
  // The offset within the frame is scaled and then placed at the display's own origin: with scale
  // 2, a frame starting at x = 1512 and bounds starting at 3024, x = 1612 becomes 2 * 100 + 3024 =
  // 3224.
  return {s * (x - display->frameBottomLeft.origin.x) + display->boundsPx.origin.x,
          s * ((display->originTopY - y) - display->frameBottomLeft.origin.y) +
              display->boundsPx.origin.y};
}

// The overlap of two rectangles; nothing when they do not overlap.
std::optional<Rect> Intersection(const Rect& a, const Rect& b) {
  if (!a.intersects(b)) return std::nullopt;
  return a.intersection(b);
}

// Picks the display that shares the largest area with the rectangle, comparing in the window
// server's space. The first display is the answer when none overlaps it, and null only when the
// list is empty. The pointer refers into `list`.
const DisplayInfo* PickDisplayForPixelRect(const DisplayList& list, const Rect& rect) {
  if (list.empty()) return nullptr;
  const DisplayInfo* candidate = &list.front();
  double bestArea = -1;
  for (const auto& display : list) {
    const auto overlap = Intersection(rect, display.boundsPx);
    // Written as a negated comparison so that a NaN side is turned away together with an empty
    // one.
    if (!overlap || !(overlap->size.width > 0) || !(overlap->size.height > 0)) continue;
    const double area = overlap->size.width * overlap->size.height;
    // With displays meeting at x = 1512, a window 300 wide at x = 1400 has 112 of its width on the
    // left one and 188 on the right one, so the right one is taken. On a tie the earlier display
    // stays.
    if (area > bestArea) {
      bestArea = area;
      candidate = &display;
    }
  }
  return candidate;
}

Rect RectToPoints(const DisplayInfo& display, const Rect& rect) {
  const double s = display.scale;
  // Undoes the horizontal step of PointToPixels: with scale 2, bounds starting at 3024 and a frame
  // starting at 1512, x = 3224 becomes 200 / 2 + 1512 = 1612.
  const double x =
      (rect.origin.x - display.boundsPx.origin.x) / s + display.frameBottomLeft.origin.x;
  const double width = rect.size.width / s;
  const double height = rect.size.height / s;
  const double y = display.originTopY - (height + ((rect.origin.y - display.boundsPx.origin.y) / s +
                                                   display.frameBottomLeft.origin.y));
  return Rect(x, y, width, height);
}

// A window-server rectangle in the caller's space, through the display it overlaps most.
struct ConvertedRect {
  const DisplayInfo* display;  // none with an empty display list
  Rect rect;                   // unchanged with an empty display list
};

// The whole rectangle goes through one display's scale and origin, even when it spans several. The
// display pointer in the result refers into `list`, so the list must outlive it.
ConvertedRect ConvertThroughBestDisplay(const DisplayList& list, const Rect& raw) {
  const DisplayInfo* display = PickDisplayForPixelRect(list, raw);
  return {display, display ? RectToPoints(*display, raw) : raw};
}

// The point is taken to the window server's space once, so that a scan can compare it with the raw
// bounds instead of converting each window.
Point HitPoint(const DisplayList& list, double x, double y) {
  if (list.empty()) return {x, y};
  return PointToPixels(PickDisplayForPoint(list, x, y), x, y);
}

// ---------------------------------------------------------------------------------------------
// Window-list entries

struct HitCandidate {
  std::int32_t pid = 0;
  // "mac:" and the window number, a form that ParseMacWindowId reads back.
  std::string windowId;
  // Empty when the window list gives none; SetIdentity then leaves the property out. The same goes
  // for the title.
  std::string ownerName;
  std::string title;
  // Raw, in the window server's space; converted only for output.
  Rect bounds;
};

constexpr std::uint32_t kOnScreenWindows =
    ws::kListOptionOnScreenOnly | ws::kListExcludeDesktopElements;
// Exclusive: a window whose alpha is exactly this is passed over.
constexpr double kMinimumAlpha = 0.01;
constexpr double kHitMinimumSide = 32;
constexpr double kListedMinimumSide = 16;  // debug dump and occluders
// How far outside a window the point may lie and still count as near, on each side.
constexpr double kNearMargin = 64;
// Once the dump holds this many windows, it takes only those that contain the point or are near
// it.
constexpr std::size_t kDumpListedBeforeOnlyNear = 12;
// Windows near the point are logged past this limit too.
constexpr int kScanLinesPerCall = 8;
constexpr double kDebugPulseSeconds = 0.5;

// Entries that are not dictionaries give null, which the scans skip.
const PropertyValue* Entry(const PropertyValue& info) {
  return info.dictionaryValue() ? &info : nullptr;
}

std::optional<std::int32_t> ReadInt32(const PropertyValue& info, std::string_view key) {
  const auto* value = info.valueForKey(key);
  return value ? value->int32Value() : std::nullopt;
}

std::optional<std::int64_t> ReadInt64(const PropertyValue& info, std::string_view key) {
  const auto* value = info.valueForKey(key);
  return value ? value->int64Value() : std::nullopt;
}

double ReadAlpha(const PropertyValue& info) {
  const auto* value = info.valueForKey(ws::kCGWindowAlpha);
  // A window listed without a usable alpha counts as opaque, so it stays in the scans.
  return (value ? value->doubleValue() : std::nullopt).value_or(1.0);
}

std::optional<Rect> ReadBounds(const PropertyValue& info) {
  const auto* value = info.valueForKey(ws::kCGWindowBounds);
  return value ? ws::rectFromDictionary(*value) : std::nullopt;
}

std::string CFStringToUtf8(const PropertyValue* string) {
  // An absent value and one that is not a string both end up as empty text.
  const std::string* text = string ? string->stringValue() : nullptr;
  return text ? *text : std::string();
}

// Both sides must reach the limit: a 300 × 20 strip is too small for the hit test's 32 but large
// enough for the 16 of the dump and the occluders.
bool AtLeast(const Rect& bounds, double side) {
  return bounds.size.width >= side && bounds.size.height >= side;
}

HitCandidate MakeCandidate(std::int32_t pid, std::int64_t number, const PropertyValue& info,
                           const Rect& bounds) {
  return HitCandidate{pid, "mac:" + std::to_string(number),
                      CFStringToUtf8(info.valueForKey(ws::kCGWindowOwnerName)),
                      CFStringToUtf8(info.valueForKey(ws::kCGWindowName)), bounds};
}

// Process ids the caller wants ignored, sorted for lookup.
class PidSet {
 public:
  // Replaces the earlier contents. The sorting is what `contains` relies on, since binary search
  // needs ordered ids; duplicates do no harm.
  void assign(std::vector<std::int32_t> pids) {
    std::sort(pids.begin(), pids.end());
    pids_ = std::move(pids);
  }
  bool contains(std::int32_t pid) const {
    return std::binary_search(pids_.begin(), pids_.end(), pid);
  }

 private:
  std::vector<std::int32_t> pids_;
};

// ---------------------------------------------------------------------------------------------
// Diagnostics on standard error

bool DebugEnabled() {
  // -1 means not read yet. The environment is read on the first call only, so changing the
  // variable later has no effect.
  static int cached = -1;
  if (cached == -1) {
    const char* value = std::getenv("VELLORA_DESKTOP_ATTACH_NATIVE_DEBUG");
    const char first = value ? value[0] : '\0';
    // Only the first character counts: "1", "true" and "Yes" turn the output on, while "0", "on"
    // and an empty value leave it off.
    cached = (first == '1' || first == 'T' || first == 't' || first == 'Y' || first == 'y') ? 1 : 0;
    if (cached == 1) {
      std::fputs("[spotwin] debug enabled\n", stderr);
      std::fflush(stderr);
    }
  }
  return cached == 1;
}

// Whether a pulse is due now; if so, it counts as given.
bool ShouldDebugPulse(double now) {
  static double last = 0;
  // Asked at 10.0, 10.3 and 10.5 seconds, it answers yes, no, yes: a refused pulse does not move
  // `last`, so the wait is measured from the last one given.
  if (now - last < kDebugPulseSeconds) return false;
  last = now;
  return true;
}

double SteadySeconds() {
  // The steady clock does not jump when the wall clock is set, so pulses are neither held back nor
  // bunched by such a change.
  const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<double>(
             std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count()) /
         1e9;
}

void DebugLogDisplays(const DisplayList& list) {
  // The environment switch alone decides here; the `debug` option of a single call does not open
  // this output.
  if (!DebugEnabled()) return;
  std::fprintf(stderr, "[spotwin] displays=%zu\n", list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DisplayInfo& d = list[i];
    std::fprintf(stderr,
                 "[spotwin] display[%zu] frameTopLeft=(%.2f,%.2f,%.2f,%.2f) "
                 "frameBottomLeft=(%.2f,%.2f,%.2f,%.2f) boundsPx=(%.2f,%.2f,%.2f,%.2f) "
                 "scale=%.2f backingScale=%.2f boundsScale=%.2f originTopY=%.2f\n",
                 i, d.frameTopLeft.origin.x, d.frameTopLeft.origin.y, d.frameTopLeft.size.width,
                 d.frameTopLeft.size.height, d.frameBottomLeft.origin.x, d.frameBottomLeft.origin.y,
                 d.frameBottomLeft.size.width, d.frameBottomLeft.size.height, d.boundsPx.origin.x,
                 d.boundsPx.origin.y, d.boundsPx.size.width, d.boundsPx.size.height, d.scale,
                 d.backingScale, d.boundsScale, d.originTopY);
  }
  std::fflush(stderr);
}

void DebugLogBounds(const char* tag, const HitCandidate& candidate, std::int32_t layer,
                    double alpha, const Rect& raw, const DisplayInfo* display,
                    const Rect& converted, double hitX, double hitY, double dipX, double dipY,
                    bool excluded) {
  // As with the displays, only the environment switch opens this output.
  if (!DebugEnabled()) return;
  std::fprintf(stderr,
               "[spotwin] %s windowId=%s pid=%d layer=%d alpha=%.3f excluded=%d "
               "dip=(%.2f,%.2f) hitPx=(%.2f,%.2f) rawBounds=(%.2f,%.2f,%.2f,%.2f) "
               "convBounds=(%.2f,%.2f,%.2f,%.2f) scale=%.2f\n",
               tag, candidate.windowId.c_str(), candidate.pid, layer, alpha, excluded ? 1 : 0, dipX,
               dipY, hitX, hitY, raw.origin.x, raw.origin.y, raw.size.width, raw.size.height,
               converted.origin.x, converted.origin.y, converted.size.width, converted.size.height,
               display ? display->scale : 1.0);
  std::fflush(stderr);
}

// ---------------------------------------------------------------------------------------------
// Scans of the window list

// The first containing window of layer 0 and the first containing window of any other layer.
struct HitScan {
  std::optional<HitCandidate> layerZero;
  std::optional<HitCandidate> otherLayer;
};

// Goes through the windows in list order, which for on-screen windows is front to back, and keeps
// the first one containing the point in each of two slots. Containment is tested on raw bounds
// against `hitPx`; `dip` is only passed on to the log. Windows that are excluded, nearly
// transparent, too small, or lack a process id, bounds or number are skipped.
HitScan ScanForHit(const ws::WindowInfoList& windows, const DisplayList& displays, Point dip,
                   Point hitPx, const PidSet& excluded, bool debug) {
  HitScan scan;
  int scanLines = 0;
  for (const auto& item : windows) {
    const PropertyValue* info = Entry(item);
    const auto pid = info ? ReadInt32(*info, ws::kCGWindowOwnerPID) : std::nullopt;
    if (!pid || excluded.contains(*pid)) continue;
    // A window listed without a layer counts as an ordinary one, in layer 0.
    const std::int32_t layer = ReadInt32(*info, ws::kCGWindowLayer).value_or(0);
    const double alpha = ReadAlpha(*info);
    // Negated so that a NaN alpha is skipped as well.
    if (!(alpha > kMinimumAlpha)) continue;
    const auto bounds = ReadBounds(*info);
    if (!bounds || !AtLeast(*bounds, kHitMinimumSide)) continue;
    const bool contains = ContainsInclusive(*bounds, hitPx);
    // A negative inset grows the rectangle: a window from x = 100 to 400 is near for x from 36 to
    // 464. A window that contains the point is therefore near too.
    const bool near = ContainsInclusive(bounds->insetBy(-kNearMargin, -kNearMargin), hitPx);
    const auto number = ReadInt64(*info, ws::kCGWindowNumber);
    // Without a number no window id can be made for the caller.
    if (!number) continue;
    // Only a window that is logged or kept needs its candidate and converted bounds.
    if (!debug && !contains) continue;

    HitCandidate candidate = MakeCandidate(*pid, *number, *info, *bounds);
    const auto converted = ConvertThroughBestDisplay(displays, *bounds);
    const auto log = [&](const char* tag) {
      DebugLogBounds(tag, candidate, layer, alpha, *bounds, converted.display, converted.rect,
                     hitPx.x, hitPx.y, dip.x, dip.y, false);
    };
    // The first eight windows are logged wherever they lie, and after them only those near the
    // point, which keeps a long window list from flooding the output.
    if (debug && (scanLines < kScanLinesPerCall || near)) {
      log(near ? "HitScanNear" : "HitScan");
      ++scanLines;
    }
    if (contains) {
      // Layers are kept apart so that an ordinary window can win over a floating one: with a layer
      // 3 palette in front of a layer 0 document, both under the point, the caller picks the
      // document.
      auto& slot = layer == 0 ? scan.layerZero : scan.otherLayer;
      // Only an empty slot is filled, so the frontmost window of its kind stays. The candidate is
      // copied, not moved, because the log line below still reads it.
      if (!slot) slot = candidate;
      if (debug) log("HitCandidate");
    }
  }
  return scan;
}

// One window of the debug dump.
struct DumpWindow {
  HitCandidate candidate;
  std::int32_t layer;
  double alpha;
  bool excluded;
  bool contains;
  bool near;
  ConvertedRect converted;
};

// Reports what the hit test sees and also what it leaves out: excluded and transparent windows are
// listed with their flags and alpha, and the size limit is the lower one. The display pointers in
// the result refer into `displays`, which must outlive it.
std::vector<DumpWindow> ListDumpWindows(const ws::WindowInfoList& windows,
                                        const DisplayList& displays, Point hitPx,
                                        const PidSet& excluded) {
  std::vector<DumpWindow> listed;
  for (const auto& item : windows) {
    const PropertyValue* info = Entry(item);
    const auto pid = info ? ReadInt32(*info, ws::kCGWindowOwnerPID) : std::nullopt;
    if (!pid) continue;
    const std::int32_t layer = ReadInt32(*info, ws::kCGWindowLayer).value_or(0);
    const double alpha = ReadAlpha(*info);
    const auto bounds = ReadBounds(*info);
    if (!bounds || !AtLeast(*bounds, kListedMinimumSide)) continue;
    const bool contains = ContainsInclusive(*bounds, hitPx);
    const bool near = ContainsInclusive(bounds->insetBy(-kNearMargin, -kNearMargin), hitPx);
    // The first twelve windows are taken wherever they lie; a thirteenth must contain the point or
    // be near it.
    if (!contains && !near && listed.size() >= kDumpListedBeforeOnlyNear) continue;
    const auto number = ReadInt64(*info, ws::kCGWindowNumber);
    if (!number) continue;
    listed.push_back(DumpWindow{MakeCandidate(*pid, *number, *info, *bounds), layer, alpha,
                                excluded.contains(*pid), contains, near,
                                ConvertThroughBestDisplay(displays, *bounds)});
  }
  return listed;
}

// A candidate for the diagnostics of the window functions: only the id the caller passed.
HitCandidate NamedOnly(const std::string& windowIdText) {
  HitCandidate candidate;
  candidate.windowId = windowIdText;
  return candidate;
}

// The parts of `target` that windows in front of it cover, front to back; nothing when the
// window list does not hold the target.
std::optional<std::vector<Rect>> FindOccluders(const ws::WindowInfoList& windows,
                                               const DisplayList& displays, std::int64_t target,
                                               const Rect& targetBounds, const PidSet& excluded,
                                               const std::string& windowIdText) {
  std::vector<Rect> occluders;
  for (const auto& item : windows) {
    const PropertyValue* info = Entry(item);
    const auto number = info ? ReadInt64(*info, ws::kCGWindowNumber) : std::nullopt;
    if (!number) continue;
    // Tested before the filters below, so a target that is itself excluded, transparent or in
    // another layer still ends the walk. An empty result means that nothing counted as covering
    // it.
    if (*number == target) return occluders;
    const auto pid = ReadInt32(*info, ws::kCGWindowOwnerPID);
    if (!pid || excluded.contains(*pid)) continue;
    // Only layer 0 windows count as covering; menus, palettes and others in different layers are
    // ignored.
    if (ReadInt32(*info, ws::kCGWindowLayer).value_or(0) != 0) continue;
    if (!(ReadAlpha(*info) > kMinimumAlpha)) continue;
    const auto bounds = ReadBounds(*info);
    if (!bounds || !AtLeast(*bounds, kListedMinimumSide)) continue;
    // Cut in the window server's space, before conversion: a target at (0, 0) of 300 × 200 and a
    // window of the same size at (200, 100) give the part (200, 100) of 100 × 100.
    const auto overlap = Intersection(*bounds, targetBounds);
    if (!overlap || !(overlap->size.width > 0) || !(overlap->size.height > 0)) continue;
    // The display is chosen by the covered part itself, which on a target spanning two screens may
    // be a different one from the target's.
    const auto converted = ConvertThroughBestDisplay(displays, *overlap);
    DebugLogBounds("GetOccluder", NamedOnly(windowIdText), 0, 1.0, *overlap, converted.display,
                   converted.rect, 0, 0, 0, 0, false);
    occluders.push_back(converted.rect);
  }
  return std::nullopt;
}

// "mac:<number>" or a bare number, read as strtoll reads it.
bool ParseMacWindowId(const std::string& text, std::int64_t& out) {
  const char* digits = text.c_str();
  // "mac:1042" and "1042" both give 1042.
  if (text.compare(0, 4, "mac:") == 0) digits += 4;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good id.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(digits, &end, 10);
  // No digits at all, as in "mac:" or an empty text, leaves `end` at the start. `out` is untouched
  // on failure.
  if (end == digits || errno == ERANGE) return false;
  out = value;
  return true;
}

// The window server's 32-bit number for a parsed id. An id outside that range names no window,
// and truncating it would name another one.
std::optional<ws::WindowId> WindowNumberForQuery(std::int64_t id) {
  // For example, 4294967301 cut to 32 bits would be window 5.
  if (id < 0 || id > std::numeric_limits<ws::WindowId>::max()) return std::nullopt;
  return static_cast<ws::WindowId>(id);
}

// The bounds of the first entry the window server lists for one window.
std::optional<Rect> SingleWindowBounds(ws::WindowId window) {
  const auto list = ws::copyWindowInfo(ws::kListOptionIncludingWindow, window);
  // No list and an empty list both mean that there is no such window to measure.
  if (!list || list->empty()) return std::nullopt;
  const PropertyValue* info = Entry(list->front());
  return info ? ReadBounds(*info) : std::nullopt;
}

}  // namespace

#ifndef SPOTWIN_CORE_ONLY
// ---------------------------------------------------------------------------------------------
// The Node-API face

namespace {

constexpr const char* kPointSignature =
    "Expected (x: number, y: number, options?: { excludePids?: number[] })";
constexpr const char* kWindowSignature = "Expected (windowId: string)";
constexpr const char* kOccludersSignature =
    "Expected (windowId: string, options?: { excludePids?: number[] })";

// Runs `body` so that whatever it throws reaches JavaScript as an exception and nothing unwinds
// into the host.
template <typename Body>
napi_value Guarded(napi_env env, Body&& body) noexcept {
  try {
    try {
      return body();
    } catch (const Napi::Error& e) {
      e.ThrowAsJavaScriptException();
    } catch (const std::exception& e) {
      Napi::Error::New(env, e.what()).ThrowAsJavaScriptException();
    } catch (...) {
      Napi::Error::New(env, "spotwin: unexpected native failure").ThrowAsJavaScriptException();
    }
  } catch (...) {
    // Not even the error could be raised; the call ends without a value.
  }
  // JavaScript does not see this null while an exception is pending.
  return nullptr;
}

// The function is a template argument, so each one gets its own plain callback and no data pointer
// has to be passed through the engine.
template <Napi::Value (*Function)(const Napi::CallbackInfo&)>
napi_value Invoke(napi_env env, napi_callback_info info) noexcept {
  return Guarded(env, [&] { return napi_value(Function(Napi::CallbackInfo(env, info))); });
}

Napi::Value MakePointObj(Napi::Env env, Point p) {
  Napi::Object o = Napi::Object::New(env);
  o.Set("x", p.x);
  o.Set("y", p.y);
  return o;
}

Napi::Value MakeRectObj(Napi::Env env, const Rect& r) {
  Napi::Object o = Napi::Object::New(env);
  o.Set("x", r.origin.x);
  o.Set("y", r.origin.y);
  o.Set("width", r.size.width);
  o.Set("height", r.size.height);
  return o;
}

void SetIdentity(Napi::Object& o, const HitCandidate& candidate) {
  o.Set("windowId", candidate.windowId);
  o.Set("ownerPid", candidate.pid);
  // Unknown names are left out rather than set to "", so JavaScript reads them as undefined.
  if (!candidate.ownerName.empty()) o.Set("ownerName", candidate.ownerName);
  if (!candidate.title.empty()) o.Set("title", candidate.title);
}

Napi::Object MakeHitObject(Napi::Env env, const HitCandidate& candidate, const DisplayList& list) {
  Napi::Object o = Napi::Object::New(env);
  SetIdentity(o, candidate);
  o.Set("bounds", MakeRectObj(env, ConvertThroughBestDisplay(list, candidate.bounds).rect));
  return o;
}

Napi::Object MakeDebugWindowObj(Napi::Env env, const DumpWindow& w) {
  Napi::Object o = Napi::Object::New(env);
  SetIdentity(o, w.candidate);
  o.Set("layer", w.layer);
  o.Set("alpha", w.alpha);
  o.Set("excluded", w.excluded);
  o.Set("contains", w.contains);
  o.Set("near", w.near);
  o.Set("rawBounds", MakeRectObj(env, w.candidate.bounds));
  o.Set("convertedBounds", MakeRectObj(env, w.converted.rect));
  // With an empty display list the three display properties are absent.
  if (const DisplayInfo* d = w.converted.display) {
    o.Set("displayScale", d->scale);
    o.Set("displayFrameTopLeft", MakeRectObj(env, d->frameTopLeft));
    o.Set("displayBoundsPx", MakeRectObj(env, d->boundsPx));
  }
  return o;
}

Napi::Object MakeDisplayObj(Napi::Env env, const DisplayInfo& d) {
  Napi::Object o = Napi::Object::New(env);
  o.Set("frameTopLeft", MakeRectObj(env, d.frameTopLeft));
  o.Set("frameBottomLeft", MakeRectObj(env, d.frameBottomLeft));
  o.Set("boundsPx", MakeRectObj(env, d.boundsPx));
  o.Set("scale", d.scale);
  o.Set("originTopY", d.originTopY);
  return o;
}

// The elements an array really holds, by index. A sparse array may claim a length of four
// billion; walking its own keys rather than every index keeps the work to what is there.
std::vector<Napi::Value> OwnElements(const Napi::Array& array) {
  napi_env env = array.Env();
  napi_value keys;
  const napi_status status = napi_get_all_property_names(
      env, array, napi_key_own_only, napi_key_skip_symbols, napi_key_keep_numbers, &keys);
  // Takes up the exception or error the engine left behind, which Guarded then passes to
  // JavaScript.
  if (status != napi_ok) throw Napi::Error::New(env);
  const Napi::Array keyList(env, keys);
  std::vector<Napi::Value> elements;
  elements.reserve(keyList.Length());
  for (std::uint32_t i = 0; i < keyList.Length(); ++i) {
    const Napi::Value key = keyList.Get(i);
    // With napi_key_keep_numbers the indices arrive as numbers, while "length" and other named
    // properties arrive as strings and are dropped. An array with elements at 0 and 7 gives two
    // values whatever its length says.
    if (key.IsNumber()) elements.push_back(array.Get(key));
  }
  return elements;
}

// Lenient about its input: options that are not an object, a missing or non-array excludePids, and
// elements that are not finite numbers exclude nothing and raise no error. Fractions are rounded,
// so 503.4 excludes process 503.
std::vector<std::int32_t> ParseExcludePids(const Napi::Value& options) {
  std::vector<std::int32_t> pids;
  if (!options.IsObject()) return pids;
  const Napi::Value list = options.As<Napi::Object>().Get("excludePids");
  if (!list.IsArray()) return pids;
  for (const Napi::Value& element : OwnElements(list.As<Napi::Array>())) {
    if (!element.IsNumber()) continue;
    const double value = element.As<Napi::Number>().DoubleValue();
    if (!std::isfinite(value)) continue;
    const double rounded = std::round(value);
    // A pid outside 32 bits names no process; narrowing it would exclude an unrelated one.
    if (rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max()) {
      continue;
    }
    // The range test has to come first, because converting a double that does not fit is undefined
    // behaviour.
    pids.push_back(static_cast<std::int32_t>(rounded));
  }
  return pids;
}

bool ParseDebugFlag(const Napi::Value& options) {
  if (!options.IsObject()) return false;
  const Napi::Value flag = options.As<Napi::Object>().Get("debug");
  // Only the boolean true counts; 1 or "true" leave the flag off.
  return flag.IsBoolean() && flag.As<Napi::Boolean>().Value();
}

// The point the first two arguments give; nothing after throwing the TypeError, or for a
// coordinate that is not finite.
std::optional<Point> ReadPointArguments(const Napi::CallbackInfo& info) {
  if (info.Length() < 2 || !info[0].IsNumber() || !info[1].IsNumber()) {
    Napi::TypeError::New(info.Env(), kPointSignature).ThrowAsJavaScriptException();
    return std::nullopt;
  }
  const double x = info[0].As<Napi::Number>().DoubleValue();
  const double y = info[1].As<Napi::Number>().DoubleValue();
  // NaN and infinities are numbers to JavaScript, so they raise no TypeError; the call answers
  // null for them.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return Point{x, y};
}

struct WindowIdArgument {
  std::string text;  // as the caller passed it
  std::int64_t id;   // the window number it names
};

// The window id the first argument names; nothing after throwing the TypeError, or for text
// that names no window.
std::optional<WindowIdArgument> ReadWindowIdArgument(const Napi::CallbackInfo& info,
                                                     const char* signature) {
  if (info.Length() < 1 || !info[0].IsString()) {
    Napi::TypeError::New(info.Env(), signature).ThrowAsJavaScriptException();
    return std::nullopt;
  }
  WindowIdArgument argument{info[0].As<Napi::String>().Utf8Value(), 0};
  if (!ParseMacWindowId(argument.text, argument.id)) return std::nullopt;
  return argument;
}

// Takes the point to the window server's space, scans the on-screen windows, and answers the
// frontmost layer 0 window under it, or else the frontmost of the other layers. Null means that
// nothing was hit, the coordinates were not finite or no window list could be had.
Napi::Value HitTestWindowAtPoint(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  const auto point = ReadPointArguments(info);
  // Null serves both cases: after a TypeError the pending exception is what JavaScript sees.
  if (!point) return env.Null();
  const auto [x, y] = *point;

  bool debug = DebugEnabled();
  PidSet excluded;
  if (info.Length() > 2) {
    excluded.assign(ParseExcludePids(info[2]));
    // The option matters only while the environment switch is off, and it cannot turn debugging
    // off.
    if (!DebugEnabled()) debug = ParseDebugFlag(info[2]);
  }

  const DisplayList displays = BuildDisplayInfoList();
  const Point dip = *point;
  const Point hitPx = HitPoint(displays, x, y);
  // Only this header and the display list are held to one pulse per half second; the scan's own
  // lines are not.
  if (debug && ShouldDebugPulse(SteadySeconds())) {
    std::fprintf(stderr, "[spotwin] HitTest dip=(%.2f,%.2f) hitPx=(%.2f,%.2f)\n", x, y, hitPx.x,
                 hitPx.y);
    DebugLogDisplays(displays);
    std::fflush(stderr);
  }

  const auto windows = ws::copyWindowInfo(kOnScreenWindows, ws::kNullWindowId);
  if (!windows) return env.Null();
  const HitScan scan = ScanForHit(*windows, displays, dip, hitPx, excluded, debug);
  const bool layerZero = scan.layerZero.has_value();
  const auto& chosen = layerZero ? scan.layerZero : scan.otherLayer;
  if (!chosen) return env.Null();

  const auto converted = ConvertThroughBestDisplay(displays, chosen->bounds);
  if (debug) {
    // A candidate carries neither its layer nor its alpha, so the line shows -1 for any layer
    // other than 0 and 1.0 for the alpha.
    DebugLogBounds("HitChosen", *chosen, layerZero ? 0 : -1, 1.0, chosen->bounds, converted.display,
                   converted.rect, hitPx.x, hitPx.y, x, y, false);
  }
  Napi::Object hit = MakeHitObject(env, *chosen, displays);
  // The record repeats the steps of the conversion, so a caller can check how the raw bounds
  // became the reported ones.
  if (debug) {
    Napi::Object record = Napi::Object::New(env);
    record.Set("dip", MakePointObj(env, dip));
    record.Set("hitPx", MakePointObj(env, hitPx));
    record.Set("rawBounds", MakeRectObj(env, chosen->bounds));
    record.Set("convertedBounds", MakeRectObj(env, converted.rect));
    record.Set("scale", converted.display ? converted.display->scale : 1.0);
    if (converted.display) {
      record.Set("displayFrameTopLeft", MakeRectObj(env, converted.display->frameTopLeft));
      record.Set("displayBoundsPx", MakeRectObj(env, converted.display->boundsPx));
    }
    hit.Set("debug", record);
  }
  return hit;
}

// Returns the inputs of a hit test as data instead of a decision: the converted point, the
// displays and the listed windows with their flags. It needs no debug switch.
Napi::Value DebugHitTestWindowAtPoint(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  const auto point = ReadPointArguments(info);
  if (!point) return env.Null();
  PidSet excluded;
  if (info.Length() > 2) excluded.assign(ParseExcludePids(info[2]));

  const DisplayList displays = BuildDisplayInfoList();
  const Point hitPx = HitPoint(displays, point->x, point->y);
  const auto windows = ws::copyWindowInfo(kOnScreenWindows, ws::kNullWindowId);
  if (!windows) return env.Null();

  Napi::Object dump = Napi::Object::New(env);
  dump.Set("dip", MakePointObj(env, *point));
  dump.Set("hitPx", MakePointObj(env, hitPx));
  Napi::Array displayObjs = Napi::Array::New(env, displays.size());
  for (std::uint32_t i = 0; i < displays.size(); ++i) {
    displayObjs.Set(i, MakeDisplayObj(env, displays[i]));
  }
  dump.Set("displays", displayObjs);
  const auto listed = ListDumpWindows(*windows, displays, hitPx, excluded);
  Napi::Array windowObjs = Napi::Array::New(env, listed.size());
  for (std::uint32_t i = 0; i < listed.size(); ++i) {
    windowObjs.Set(i, MakeDebugWindowObj(env, listed[i]));
  }
  dump.Set("windows", windowObjs);
  return dump;
}

Napi::Value GetWindowBounds(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  const auto argument = ReadWindowIdArgument(info, kWindowSignature);
  if (!argument) return env.Null();
  const auto window = WindowNumberForQuery(argument->id);
  // An id outside the window server's range is answered like a window that does not exist.
  if (!window) return env.Null();

  const auto list = ws::copyWindowInfo(ws::kListOptionIncludingWindow, *window);
  if (!list) return env.Null();
  const DisplayList displays = BuildDisplayInfoList();
  // The query names one window, so its first entry is the one wanted; a closed window may leave
  // the list empty.
  const PropertyValue* first = list->empty() ? nullptr : Entry(list->front());
  const auto bounds = first ? ReadBounds(*first) : std::nullopt;
  if (!bounds) return env.Null();
  const auto converted = ConvertThroughBestDisplay(displays, *bounds);
  // No point is involved in this call, so the point fields of the log line are zeros.
  DebugLogBounds("GetWindowBounds", NamedOnly(argument->text), 0, 1.0, *bounds, converted.display,
                 converted.rect, 0, 0, 0, 0, false);
  return MakeRectObj(env, converted.rect);
}

Napi::Value GetWindowOccluders(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  const auto argument = ReadWindowIdArgument(info, kOccludersSignature);
  if (!argument) return env.Null();
  PidSet excluded;
  if (info.Length() > 1) excluded.assign(ParseExcludePids(info[1]));
  const auto window = WindowNumberForQuery(argument->id);
  if (!window) return env.Null();

  // The bounds come from a query of their own, since the walk in FindOccluders needs them before
  // it reaches the target in the list.
  const auto targetBounds = SingleWindowBounds(*window);
  if (!targetBounds) return env.Null();
  const auto windows = ws::copyWindowInfo(kOnScreenWindows, ws::kNullWindowId);
  if (!windows) return env.Null();
  const DisplayList displays = BuildDisplayInfoList();
  const auto occluders =
      FindOccluders(*windows, displays, argument->id, *targetBounds, excluded, argument->text);
  // Null says the target is not among the on-screen windows; an empty array says it is there and
  // nothing counted covers it.
  if (!occluders) return env.Null();
  Napi::Array result = Napi::Array::New(env);
  for (std::uint32_t i = 0; i < occluders->size(); ++i) {
    result.Set(i, MakeRectObj(env, (*occluders)[i]));
  }
  return result;
}

template <napi_callback Callback>
void SetUnnamedFunction(Napi::Env env, Napi::Object& exports, const char* name) {
  napi_value fn;
  // The function itself gets an empty name; only the property on the exports object carries one.
  const napi_status status = napi_create_function(env, nullptr, 0, Callback, nullptr, &fn);
  if (status != napi_ok) throw Napi::Error::New(env);
  exports.Set(name, Napi::Value(env, fn));
}

}  // namespace

// Fills the exports object the host passes in and hands the same object back. Registration runs
// under Guarded as well, so a function that cannot be made becomes an exception in the code
// loading the module.
NAPI_MODULE_INIT() {
  return Guarded(env, [&] {
    Napi::Object object(env, exports);
    SetUnnamedFunction<Invoke<HitTestWindowAtPoint>>(env, object, "hitTestWindowAtPoint");
    SetUnnamedFunction<Invoke<DebugHitTestWindowAtPoint>>(env, object, "debugHitTestWindowAtPoint");
    SetUnnamedFunction<Invoke<GetWindowBounds>>(env, object, "getWindowBounds");
    SetUnnamedFunction<Invoke<GetWindowOccluders>>(env, object, "getWindowOccluders");
    return exports;
  });
}
#endif  // SPOTWIN_CORE_ONLY
