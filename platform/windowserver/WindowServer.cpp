/*
 * Answers window and display queries from descriptions on disk. A window query checks the option
 * bits, reads and validates the file, then turns each entry into a PropertyValue and drops those
 * that the options exclude, keeping the file's order. The display functions without a
 * configuration fetch the current one and pass it to their overloads. Nothing is kept between
 * calls here, so two queries in a row may see different descriptions.
 */
#include "windowserver/WindowServer.h"

#include <stdexcept>
#include <string>

#include "desktop/DescriptionFile.h"
#include "desktop/Screens.h"

namespace platform::windowserver {
namespace {

constexpr const char* kFileName = "windows.json";
constexpr std::uint32_t kModelledOptions =
    kListOptionOnScreenOnly | kListOptionIncludingWindow | kListExcludeDesktopElements;

// Only an explicit false hides a window: a missing flag, or one that is no boolean, leaves it on
// screen.
bool isOffScreen(const PropertyValue& info) {
  const auto* flag = info.valueForKey(kCGWindowIsOnscreen);
  return flag && flag->boolValue() == false;
}

// An entry whose layer is missing or does not fit 32 bits is no desktop element, so the exclusion
// option keeps it.
bool isDesktopElement(const PropertyValue& info) {
  const auto* layer = info.valueForKey(kCGWindowLayer);
  const auto value = layer ? layer->int32Value() : std::nullopt;
  return value && *value <= kDesktopIconLayer;
}

bool isWindow(const PropertyValue& info, WindowId window) {
  const auto* number = info.valueForKey(kCGWindowNumber);
  // Compared in 64 bits, since window numbers above 2147483647 would read as nothing through
  // int32Value.
  return number && number->int64Value() == static_cast<std::int64_t>(window);
}

}  // namespace

std::optional<WindowInfoList> copyWindowInfo(std::uint32_t options, WindowId relativeToWindow) {
  // The modelled bits add up to 25, so 17 (1 + 16) passes, while 18 (2 + 16) throws before the
  // file is read.
  if ((options & ~kModelledOptions) != 0) {
    throw std::invalid_argument("window list option " + std::to_string(options) +
                                " is not modelled");
  }
  const auto description = readDescriptionFile(kFileName);
  if (!description) return WindowInfoList{};
  if (!description->is_object()) {
    throw std::runtime_error(std::string(kFileName) + ": the description must be an object");
  }
  const auto windows = description->find("windows");
  // An object without the key counts as an empty list; only an explicit null gives the caller
  // nothing.
  if (windows == description->end()) return WindowInfoList{};
  if (windows->is_null()) return std::nullopt;
  if (!windows->is_array()) {
    throw std::runtime_error(std::string(kFileName) + ": \"windows\" must be an array or null");
  }

  WindowInfoList list;
  for (const auto& entry : *windows) {
    auto info = PropertyValue::fromDescription(entry);
    if ((options & kListOptionOnScreenOnly) && isOffScreen(info)) continue;
    if ((options & kListExcludeDesktopElements) && isDesktopElement(info)) continue;
    // Each option can only remove entries: with 9 (1 + 8), the requested window is still left out
    // when it is off screen.
    if ((options & kListOptionIncludingWindow) && !isWindow(info, relativeToWindow)) continue;
    list.push_back(std::move(info));
  }
  return list;
}

Rect displayBounds(DisplayId display) {
  return displayBounds(display, currentScreenConfiguration());
}

DisplayId mainDisplayId() {
  return mainDisplayId(currentScreenConfiguration());
}

Rect displayBounds(DisplayId display, const ScreenConfiguration& screens) {
  for (const auto& screen : screens.screens) {
    if (screen.screenNumber == display) return screen.displayBounds;
  }
  return Rect();
}

DisplayId mainDisplayId(const ScreenConfiguration& screens) {
  return screens.mainDisplayId;
}

std::optional<Rect> rectFromDictionary(const PropertyValue& dictionary) {
  double v[4];
  const std::string_view keys[4] = {"X", "Y", "Width", "Height"};
  for (int i = 0; i < 4; ++i) {
    const auto* value = dictionary.valueForKey(keys[i]);
    const auto number = value ? value->doubleValue() : std::nullopt;
    // One missing or non-numeric side rejects the whole rectangle, so v is complete when it is
    // used below.
    if (!number) return std::nullopt;
    v[i] = *number;
  }
  return Rect(v[0], v[1], v[2], v[3]);
}

}  // namespace platform::windowserver
