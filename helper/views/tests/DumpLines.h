#pragma once

#include <initializer_list>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Font.h"
#include "ui/HostingView.h"
#include "ui/Paint.h"

namespace brimlet {

// Numbers that a found view does not carry (a shadow's offset, a rotation, the paint of an
// unnamed drawing), read from the lines of the hosting view's dump.

// The dump's lines, one a drawn or wrapping node, children indented below their parent.
inline std::vector<std::string> dumpLines(const platform::ui::HostingView& host) {
  std::istringstream dump(host.dump());
  std::vector<std::string> lines;
  for (std::string line; std::getline(dump, line);) lines.push_back(line);
  return lines;
}

// Whether `line` holds every part, in order.
inline bool holdsInOrder(const std::string& line, std::initializer_list<std::string_view> parts) {
  std::string::size_type at = 0;
  for (const auto part : parts) {
    at = line.find(part, at);
    if (at == std::string::npos) return false;
    at += part.size();
  }
  return true;
}

// The first line of the dump that holds every part, in order; none when no line does.
inline std::optional<std::string> dumpLine(const platform::ui::HostingView& host,
                                           std::initializer_list<std::string_view> parts) {
  for (const auto& line : dumpLines(host))
    if (holdsInOrder(line, parts)) return line;
  return std::nullopt;
}

// The line just above the first line that holds every part: the modifier that wraps it.
inline std::optional<std::string> dumpLineAbove(const platform::ui::HostingView& host,
                                                std::initializer_list<std::string_view> parts) {
  const auto lines = dumpLines(host);
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (holdsInOrder(lines[i], parts)) return lines[i - 1];
  return std::nullopt;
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
