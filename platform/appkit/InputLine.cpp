/*
 * Turns one line of text into key or pointer events, or into the reason it was refused. The line
 * is split into fields and the first one picks the branch: typed text goes back to the raw line,
 * while named keys and pointer verbs are looked up in tables. No state is kept between lines and
 * nothing is delivered here. Fields are views into the caller's line, so events and errors copy
 * the text they keep.
 */
#include "appkit/InputLine.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "text/Utf8.h"

namespace platform {
namespace {

constexpr std::string_view kSeparators = " \t";

// `before` "`quoted`" `after`, built by appending (GCC's -Wrestrict misreads the chained form).
InputLineError refusal(std::string_view before, std::string_view quoted, std::string_view after) {
  std::string reason(before);
  reason.append("\"").append(quoted).append("\"").append(after);
  return InputLineError{std::move(reason)};
}

// A run of separators counts as one and no field is empty: " move  1\t2" gives move, 1 and 2.
std::vector<std::string_view> fieldsOf(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t at = text.find_first_not_of(kSeparators);
  while (at != std::string_view::npos) {
    const std::size_t end = text.find_first_of(kSeparators, at);
    fields.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? end : text.find_first_not_of(kSeparators, end);
  }
  return fields;
}

std::optional<double> finiteNumber(std::string_view field) {
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be used up, so "12px" is refused, and from_chars accepts "inf" and "nan",
  // so finiteness is checked separately.
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

struct Keyed {
  std::string_view name;
  std::uint16_t code;
};
constexpr Keyed kKeys[] = {
    {"return", keycode::returnKey},
    {"escape", keycode::escape},
    {"delete", keycode::deleteBackward},
};

std::vector<Event> typed(std::string_view text) {
  std::vector<Event> events;
  std::size_t start = 0;
  // Each step that is not a continuation byte (10xxxxxx) closes the character begun at `start`;
  // going on to i == size closes the last one. "é!" is C3 A9 21: i = 1 is skipped, i = 2 emits "é"
  // and i = 3 emits "!".
  for (std::size_t i = 1; i <= text.size(); ++i) {
    const bool continuation =
        i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (continuation) continue;
    Event e(EventType::keyDown, {});
    e.characters = std::string(text.substr(start, i - start));
    events.push_back(std::move(e));
    start = i;
  }
  return events;
}

}  // namespace

ParsedInputLine parseInputLine(std::string_view line, double mainScreenTop) {
  // With CRLF input the last field would otherwise end in '\r' and fail to parse as a number or
  // key name.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto fields = fieldsOf(line);
  if (fields.empty()) return std::vector<Event>{};
  const std::string_view verb = fields.front();

  if (verb == "text") {
    // Exactly one separator after the verb is dropped; further spaces are typed, so "text  hi"
    // types " hi".
    const std::size_t verbEnd = line.find(verb) + verb.size();
    const std::string_view text = verbEnd < line.size() ? line.substr(verbEnd + 1) : "";
    if (text.empty()) return InputLineError{"\"text\" needs the text to type"};
    if (!isValidUtf8(text)) return InputLineError{"the text is not valid UTF-8"};
    return typed(text);
  }
  if (verb == "key") {
    if (fields.size() != 2) return InputLineError{"\"key\" takes one key name"};
    for (const auto& key : kKeys) {
      if (fields[1] != key.name) continue;
      Event e(EventType::keyDown, {});
      e.keyCode = key.code;
      return std::vector<Event>{e};
    }
    return InputLineError{"unknown key (return, escape or delete)"};
  }

  struct Pointer {
    std::string_view verb;
    EventType types[2];
    // Says how many of `types` are real; the unused second slot is zero, which is no event type.
    std::size_t typeCount;
    std::size_t numbers;
  };
  static constexpr Pointer kPointer[] = {
      {"move", {EventType::mouseMoved}, 1, 2},
      {"down", {EventType::leftMouseDown}, 1, 2},
      {"up", {EventType::leftMouseUp}, 1, 2},
      {"drag", {EventType::leftMouseDragged}, 1, 2},
      {"click", {EventType::leftMouseDown, EventType::leftMouseUp}, 2, 2},
      {"scroll", {EventType::scrollWheel}, 1, 3},
  };
  for (const auto& kind : kPointer) {
    if (verb != kind.verb) continue;
    if (fields.size() != kind.numbers + 1)
      return refusal("", verb, " takes " + std::to_string(kind.numbers) + " numbers");
    // Zeroed so that verbs with two numbers pass a scroll delta of 0.
    double numbers[3] = {};
    for (std::size_t i = 0; i < kind.numbers; ++i) {
      const auto number = finiteNumber(fields[i + 1]);
      if (!number) return refusal("", fields[i + 1], " is no finite number");
      numbers[i] = *number;
    }
    // Flips y: with the top at 900, an input y of 100 becomes 800.
    const Point onScreen{numbers[0], mainScreenTop - numbers[1]};
    std::vector<Event> events;
    for (std::size_t i = 0; i < kind.typeCount; ++i)
      events.emplace_back(kind.types[i], onScreen, numbers[2]);
    return events;
  }
  return refusal("unknown event ", verb, "");
}

}  // namespace platform
