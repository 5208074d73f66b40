#include "desktop/Screens.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "desktop/DescriptionFile.h"

namespace platform {
namespace {

using nlohmann::json;

constexpr const char* kFileName = kScreensFileName;

[[noreturn]] void fail(const std::string& fault) {
  throw std::runtime_error(std::string(kFileName) + ": " + fault);
}

bool has(const json& object, const char* key) {
  // The test for presence comes first, as indexing a const object needs an existing key. A null
  // counts as absent, so "backingScale": null reads as 1.
  return object.contains(key) && !object[key].is_null();
}

std::optional<Rect> optionalRect(const json& screen, const char* key, const std::string& where) {
  if (!has(screen, key)) return std::nullopt;
  auto rect = describedRect(screen[key]);
  if (!rect) fail(where + ": \"" + key + "\" must be [x, y, width, height]");
  return rect;
}

std::optional<double> optionalNumber(const json& object, const char* key,
                                     const std::string& where) {
  if (!has(object, key)) return std::nullopt;
  auto number = describedNumber(object[key]);
  if (!number) fail(where + ": \"" + key + "\" must be a number");
  return number;
}

std::optional<std::uint32_t> optionalDisplayId(const json& object, const char* key,
                                               const std::string& where) {
  if (!has(object, key)) return std::nullopt;
  const auto& value = object[key];
  // Checked before narrowing, which would turn 4294967296 into 0. An integer too large for 64
  // signed bits comes out negative and is refused as well; 1.0 is refused for not being an
  // integer.
  if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
      value.get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    fail(where + ": \"" + key + "\" must be a display id (an integer from 0 to 4294967295)");
  }
  return static_cast<std::uint32_t>(value.get<std::int64_t>());
}

// `mainTop` is the top edge of the first screen, none while parsing the first one.
ScreenDescription parseScreen(const json& screen, size_t index, std::optional<double> mainTop) {
  const std::string where = "screen " + std::to_string(index);
  if (!screen.is_object()) fail(where + " must be an object");
  ScreenDescription s;
  const auto frame = optionalRect(screen, "frame", where);
  if (!frame) fail(where + ": \"frame\" is required");
  s.frame = *frame;
  s.visibleFrame = optionalRect(screen, "visibleFrame", where).value_or(s.frame);
  s.backingScale = optionalNumber(screen, "backingScale", where).value_or(1);
  s.screenNumber = optionalDisplayId(screen, "screenNumber", where);
  s.safeAreaTopInset = optionalNumber(screen, "safeAreaTopInset", where).value_or(0);
  s.auxiliaryTopLeftArea = optionalRect(screen, "auxiliaryTopLeftArea", where);
  s.auxiliaryTopRightArea = optionalRect(screen, "auxiliaryTopRightArea", where);
  // The window server's space is the framework's flipped about the main screen's top edge.
  const double flipLine = mainTop.value_or(s.frame.origin.y + s.frame.size.height);
  // With a first screen of height 982 at y 0 the flip line is 982. A second screen at y 200 with
  // height 500 has its top edge at 700 and so gets y 982 - 700 = 282; the first gets 0.
  s.displayBounds =
      optionalRect(screen, "displayBounds", where)
          .value_or(Rect(s.frame.origin.x, flipLine - (s.frame.origin.y + s.frame.size.height),
                         s.frame.size.width, s.frame.size.height));
  return s;
}

}  // namespace

ScreenConfiguration defaultScreenConfiguration() {
  constexpr double width = 1512, height = 982, notchWidth = 184, notchHeight = 32;
  // (1512 - 184) / 2 = 664, so the right-hand area starts at 664 + 184 = 848, and both areas lie
  // at y 982 - 32 = 950.
  constexpr double sideWidth = (width - notchWidth) / 2;
  ScreenDescription s;
  s.frame = Rect(0, 0, width, height);
  s.visibleFrame = Rect(0, 0, width, height - notchHeight);
  s.backingScale = 2;
  s.screenNumber = 1;
  s.safeAreaTopInset = notchHeight;
  s.auxiliaryTopLeftArea = Rect(0, height - notchHeight, sideWidth, notchHeight);
  s.auxiliaryTopRightArea =
      Rect(sideWidth + notchWidth, height - notchHeight, sideWidth, notchHeight);
  s.displayBounds = Rect(0, 0, width, height);
  return ScreenConfiguration{{s}, 1};
}

ScreenConfiguration currentScreenConfiguration() {
  const auto description = readDescriptionFile(kFileName);
  // Only a missing file gives the default screen; a file holding {} describes no screens at all.
  if (!description) return defaultScreenConfiguration();
  if (!description->is_object()) fail("the description must be an object");

  ScreenConfiguration config;
  if (has(*description, "screens")) {
    const auto& screens = (*description)["screens"];
    if (!screens.is_array()) fail("\"screens\" must be an array or null");
    std::optional<double> mainTop;
    for (size_t i = 0; i < screens.size(); ++i) {
      config.screens.push_back(parseScreen(screens[i], i, mainTop));
      // Taken from the first screen on every pass, so the flip line stays the same from the second
      // screen on.
      const auto& frame = config.screens.front().frame;
      mainTop = frame.origin.y + frame.size.height;
    }
  }
  const auto mainId = optionalDisplayId(*description, "mainDisplayId", "the description");
  // Tests for presence, not value, so an explicit 0 is kept. If the first screen has no number the
  // id stays 0, even when a later screen has one.
  if (mainId) {
    config.mainDisplayId = *mainId;
  } else if (!config.screens.empty() && config.screens.front().screenNumber) {
    config.mainDisplayId = *config.screens.front().screenNumber;
  }
  return config;
}

}  // namespace platform
