/*
 * Drives a HostingView with made-up pointer, key, drag and clock input, then checks what comes
 * back: counters and strings written by handlers, frames looked up by name, display list items and
 * rendered pixels. A VirtualMainLoop is created before each host, and runUntilIdle or advanceBy
 * carries pending updates, animations, timers and tasks forward under the test's control. The
 * views hold references to test locals or fixture members, so a handler's effect can be read at
 * once. Changed input has to travel the other way, through setRootView or an observed model,
 * before frames and text reflect it. The item provider tests use no host and synchronise through
 * drainItemLoads instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/TextSystem.h"

namespace platform::ui {
namespace {

View square(double side, Color c = Color::white()) {
  return Rectangle().fill(c).frame(side, side);
}

// The row is 100 wide, so the spacer stretches to 40 and the circle's frame covers x 80 to 100,
// with its centre at (90, 10) and a radius of 10.
TEST(HitTesting, theInnermostTapWinsAndTheRestOfTheRowStillTaps) {
  VirtualMainLoop main;
  int row = 0, stop = 0;
  HostingView host(
      HStack(0.0, {square(40), Spacer(6),
                   Circle().fill(Color::white()).frame(20, 20).contentShape(Circle()).onTap([&] {
                     ++stop;
                   })})
          .frame(100, 20)
          .contentShape(Rectangle())
          .onTap([&] { ++row; }),
      {100, 20});
  host.click({90, 10});
  EXPECT_EQ(stop, 1);
  EXPECT_EQ(row, 0);
  host.click({60, 10});  // the spacer: only the row's content shape takes it
  EXPECT_EQ(row, 1);
  // (81, 1) is 9 away from the centre on both axes, about 12.7 in all and so past the radius of
  // 10. The tap falls through to the row's rectangle.
  host.click({81, 1});  // inside the stop button's frame, outside its circle
  EXPECT_EQ(stop, 1);
  EXPECT_EQ(row, 2);
}

// The clear square only gives the stack its size of 100. With hit testing off it can't answer for
// the small square, so a hit at the old centre would mean that the transforms were ignored.
TEST(HitTesting, followsOffsetsScalesAndRotations) {
  VirtualMainLoop main;
  int taps = 0;
  HostingView host(ZStack({square(100, Color::clear()).allowsHitTesting(false),
                           square(10)
                               .onTap([&] { ++taps; })
                               .scaleEffect(2)
                               .rotationEffect(Angle::degrees(45))
                               .offset(30, 0)}),
                   {100, 100});
  EXPECT_FALSE(host.hitTest({50, 50}));  // the untransformed spot is empty now
  host.click({80, 50});                  // centre moved by 30
  // The doubled square has a side of 20, so turned by 45 degrees its corners reach 10 * sqrt(2),
  // about 14.1, along the x axis. 13 is still inside.
  host.click({80 + 13, 50});             // inside the rotated, doubled square's diagonal reach
  EXPECT_EQ(taps, 2);
  // Along the diagonal the turned square ends 10 from its centre, and (9, 9) is about 12.7 away.
  // An untransformed 20 by 20 box would wrongly contain this point.
  host.click({80 + 9, 50 + 9});  // beyond the rotated square's edge
  EXPECT_EQ(taps, 2);
}

// The half-transparent square lies on top but is passed over, so the tap lands on the one below
// it. (45, 20) lies outside both 40 wide squares.
TEST(HitTesting, hitTestingOffLetsTapsThroughAndContentShapesBoundThem) {
  VirtualMainLoop main;
  int below = 0;
  HostingView host(
      ZStack({square(40).onTap([&] { ++below; }), square(40).opacity(0.5).allowsHitTesting(false)}),
      {40, 40});
  host.click({20, 20});
  EXPECT_EQ(below, 1);
  EXPECT_TRUE(host.hitTest({20, 20}));
  EXPECT_FALSE(host.hitTest({45, 20}));
}

// The label is named inside the scale effect, so its reported frame includes the scale. A 20 wide
// label reads 10 while pressed and 20 otherwise, which lets tests see the pressed state through
// layout.
struct ShrinkStyle {
  View makeBody(const ButtonConfiguration& c) const {
    return c.label.named("label").scaleEffect(c.isPressed ? 0.5 : 1);
  }
};

// The button is centred and covers 40 to 60 on both axes. Dragging to (90, 90) drops the pressed
// look before the release, and letting go there fires nothing. The second press is released at
// (55, 55), a different point but still inside, so it counts.
TEST(Buttons, fireOnReleaseInsideOnlyAndShowThePressedState) {
  VirtualMainLoop main;
  int presses = 0;
  HostingView host(
      Button([&] { ++presses; }, square(20)).buttonStyle(ShrinkStyle{}).frame(100, 100),
      {100, 100});
  host.pointerDown({50, 50});
  // The pressed state reaches the label's frame through an update, so the loop has to run before
  // the frame is read. The press counter needs no such step.
  main.loop().runUntilIdle();
  EXPECT_EQ(host.find("label").frame.size.width, 10);
  host.pointerMoved({90, 90});
  main.loop().runUntilIdle();
  EXPECT_EQ(host.find("label").frame.size.width, 20);
  host.pointerUp({90, 90});
  EXPECT_EQ(presses, 0);
  host.pointerDown({50, 50});
  host.pointerUp({55, 55});
  EXPECT_EQ(presses, 1);
}

// The width staying at 20 shows that the style never saw a pressed state, which a check of the
// counter alone would miss.
TEST(Buttons, disabledButtonsNeitherPressNorFire) {
  VirtualMainLoop main;
  int presses = 0;
  HostingView host(Button([&] { ++presses; }, square(20)).buttonStyle(ShrinkStyle{}).disabled(true),
                   {20, 20});
  host.pointerDown({10, 10});
  main.loop().runUntilIdle();
  EXPECT_EQ(host.find("label").frame.size.width, 20);
  host.pointerUp({10, 10});
  EXPECT_EQ(presses, 0);
}

// The square covers 20 to 40 on both axes. The move from (30, 30) to (32, 30) stays inside and
// reports nothing new, and pointerExited adds no second leave because (59, 59) was already
// outside.
TEST(Hover, reportsEnterAndLeaveOnce) {
  VirtualMainLoop main;
  std::vector<bool> reports;
  HostingView host(
      square(20).onHover([&](bool inside) { reports.push_back(inside); }).frame(60, 60), {60, 60});
  host.pointerMoved({5, 5});
  host.pointerMoved({30, 30});
  host.pointerMoved({32, 30});
  host.pointerMoved({59, 59});
  host.pointerExited();
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST(DragAndDrop, targetsMatchingDragsAndHandsOverTheProviders) {
  VirtualMainLoop main;
  bool targeted = false;
  // Sharing a name with the types namespace is harmless: before "::" the language looks up only
  // namespaces, types and templates, so types::png still finds the constant.
  std::vector<std::string> types;
  HostingView host(
      square(50)
          .onDrop({std::string(types::fileURL), std::string(types::utf8PlainText)},
                  Binding<bool>([&] { return targeted; }, [&](bool v) { targeted = v; }),
                  [&](const std::vector<ItemProvider>& items) {
                    for (const auto& i : items) types.push_back(i.registeredTypes().front());
                    return true;
                  })
          .onDrag([] {
            return ItemProvider().registerData(std::string(types::utf8PlainText), {'h', 'i'});
          }),
      {50, 50});
  // PNG data is not among the accepted types, so a drag carrying only this provider must leave the
  // target flag false. The plain text provider matches the second accepted type.
  const auto image = ItemProvider().registerData(std::string(types::png), {1, 2, 3});
  const auto text = ItemProvider().registerData(std::string(types::utf8PlainText), {'a'});
  host.dragMoved({10, 10}, {image});
  EXPECT_FALSE(targeted);
  host.dragMoved({10, 10}, {text});
  EXPECT_TRUE(targeted);
  host.dragExited();
  EXPECT_FALSE(targeted);
  // One matching provider is enough for the drop to be accepted, and the handler then receives the
  // whole list in order, including the image that doesn't match by itself.
  EXPECT_TRUE(host.drop({10, 10}, {image, text}));
  EXPECT_EQ(types, (std::vector<std::string>{"public.png", "public.utf8-plain-text"}));
  EXPECT_FALSE(host.drop({80, 80}, {text}));
  const auto dragged = host.beginDrag({25, 25});
  ASSERT_TRUE(dragged);
  // The provider was registered as UTF-8 plain text and is asked for the broader text type, so
  // this passes by conformance and not by an equal identifier.
  EXPECT_TRUE(dragged->hasItemConformingTo(types::text));
}

// A file URL also counts as a URL. Asking for the URL type therefore picks the first registration
// that conforms, the file data, even though the second one matches the type exactly.
TEST(ItemProviders, loadLaterOnAnotherThread) {
  const auto provider = ItemProvider()
                            .registerData(std::string(types::fileURL), {'f'})
                            .registerObject(std::string(types::url), "an object");
  EXPECT_TRUE(provider.hasItemConformingTo(types::url));
  const auto caller = std::this_thread::get_id();
  std::optional<ProvidedItem> loaded;
  bool otherThread = false;
  provider.loadItem(types::url, [&](std::optional<ProvidedItem> item) {
    otherThread = std::this_thread::get_id() != caller;
    loaded = std::move(item);
  });
  // The completion writes loaded and otherThread from another thread. Both may be read only after
  // this call has waited for the load to finish.
  drainItemLoads();
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(otherThread);
  EXPECT_EQ(loaded->kind, ProvidedItem::Kind::data);  // the file URL conforms first
  EXPECT_EQ(loaded->bytes, Bytes{'f'});
}

// The handler keeps the completion instead of calling it, so draining ends with nothing delivered.
// Calling it later fills loaded before the call returns, with no further drain.
TEST(ItemProviders, aLoadHandlerDeliversWhenTheDraggingSideIsReady) {
  ItemCompletion pending;
  const auto provider = ItemProvider().registerLoadHandler(
      std::string(types::fileURL), [&](ItemCompletion completion) { pending = completion; });
  std::optional<ProvidedItem> loaded;
  provider.loadItem(types::url, [&](std::optional<ProvidedItem> item) { loaded = item; });
  drainItemLoads();
  ASSERT_TRUE(pending);
  EXPECT_FALSE(loaded);
  pending(ProvidedItem{ProvidedItem::Kind::data, {'x'}, {}});
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->bytes, Bytes{'x'});
}

// The platform's plain field sets its text this far inside its top and bottom edges.
constexpr double kInset = 1;

// Edits go through the references straight into the fixture, so the draft can be checked without a
// refresh. The disabled flag is a copy, so changing it takes a new Composer. The closures made in
// body capture this and are valid only while that Composer object lives.
struct Composer {
  std::string& draft;
  bool& focused;
  bool disabled;
  int& submits;
  int& exits;
  View body() const {
    // The field grows from one line to four and then scrolls. It is named before the outer 200 by
    // 80 frame is applied, so find("field") gives the field's own height and not 80.
    return TextField(Binding<std::string>([this] { return draft; },
                                          [this](std::string s) { draft = std::move(s); }),
                     {1, 4})
        .font(Font::system(10.5, FontWeight::medium, FontDesign::rounded))
        .focused(Binding<bool>([this] { return focused; }, [this](bool f) { focused = f; }))
        .disabled(disabled)
        .onSubmit([this] { ++submits; })
        .named("field")
        .onExitCommand([this] { ++exits; })
        .frame(200, 80);
  }
};

// Holds the state that the composer's references point to, so edits made through the host show up
// in these members. Tests change a member and then call refresh to make the view see it.
class TextFields : public ::testing::Test {
 protected:
  // Evaluates the composer again with the current draft, focus and disabled flag.
  void refresh() {
    // Setting the root view alone is not enough for the checks that follow. Running the loop until
    // idle lets the new layout and focus settle first.
    host_.setRootView(composer());
    main_.loop().runUntilIdle();
  }
  Composer composer() { return Composer{draft_, focused_, disabled_, submits_, exits_}; }

  VirtualMainLoop main_;
  std::string draft_;
  bool focused_ = true;
  bool disabled_ = false;
  int submits_ = 0, exits_ = 0;
  // Has to stay the last member: its initialiser calls composer(), which binds or reads the
  // members above. Destruction runs in reverse, so the host also goes before the loop and the
  // state it refers to.
  HostingView host_{composer(), {200, 80}};
};

// insertNewline adds a line break to the draft, while returnKey submits and leaves the text alone.
// The keystrokes build on each other through the binding without a refresh; only the height check
// needs one.
TEST_F(TextFields, takeFocusFromTheirBindingAndRouteTypingReturnAndEscape) {
  const double oneLine = host_.find("field").frame.size.height - 2 * kInset;
  host_.typeText("Hello");
  host_.pressKey(Key::insertNewline);
  host_.typeText("wörld");
  host_.pressKey(Key::backspace);
  EXPECT_EQ(draft_, "Hello\nwörl");
  refresh();
  EXPECT_NEAR(host_.find("field").frame.size.height, 2 * oneLine + 2 * kInset, 1e-9);
  host_.pressKey(Key::returnKey);
  host_.pressKey(Key::escape);
  EXPECT_EQ(submits_, 1);
  EXPECT_EQ(exits_, 1);
}

// The steps add to one draft, so each count is the total so far. With six lines of height L the
// field shows 4L + 2, and the text, 6L high, runs from 1 - 2L to 4L + 1: two lines are scrolled
// out at the top.
TEST_F(TextFields, aFieldPastItsMaximumLinesScrollsToKeepItsLastLineInView) {
  const double line = host_.find("field").frame.size.height - 2 * kInset;
  struct Step {
    const char* typed;
    int lines;
  };
  for (const Step& step :
       {Step{"one", 1}, Step{"\ntwo\nthree\nfour", 4}, Step{"\nfive", 5}, Step{"\nsix", 6}}) {
    host_.typeText(step.typed);
    refresh();
    std::optional<Rect> text;
    // Item bounds are relative to the field itself, which is why they can be compared with the
    // inset and the field's height without adding its origin.
    for (const auto& item : host_.displayList())
      if (item.kind == DisplayItem::Kind::text) text = item.bounds;
    ASSERT_TRUE(text) << step.lines;
    const double shown = host_.find("field").frame.size.height;
    EXPECT_NEAR(shown, line * std::min(step.lines, 4) + 2 * kInset, 1e-9) << step.lines;
    EXPECT_NEAR(text->size.height, line * step.lines, 1e-9) << step.lines;
    // The text's bottom (its last line) is the bottom of the field's inset; the lines above
    // scroll out.
    EXPECT_NEAR(text->maxY(), shown - kInset, 1e-9) << step.lines;
    EXPECT_NEAR(text->minY(), kInset - line * std::max(0, step.lines - 4), 1e-9) << step.lines;
  }
}

// The second half sets focus but keeps the field disabled, so it shows that being disabled is
// enough to block both typing and submitting.
TEST_F(TextFields, unfocusedOrDisabledFieldsIgnoreTyping) {
  focused_ = false;
  disabled_ = true;
  refresh();
  host_.typeText("x");
  EXPECT_EQ(draft_, "");
  focused_ = true;
  refresh();
  host_.typeText("x");
  host_.pressKey(Key::returnKey);
  EXPECT_EQ(draft_, "");
  EXPECT_EQ(submits_, 0);
}

// The insertion point as the display list draws it: the field's only fill.
std::optional<Rect> caretIn(const DisplayList& list) {
  // Gives no value when no caret is drawn, which covers a lost focus, a disabled field and the off
  // half of a blink. Should there be several fills, the last one wins.
  std::optional<Rect> caret;
  for (const auto& item : list)
    if (item.kind == DisplayItem::Kind::fill) caret = item.path.boundingRect();
  return caret;
}

// Guards against a jump at the first keystroke: an empty field must already reserve one full line,
// and deleting the text must bring back the same size.
TEST_F(TextFields, keepTheirHeightAndTextPlaceFromEmptyToTyped) {
  const Size empty = host_.find("field").frame.size;
  host_.typeText("x");
  refresh();
  EXPECT_EQ(host_.find("field").frame.size, empty);
  std::optional<Rect> text;
  for (const auto& item : host_.displayList())
    if (item.kind == DisplayItem::Kind::text) text = item.bounds;
  ASSERT_TRUE(text);
  EXPECT_EQ(text->minY(), kInset);
  host_.pressKey(Key::backspace);
  refresh();
  EXPECT_EQ(host_.find("field").frame.size, empty);
}

struct CaretCase {
  const char* name;
  const char* draft;
  bool focused;
  bool disabled;
  // Where the caret stands, in lines down and as a fraction of the draft's width; none: no caret.
  std::optional<int> line;
  // Chooses between the end of the measured text and x = 0. It is false for a draft ending in a
  // newline, as the caret then starts a fresh line.
  bool atTextEnd;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages in place of the struct's raw bytes.
void PrintTo(const CaretCase& c, std::ostream* os) {
  *os << c.name;
}

class TextFieldCarets : public TextFields, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(TextFieldCarets, standAtTheEndOfTheTextWhileFocusedAndEnabled) {
  const auto& c = GetParam();
  // Measured before the draft changes, while the fixture's field is still empty and one line high.
  // After "Hello\n" the height would cover two lines and the expected position would be wrong.
  const double line = host_.find("field").frame.size.height - 2 * kInset;
  draft_ = c.draft;
  focused_ = c.focused;
  disabled_ = c.disabled;
  refresh();
  const auto caret = caretIn(host_.displayList());
  ASSERT_EQ(caret.has_value(), c.line.has_value());
  if (!caret) return;
  EXPECT_NEAR(caret->width(), 1, 1e-9);
  // For "Hello\n" the line index is 1, so the caret's top is expected one line height below the
  // inset.
  EXPECT_NEAR(caret->minY(), kInset + line * *c.line, 1e-6);
  EXPECT_NEAR(caret->height(), line, 0.5);
  double textWidth = 0;
  // Measures with the text and font taken from the drawn item, so the expected x follows what the
  // field really draws and doesn't repeat the composer's font settings.
  for (const auto& item : host_.displayList())
    if (item.kind == DisplayItem::Kind::text)
      textWidth = TextSystem::shared().measure(item.text, item.font, std::nullopt, 0).size.width;
  EXPECT_NEAR(caret->minX(), c.atTextEnd ? textWidth : 0, 1e-6);
}

// The last argument turns case names into test names. GoogleTest accepts only letters, digits and
// underscores there and needs them to be unique, which limits what a new case may be called.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldCarets,
    ::testing::Values(CaretCase{"focusedAndEmpty", "", true, false, 0, false},
                      CaretCase{"afterTypedText", "Hello", true, false, 0, true},
                      CaretCase{"onTheLineANewlineOpens", "Hello\n", true, false, 1, false},
                      CaretCase{"notWhenUnfocused", "Hello", false, false, std::nullopt, false},
                      CaretCase{"notWhenDisabled", "Hello", true, true, std::nullopt, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TextFields, caretBlinksHalfASecondOnAndOffAndEveryEditShowsItSolid) {
  // Waits add up, because each call moves the same clock on. The samples sit 0.05 s on either side
  // of a switch, so they don't depend on what happens exactly at 0.5 s.
  auto shownAfter = [&](double wait) {
    main_.loop().advanceBy(seconds(wait));
    return caretIn(host_.displayList()).has_value();
  };
  const auto evaluations = host_.evaluationCount();
  EXPECT_TRUE(shownAfter(0.45));
  EXPECT_FALSE(shownAfter(0.1));  // 0.55 s
  EXPECT_FALSE(shownAfter(0.4));  // 0.95 s
  EXPECT_TRUE(shownAfter(0.1));   // 1.05 s
  EXPECT_FALSE(shownAfter(0.5));  // 1.55 s
  EXPECT_EQ(host_.evaluationCount(), evaluations) << "a blink evaluates nothing";
  // The edit comes at 1.55 s, in an off phase. Had the old rhythm gone on, the caret would be on
  // again from 2.0 s and the sample at 2.1 s would see it; expecting it off there proves that the
  // edit restarted the blink.
  host_.typeText("a");
  refresh();
  EXPECT_TRUE(shownAfter(0.45));  // solid for a whole period after the edit
  EXPECT_FALSE(shownAfter(0.1));
  focused_ = false;
  refresh();
  // Two samples half a second apart fall in opposite halves of the blink, so a caret that was
  // still blinking would show up in one of them.
  EXPECT_FALSE(shownAfter(0.5));
  EXPECT_FALSE(shownAfter(0.5));
}

// Renders once with the caret on and once with it off, then checks two things: how many pixels the
// second render touched, and that the pixels that differ all lie in the caret's box.
TEST_F(TextFields, aBlinkRedrawsOnlyTheCaretsPixels) {
  host_.typeText("Hello");
  refresh();
  const Bitmap on = host_.render();
  const Rect local = *caretIn(host_.displayList());
  const Point field = host_.find("field").frame.origin;
  // The caret's rectangle is relative to the field, while the bitmaps cover the whole host, so the
  // field's origin is added before scaling.
  const Rect caret(field.x + local.minX(), field.y + local.minY(), local.width(), local.height());
  main_.loop().advanceBy(seconds(0.5));
  const Bitmap off = host_.render();
  ASSERT_FALSE(caretIn(host_.displayList()));
  // The caret's box in device pixels, rounded out by the antialiasing pixel on each side.
  const double scale = host_.backingScale();
  // The box is half open, with left and top included and right and bottom not. At a scale of 2,
  // for example, a caret from 10.3 to 11.3 gives floor(20.6) - 1 = 19 and ceil(22.6) + 1 = 24,
  // five columns.
  const int left = static_cast<int>(std::floor(caret.minX() * scale)) - 1;
  const int right = static_cast<int>(std::ceil(caret.maxX() * scale)) + 1;
  const int top = static_cast<int>(std::floor(caret.minY() * scale)) - 1;
  const int bottom = static_cast<int>(std::ceil(caret.maxY() * scale)) + 1;
  // The count belongs to the latest render, here the one with the caret off. The lower bound
  // matters too: a render that repainted nothing would otherwise meet the limit.
  EXPECT_GT(host_.lastRenderedPixels(), 0u);
  EXPECT_LE(host_.lastRenderedPixels(),
            static_cast<std::uint64_t>((right - left) * (bottom - top)));
  int changed = 0;
  for (int y = 0; y < on.height(); ++y) {
    for (int x = 0; x < on.width(); ++x) {
      const auto a = on.pixel(x, y), b = off.pixel(x, y);
      if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) continue;
      ++changed;
      EXPECT_TRUE(x >= left && x < right && y >= top && y < bottom) << x << ", " << y;
    }
  }
  // Without this the loop would also pass for two equal bitmaps, that is, if the blink never
  // reached the pixels.
  EXPECT_GT(changed, 0);
}

struct BackspaceCase {
  const char* name;
  const char* draft;
  const char* after;
};

void PrintTo(const BackspaceCase& c, std::ostream* os) {
  *os << c.name;
}

class TextFieldBackspace : public TextFields,
                           public ::testing::WithParamInterface<BackspaceCase> {};

// The draft is set from outside and not typed, so the refresh must hand it to the field before the
// key arrives. Deletion then starts from the end of the text.
TEST_P(TextFieldBackspace, removesOneCharacterAsTheUserSeesIt) {
  draft_ = GetParam().draft;
  refresh();
  host_.pressKey(Key::backspace);
  EXPECT_EQ(draft_, GetParam().after);
}

// One key press must remove a whole grapheme cluster, however many code points it has: the family
// emoji is three emoji and two joiners, five in all. Flags are pairs of regional indicators
// counted from the start, so two flags in a row lose just the last pair. An empty draft stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldBackspace,
    ::testing::Values(
        BackspaceCase{"asciiLetter", "ab", "a"}, BackspaceCase{"twoByteLetter", "aö", "a"},
        BackspaceCase{"letterWithCombiningMark", "ae\u0301", "a"},
        BackspaceCase{"emojiWithSkinTone", "a\U0001F44D\U0001F3FD", "a"},
        BackspaceCase{"joinedFamilyEmoji", "a\U0001F468\u200D\U0001F469\u200D\U0001F467", "a"},
        BackspaceCase{"flag", "a\U0001F1EF\U0001F1F5", "a"},
        BackspaceCase{"oneOfTwoFlags", "\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7",
                      "\U0001F1EF\U0001F1F5"},
        BackspaceCase{"hangulSyllableFromJamo", "a\u1100\u1161\u11A8", "a"},
        BackspaceCase{"devanagariConjunctVowelSign", "a\u0928\u093F", "a"},
        BackspaceCase{"carriageReturnLineFeed", "a\r\n", "a"}, BackspaceCase{"empty", "", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct Chip {
  std::string id;
  View body() const {
    // The count lives in state tied to the view's identity, not in the Chip, which is built anew
    // on each evaluation. The tap closure copies the handle because it runs after body has
    // returned.
    auto taps = localState(0);
    return Text(id + ":" + std::to_string(taps()))
        .onTap([taps] { taps.set(taps() + 1); })
        .named("chip");
  }
};

// The id serves as the key for each row, so a chip's count follows its id when the list is
// reordered.
struct Chips {
  const std::vector<std::string>& ids;
  View body() const {
    return VStack(0.0, {ForEach(
                           ids, [](const std::string& id) { return id; },
                           [](const std::string& id) { return Chip{id}; })});
  }
};

// Only "b" is tapped, so its 1 marks where the state goes. It stays with "b" when the neighbours
// change, and with two of them the first keeps the 1 while the second starts at 0.
TEST(Identity, keyedViewStateFollowsItsItemAndDuplicatesDoNotCrash) {
  VirtualMainLoop main;
  std::vector<std::string> ids{"a", "b", "c"};
  HostingView host(Chips{ids}, {100, 100});
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& chip : host.findAll("chip")) out.push_back(*chip.text);
    return out;
  };
  host.click(host.findAll("chip")[1].frame.center());
  main.loop().runUntilIdle();
  EXPECT_EQ(texts(), (std::vector<std::string>{"a:0", "b:1", "c:0"}));
  ids = {"c", "b", "d"};
  host.setRootView(Chips{ids});
  main.loop().runUntilIdle();
  EXPECT_EQ(texts(), (std::vector<std::string>{"c:0", "b:1", "d:0"}));
  ids = {"b", "b", "a"};
  host.setRootView(Chips{ids});
  main.loop().runUntilIdle();
  EXPECT_EQ(texts(), (std::vector<std::string>{"b:1", "b:0", "a:0"}));
}

TEST(Identity, duplicateIdsAreToldApartByPositionAndReportedOncePerList) {
  VirtualMainLoop main;
  std::vector<std::string> ids{"x", "x", "x"};
  std::vector<std::string> others{"y", "y"};
  struct TwoLists {
    const std::vector<std::string>& first;
    const std::vector<std::string>& second;
    View body() const { return VStack(0.0, {Chips{first}, Chips{second}}); }
  };
  // Capturing has to begin before the host is built, so that a message from the first evaluation
  // is included.
  testing::internal::CaptureStderr();
  HostingView host(TwoLists{ids, others}, {100, 100});
  host.click(host.findAll("chip")[2].frame.center());
  main.loop().runUntilIdle();
  // The repeated updates would multiply the message if it were written on each evaluation. They
  // also check that the third "x" keeps its count by position.
  for (int i = 0; i < 5; ++i) {
    host.setRootView(TwoLists{ids, others});
    host.updateNow();
  }
  const std::string log = testing::internal::GetCapturedStderr();
  std::vector<std::string> texts;
  for (const auto& chip : host.findAll("chip")) texts.push_back(*chip.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"x:0", "x:0", "x:1", "y:0", "y:0"}));
  const std::string line = "[ui] ForEach: duplicate id; told apart by position\n";
  // The log is compared as a whole: one line for each of the two lists, although "x" appears three
  // times. Other output to stderr in between would fail the test as well.
  EXPECT_EQ(log, line + line);
}

// Records the order of lifecycle events in a log shared with the test. Setting shown to false
// removes the Text and everything attached to it.
struct Lifecycle {
  bool shown;
  int value;
  std::vector<std::string>& log;
  View body() const {
    return If(shown, [&] {
      return Text("x")
          .onAppear([this] { log.push_back("appear"); })
          .onDisappear([this] { log.push_back("disappear"); })
          .onChange(value, [this](const int& v) { log.push_back("change " + std::to_string(v)); })
          .task([this]() -> Task {
            log.push_back("task");
            // The result is false when the sleep was cut short by cancellation. The code after it
            // still runs and uses the captured this, so the closure and the Lifecycle it points to
            // must live until the task ends.
            const bool slept = co_await sleepFor(seconds(1));
            log.push_back(slept ? "task slept" : "task cancelled");
          })
          .onTimer(seconds(0.5), RunLoopModes::common(), [this] { log.push_back("tick"); });
    });
  }
};

// The first value, 1, is not reported as a change; only the step to 2 is. By 0.6 s the half-second
// timer has fired once and the one-second sleep is still pending, so hiding the view cancels it.
// The two further seconds show that nothing fires afterwards.
TEST(Lifecycle, appearChangeTasksAndTimersFollowTheViewsPresence) {
  VirtualMainLoop main;
  std::vector<std::string> log;
  HostingView host(Lifecycle{true, 1, log}, {10, 10});
  main.loop().runUntilIdle();
  host.setRootView(Lifecycle{true, 2, log});
  main.loop().advanceBy(seconds(0.6));
  host.setRootView(Lifecycle{false, 2, log});
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(2));
  EXPECT_EQ(log, (std::vector<std::string>{"appear", "task", "change 2", "tick", "disappear",
                                           "task cancelled"}));
  EXPECT_EQ(main.loop().validTimerCount(), 0u);
}

TEST(Keys, reachTheViewsWithoutAFocusedField) {
  struct Case {
    const char* what;
    Key key;
    bool disabled;
    int submits, exits;
  };
  const Case cases[] = {
      {"Escape runs the exit command", Key::escape, false, 0, 1},
      {"Return submits", Key::returnKey, false, 1, 0},
      {"a disabled submit ignores Return", Key::returnKey, true, 0, 0},
      {"editing keys need a field", Key::backspace, false, 0, 0},
  };
  for (const auto& c : cases) {
    VirtualMainLoop main;
    int submits = 0, exits = 0, innerExits = 0;
    // The disabled modifier sits inside the exit command, so it wraps only the submit handler.
    // Both texts handle Escape, and the first one in the stack must take it alone.
    HostingView host(
        VStack({Text("panel").onSubmit([&] { ++submits; }).disabled(c.disabled).onExitCommand([&] {
                  ++exits;
                }),
                Text("later").onExitCommand([&] { ++innerExits; })}),
        {100, 40});
    host.pressKey(c.key);
    EXPECT_EQ(submits, c.submits) << c.what;
    EXPECT_EQ(exits, c.exits) << c.what;
    EXPECT_EQ(innerExits, 0) << c.what;
  }
}

// In the clip rows a 40 wide square shows only its first 20. In the scroll rows the watched square
// starts at 40 in a viewport 50 wide, so x = 45 hits it and x = 60 doesn't. In the stacks the
// upper square covers 10 to 30.
TEST(Hover, respectsClipsScrollBoundsAndWhatLiesOnTop) {
  struct Case {
    const char* what;
    View scene;  // "target" reports hover
    Point pointer;
    bool hovered;
  };
  std::vector<bool> reports;
  auto watched = [&](View v) { return v.onHover([&](bool in) { reports.push_back(in); }); };
  const Case cases[] = {
      {"a plain view", watched(square(40)), {20, 20}, true},
      {"outside its box", watched(square(40)), {50, 20}, false},
      {"clipped away",
       watched(square(40)).frame(20, 40, Alignment::leading).clipped(),
       {30, 20},
       false},
      {"inside the clip",
       watched(square(40)).frame(20, 40, Alignment::leading).clipped(),
       {10, 20},
       true},
      {"scrolled out of view",
       ScrollView(Axis::horizontal, HStack(0.0, {square(40), watched(square(40))})).frame(50, 40),
       {60, 20},
       false},
      {"in the scroll view's bounds",
       ScrollView(Axis::horizontal, HStack(0.0, {square(40), watched(square(40))})).frame(50, 40),
       {45, 20},
       true},
      {"under a view on top", ZStack({watched(square(40)), square(20)}), {20, 20}, false},
      {"beside the view on top", ZStack({watched(square(40)), square(20)}), {5, 5}, true},
      {"under a view that lets input through",
       ZStack({watched(square(40)), square(20).allowsHitTesting(false)}),
       {20, 20},
       true},
      {"over its empty part",
       watched(HStack(0.0, {square(10), Spacer()}).frame(40, 40)),
       {30, 20},
       true},
  };
  for (const auto& c : cases) {
    VirtualMainLoop main;
    reports.clear();
    // Aligning the scene to the top left makes its coordinates equal the host's, so the pointer
    // positions in the table can be read directly against each scene.
    HostingView host(c.scene.frame(100, 100, Alignment::topLeading), {100, 100});
    host.pointerMoved(c.pointer);
    EXPECT_EQ(reports, c.hovered ? std::vector<bool>{true} : std::vector<bool>{}) << c.what;
  }
}

struct Sliding : ObservableObject {
  Published<double> x{*this, 0};
};

// The hover handler is attached before the offset, so the area it watches moves with the square
// while the outer frame stays put.
struct SlidingView {
  const Sliding& model;
  std::vector<bool>& reports;
  View body() const {
    return square(20)
        .onHover([this](bool in) { reports.push_back(in); })
        .offset(model.x(), 0)
        .frame(100, 20, Alignment::leading);
  }
};

TEST(Hover, isCheckedAgainAtAStillPointerAfterUpdatesAndFrames) {
  VirtualMainLoop main;
  Sliding model;
  std::vector<bool> reports;
  HostingView host(SlidingView{model, reports}, {100, 20});
  // Ties changes of the model to the host's updates, so the test can assign x without setting the
  // root view again.
  host.observe(model);
  host.pointerMoved({10, 10});
  model.x = 50;  // moves away in an update
  main.loop().runUntilIdle();
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
  model.x = 0;  // and back
  main.loop().runUntilIdle();
  // The slide covers 50 points in one second. After 0.1 s the square spans 5 to 25 and still holds
  // the pointer at x = 10; after 0.3 s it spans 15 to 35 and has left it, without any pointer
  // event.
  withAnimation(Animation::linear(1), [&] { model.x = 50; });  // away, frame by frame
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(0.1));
  EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
  main.loop().advanceBy(seconds(0.2));  // the view's left edge has passed the pointer
  EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}));
}

// The upper target is covered from 10 to 30 by a square that takes no drops itself but still
// blocks them. The lower target starts at x = 40 in a viewport 50 wide, so only 40 to 50 can be
// reached.
TEST(DragAndDrop, aTargetUnderAnotherViewOrScrolledAwayIsNotTargeted) {
  VirtualMainLoop main;
  int drops = 0;
  auto target = [&] {
    // The comma expression counts the drop and then returns true to accept it, so the final count
    // also shows that refused drops never reached the handler.
    return square(40).onDrop({std::string(types::utf8PlainText)}, std::nullopt,
                             [&](const std::vector<ItemProvider>&) { return ++drops, true; });
  };
  HostingView host(
      VStack(HorizontalAlignment::leading, 0.0,
             {ZStack({target(), square(20)}),
              ScrollView(Axis::horizontal, HStack(0.0, {square(40), target()})).frame(50, 40)})
          .frame(100, 80, Alignment::topLeading),
      {100, 80});
  const auto text = ItemProvider().registerData(std::string(types::utf8PlainText), {'a'});
  EXPECT_FALSE(host.drop({20, 20}, {text}));  // covered
  EXPECT_FALSE(host.drop({60, 60}, {text}));  // scrolled out of view
  EXPECT_TRUE(host.drop({5, 5}, {text}));
  EXPECT_TRUE(host.drop({45, 60}, {text}));
  EXPECT_EQ(drops, 2);
}

}  // namespace
}  // namespace platform::ui
