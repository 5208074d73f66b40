#include "appkit/InputLine.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "text/Utf8.h"
#include "url/Url.h"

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

// What follows `field` (a field of `line`) and the one separator after it.
std::string_view restAfter(std::string_view line, std::string_view field) {
  const std::size_t end = static_cast<std::size_t>(field.data() - line.data()) + field.size();
  return end < line.size() ? line.substr(end + 1) : "";
}

ParsedInputLine carried(std::string_view line, const std::vector<std::string_view>& fields) {
  static constexpr std::pair<std::string_view, CarriedPayload::Kind> kKinds[] = {
      {"file", CarriedPayload::Kind::file},
      {"url", CarriedPayload::Kind::url},
      {"text", CarriedPayload::Kind::text},
  };
  if (fields.size() < 3)
    return InputLineError{"\"carry\" takes a kind (file, url or text) and what"};
  for (const auto& [name, kind] : kKinds) {
    if (fields[1] != name) continue;
    const std::string_view what = restAfter(line, fields[1]);
    switch (kind) {
      case CarriedPayload::Kind::file:  // a file's name may be any bytes but NUL
        if (what.front() != '/' || !Url::fileURLWithPath(what))
          return InputLineError{"the file is no absolute path"};
        break;
      case CarriedPayload::Kind::url:
        if (const auto url = Url::withString(what); !url || !url->scheme())
          return InputLineError{"the url is no URL with a scheme"};
        break;
      case CarriedPayload::Kind::text:
        if (!isValidUtf8(what)) return InputLineError{"the text is not valid UTF-8"};
        break;
    }
    return CarriedPayload{kind, std::string(what)};
  }
  return refusal("unknown kind ", fields[1], " (file, url or text)");
}

}  // namespace

ParsedInputLine parseInputLine(std::string_view line, double mainScreenTop) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto fields = fieldsOf(line);
  if (fields.empty()) return std::vector<Event>{};
  const std::string_view verb = fields.front();

  if (verb == "text") {
    const std::string_view text = restAfter(line, verb);
    if (text.empty()) return InputLineError{"\"text\" needs the text to type"};
    if (!isValidUtf8(text)) return InputLineError{"the text is not valid UTF-8"};
    return typed(text);
  }
  if (verb == "carry") return carried(line, fields);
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
    std::size_t typeCount;  // none: a drop of what is carried
    std::size_t numbers;
    std::size_t optionalNumbers;
  };
  static constexpr Pointer kPointer[] = {
      {"move", {EventType::mouseMoved}, 1, 2, 0},
      {"down", {EventType::leftMouseDown}, 1, 2, 0},
      {"up", {EventType::leftMouseUp}, 1, 2, 0},
      {"drag", {EventType::leftMouseDragged}, 1, 2, 0},
      {"click", {EventType::leftMouseDown, EventType::leftMouseUp}, 2, 2, 0},
      {"scroll", {EventType::scrollWheel}, 1, 3, 1},
      {"drop", {}, 0, 2, 0},
  };
  for (const auto& kind : kPointer) {
    if (verb != kind.verb) continue;
    const std::size_t given = fields.size() - 1;
    if (given < kind.numbers || given > kind.numbers + kind.optionalNumbers) {
      const std::string counts = kind.optionalNumbers == 0
                                     ? std::to_string(kind.numbers)
                                     : std::to_string(kind.numbers) + " or " +
                                           std::to_string(kind.numbers + kind.optionalNumbers);
      return refusal("", verb, " takes " + counts + " numbers");
    }
    double numbers[4] = {};
    for (std::size_t i = 0; i < given; ++i) {
      const auto number = finiteNumber(fields[i + 1]);
      if (!number) return refusal("", fields[i + 1], " is no finite number");
      numbers[i] = *number;
    }
    const Point onScreen{numbers[0], mainScreenTop - numbers[1]};
    if (kind.typeCount == 0) return CarriedDrop{onScreen};
    std::vector<Event> events;
    for (std::size_t i = 0; i < kind.typeCount; ++i) {
      Event& e = events.emplace_back(kind.types[i], onScreen, numbers[2]);
      e.scrollingDeltaX = numbers[3];
    }
    return events;
  }
  return refusal("unknown event ", verb, "");
}

}  // namespace platform
