/*
 * Pins down what one line of input text parses to: a list of events, a carried payload, a drop, or
 * an error with its exact reason. The event tests unwrap the list through a helper that reports a
 * parse error as a test failure, and compare it with events built by hand. Carry and drop lines
 * are compared as whole parse results, since they yield no event list.
 */
#include "appkit/InputLine.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Input lines count y down from the top edge and events count it up, so y 20 becomes 982 - 20 =
// 962.
constexpr double kTop = 982;  // the main screen's top edge

// After reporting a failure this returns an empty list, so the caller's remaining cases still run.
// Pass it only lines that yield events or an error: `std::get` throws for a carry or a drop.
std::vector<Event> eventsOf(std::string_view line) {
  auto parsed = parseInputLine(line, kTop);
  if (const auto* error = std::get_if<InputLineError>(&parsed)) {
    ADD_FAILURE() << line << ": " << error->reason;
    return {};
  }
  return std::get<std::vector<Event>>(parsed);
}

// The third argument of the constructor calls below is the vertical delta, so a horizontal one is
// set on a copy afterwards.
Event sideways(Event e, double deltaX) {
  e.scrollingDeltaX = deltaX;
  return e;
}

// Named keys have a code and no characters; typed text has `keycode::none` and the characters.
Event keyPress(std::uint16_t code, std::string characters = "") {
  Event e(EventType::keyDown, {});
  e.keyCode = code;
  e.characters = std::move(characters);
  return e;
}

TEST(InputLines, pointerLinesBecomeEventsInTheFrameworksFlippedSpace) {
  struct Case {
    std::string_view line;
    std::vector<Event> events;
  };
  // Points off the screen are kept, not clamped: y -4 becomes 986. A click expands to a press and
  // a release at one point, the optional fourth scroll number is horizontal, and blank lines give
  // no events and no error.
  const Case cases[] = {
      {"move 10 20", {Event(EventType::mouseMoved, {10, 962})}},
      {"down 756 0", {Event(EventType::leftMouseDown, {756, 982})}},
      {"up 1.5 981.25", {Event(EventType::leftMouseUp, {1.5, 0.75})}},
      {"drag -3 -4", {Event(EventType::leftMouseDragged, {-3, 986})}},
      {"click 5 6",
       {Event(EventType::leftMouseDown, {5, 976}), Event(EventType::leftMouseUp, {5, 976})}},
      {"scroll 5 6 -12.5", {Event(EventType::scrollWheel, {5, 976}, -12.5)}},
      {"scroll 5 6 0 -40", {sideways(Event(EventType::scrollWheel, {5, 976}), -40)}},
      {"scroll 5 6 3 4", {sideways(Event(EventType::scrollWheel, {5, 976}, 3), 4)}},
      {"  move\t10   20 \r", {Event(EventType::mouseMoved, {10, 962})}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(eventsOf(c.line), c.events) << c.line;
}

TEST(InputLines, keysAndTextBecomeKeyPresses) {
  EXPECT_EQ(eventsOf("key return"), std::vector<Event>{keyPress(keycode::returnKey)});
  EXPECT_EQ(eventsOf("key escape"), std::vector<Event>{keyPress(keycode::escape)});
  EXPECT_EQ(eventsOf("key delete"), std::vector<Event>{keyPress(keycode::deleteBackward)});
  // Text is split by character, not by byte: é is a single press although UTF-8 spells it with two
  // bytes.
  EXPECT_EQ(eventsOf("text a é"),
            (std::vector<Event>{keyPress(keycode::none, "a"), keyPress(keycode::none, " "),
                                keyPress(keycode::none, "é")}));
  EXPECT_EQ(eventsOf("text  two"),
            (std::vector<Event>{keyPress(keycode::none, " "), keyPress(keycode::none, "t"),
                                keyPress(keycode::none, "w"), keyPress(keycode::none, "o")}))
      << "only the one separator after the verb is dropped";
}

TEST(InputLines, carryAndDropLinesNameWhatIsDraggedAndWhere) {
  using Kind = CarriedPayload::Kind;
  // A file path may hold bytes that are not UTF-8, while carried text with such bytes is refused,
  // as the malformed cases show. Carried text loses just the one separator after its kind and
  // keeps its other spaces, the trailing one included.
  const std::pair<std::string_view, ParsedInputLine> cases[] = {
      {"carry file /tmp/a b.png", CarriedPayload{Kind::file, "/tmp/a b.png"}},
      {"carry file /tmp/caf\xe9", CarriedPayload{Kind::file, "/tmp/caf\xe9"}},  // any bytes
      {"carry url https://example.com/page?q=1",
       CarriedPayload{Kind::url, "https://example.com/page?q=1"}},
      {"carry url about:blank", CarriedPayload{Kind::url, "about:blank"}},
      {"carry\ttext  two  spaces ", CarriedPayload{Kind::text, " two  spaces "}},
      {"drop 10 20", CarriedDrop{{10, 962}}},
  };
  for (const auto& [line, expected] : cases)
    EXPECT_EQ(parseInputLine(line, kTop), expected) << line;
}

TEST(InputLines, malformedLinesAreRefusedWithTheirReason) {
  // A number must use up its whole word and be finite, so a trailing unit, nan and the overflowing
  // 1e999 share one reason. Verbs are matched with their case.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"jump 1 2", "unknown event \"jump\""},
      {"move 1", "\"move\" takes 2 numbers"},
      {"move 1 2 3", "\"move\" takes 2 numbers"},
      {"scroll 1 2", "\"scroll\" takes 3 or 4 numbers"},
      {"scroll 1 2 3 4 5", "\"scroll\" takes 3 or 4 numbers"},
      {"drop 1", "\"drop\" takes 2 numbers"},
      {"carry", "\"carry\" takes a kind (file, url or text) and what"},
      {"carry file", "\"carry\" takes a kind (file, url or text) and what"},
      {"carry image /a.png", "unknown kind \"image\" (file, url or text)"},
      {"carry file a/b.png", "the file is no absolute path"},
      {"carry file ~/b.png", "the file is no absolute path"},
      {"carry url example.com/x", "the url is no URL with a scheme"},
      {"carry url https://exa mple.com", "the url is no URL with a scheme"},
      {"carry text \xc3", "the text is not valid UTF-8"},
      {"move 1 nan", "\"nan\" is no finite number"},
      {"move 1e999 2", "\"1e999\" is no finite number"},
      {"move 1px 2", "\"1px\" is no finite number"},
      {"key", "\"key\" takes one key name"},
      {"key tab", "unknown key (return, escape or delete)"},
      {"key return now", "\"key\" takes one key name"},
      {"text", "\"text\" needs the text to type"},
      {"text \xff", "the text is not valid UTF-8"},
      {"MOVE 1 2", "unknown event \"MOVE\""},
  };
  for (const auto& [line, reason] : cases) {
    auto parsed = parseInputLine(line, kTop);
    const auto* error = std::get_if<InputLineError>(&parsed);
    // Stops the test before a null error is dereferenced, which also leaves the rest of the table
    // unchecked.
    ASSERT_NE(error, nullptr) << line;
    EXPECT_EQ(error->reason, reason) << line;
  }
}

}  // namespace
}  // namespace platform
