#pragma once

#include <initializer_list>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "ui/Font.h"
#include "ui/HostingView.h"
#include "ui/Paint.h"

namespace brimlet {

// Numbers that a found view does not carry (a shadow's offset, a rotation, the paint of an
// unnamed drawing), read from the lines of the hosting view's dump.

// The first line of the dump that holds every part, in order; none when no line does.
inline std::optional<std::string> dumpLine(const platform::ui::HostingView& host,
                                           std::initializer_list<std::string_view> parts) {
  std::istringstream dump(host.dump());
  for (std::string line; std::getline(dump, line);) {
    std::string::size_type at = 0;
    bool holds = true;
    for (const auto part : parts) {
      at = line.find(part, at);
      if (at == std::string::npos) {
        holds = false;
        break;
      }
      at += part.size();
    }
    if (holds) return line;
  }
  return std::nullopt;
}

// The line just above the first line that holds every part: the modifier that wraps it.
inline std::optional<std::string> dumpLineAbove(const platform::ui::HostingView& host,
                                                std::initializer_list<std::string_view> parts) {
  const auto line = dumpLine(host, parts);
  if (!line) return std::nullopt;
  const std::string dump = host.dump();
  const auto at = dump.find(*line);
  if (at < 2) return std::nullopt;
  const auto start = dump.rfind('\n', at - 2);
  return dump.substr(start == std::string::npos ? 0 : start + 1,
                     at - 1 - (start == std::string::npos ? 0 : start + 1));
}

// The box of the first line that holds every part, as the dump maps it into the host.
inline std::optional<platform::Rect> dumpFrame(const platform::ui::HostingView& host,
                                               std::initializer_list<std::string_view> parts) {
  const auto line = dumpLine(host, parts);
  if (!line) return std::nullopt;
  static const std::regex kBox(R"re( \(([-\d.e]+), ([-\d.e]+), ([-\d.e]+), ([-\d.e]+)\))re");
  std::smatch m;
  if (!std::regex_search(*line, m, kBox)) return std::nullopt;
  return platform::Rect(std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]));
}

// A found view's paint as the dump describes it, to compare with the paint it should have.
inline std::string paintOf(const platform::ui::ViewInfo& view) {
  return view.paint ? platform::ui::describe(*view.paint) : "no paint";
}

inline std::string described(const platform::ui::Paint& paint) {
  return platform::ui::describe(paint);
}

// A found view's font as the dump describes it.
inline std::string fontOf(const platform::ui::ViewInfo& view) {
  return view.font ? platform::ui::describe(*view.font) : "no font";
}

inline std::string described(const platform::ui::Font& font) {
  return platform::ui::describe(font);
}

}  // namespace brimlet
