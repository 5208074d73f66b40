/*
 * Lays out small view trees in a HostingView of a known size and checks the frames that its named
 * views end up with. Two table-driven suites do most of the work: one uses boxes whose frames can
 * be worked out by hand, the other uses texts whose expected widths come from measuring the same
 * string through TextSystem. Each row carries a function that builds the tree, the host's bounds
 * and the expected values, and the test body builds, hosts and looks views up by name. The single
 * tests at the end cover wrapping, truncation, digit widths and scrolling. Wherever a host is
 * made, a VirtualMainLoop is declared before it, so the loop also outlives the host.
 */
#include <gtest/gtest.h>

#include "runloop/RunLoop.h"
#include "testing/CaseNames.h"
#include "ui/HostingView.h"
#include "ui/TextSystem.h"

namespace platform::ui {
namespace {

const Color kInk = Color::black();

// The name is applied after the frame, so looking it up gives the w by h rectangle. Modifiers that
// a case adds later, such as padding or an outer frame, get names of their own.
View box(double w, double h, std::string name) {
  return Rectangle().fill(kInk).frame(w, h).named(std::move(name));
}

// A missing name is a non-fatal failure, because gtest's ASSERT macros cannot be used in a
// function that returns a value. The caller still goes on to compare info.frame, so one wrong name
// can bring several failures after the first.
Rect frameOf(const HostingView& host, std::string_view name) {
  const auto info = host.find(name);
  EXPECT_TRUE(info.exists) << name;
  return info.frame;
}

struct LayoutCase {
  const char* title;
  // A function and not a finished View, so that the tree is built inside the test body, once its
  // main loop exists, and not while gtest is still generating the parameters.
  std::function<View()> build;
  Size bounds;
  // Frames are in the host's coordinates, not the parent's, with y growing downwards. Only the
  // names listed here are checked, so a case may name a view without expecting anything of it.
  std::vector<std::pair<std::string, Rect>> expected;
};

// gtest finds this by argument-dependent lookup when it describes a parameter; without it, a
// failure would print the struct as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.title;
}

class LayoutFrames : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutFrames, matchHandComputedFrames) {
  VirtualMainLoop main;
  const auto& c = GetParam();
  HostingView host(c.build(), c.bounds);
  for (const auto& [name, rect] : c.expected) {
    const Rect got = frameOf(host, name);
    // The tolerance covers only floating-point rounding. Layout that snapped to whole points would
    // fail, for example on the grid case's origins at 1.5 and 27.5.
    EXPECT_NEAR(got.origin.x, rect.origin.x, 1e-9) << c.title << ": " << name;
    EXPECT_NEAR(got.origin.y, rect.origin.y, 1e-9) << c.title << ": " << name;
    EXPECT_NEAR(got.size.width, rect.size.width, 1e-9) << c.title << ": " << name;
    EXPECT_NEAR(got.size.height, rect.size.height, 1e-9) << c.title << ": " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutFrames,
    ::testing::Values(
        LayoutCase{"a flexible spacer takes what the fixed children leave",
                   [] {
                     // The gap gets 100 - 30 - 20 = 50, so b starts at 80. Boxes 10 high are
                     // centred in the 20-point frame at y 5, and the spacer has no height across
                     // the stack, so it sits on the centre line at y 10.
                     return HStack(0.0, {box(30, 10, "a"), Spacer(0).named("gap"), box(20, 10, "b")})
                         .frame(100, 20);
                   },
                   {100, 20},
                   {{"a", Rect(0, 5, 30, 10)}, {"gap", Rect(30, 10, 50, 0)}, {"b", Rect(80, 5, 20, 10)}}},
        LayoutCase{"a spacer keeps its minimum length when the stack overflows",
                   [] {
                     // The children need 60 + 30 + 60 = 150 in a frame of 100. The stack keeps
                     // that width and is centred, so 25 points hang out on either side and a
                     // starts at -25.
                     return HStack(0.0, {box(60, 10, "a"), Spacer(30).named("gap"), box(60, 10, "b")})
                         .frame({.width = 100});
                   },
                   {100, 10},
                   {{"a", Rect(-25, 0, 60, 10)}, {"gap", Rect(35, 5, 30, 0)}, {"b", Rect(65, 0, 60, 10)}}},
        LayoutCase{"fixed size lays the child out at its ideal size, centred, ignoring the offer",
                   [] { return Rectangle().fill(kInk).named("r").fixedSize().frame(50, 50); },
                   {50, 50},
                   {{"r", Rect(20, 20, 10, 10)}}},
        LayoutCase{"an infinite maximum width takes the whole offer, content by alignment",
                   [] {
                     // The flexible frame takes 200 - 40 = 160 points from x 40 on. Its child
                     // stays 10 wide and is pushed to the trailing edge: 40 + 160 - 10 = 190.
                     return HStack(0.0, {box(40, 10, "fixed"),
                                         box(10, 10, "inner").frame({.maxWidth = infinity,
                                                                     .alignment = Alignment::trailing})
                                             .named("flex")})
                         .frame(200, 10);
                   },
                   {200, 10},
                   {{"fixed", Rect(0, 0, 40, 10)}, {"flex", Rect(40, 0, 160, 10)}, {"inner", Rect(190, 0, 10, 10)}}},
        LayoutCase{"a zero maximum frame around a fixed-size child takes no space",
                   [] {
                     // The closed frame is an empty rectangle at the centre of base, (40, 15). The
                     // 40 by 40 child keeps its size and is centred on that point, giving (20,
                     // -5), yet the stack stays 30 high because only the closed frame counts
                     // towards its size.
                     return ZStack({box(80, 30, "base"),
                                    box(40, 40, "hidden").fixedSize().frame({.maxWidth = 0, .maxHeight = 0})
                                        .named("closed")});
                   },
                   {80, 30},
                   {{"base", Rect(0, 0, 80, 30)}, {"closed", Rect(40, 15, 0, 0)}, {"hidden", Rect(20, -5, 40, 40)}}},
        LayoutCase{"negative padding lets a badge overhang the corner of its layered stack",
                   [] {
                     // Negative padding shrinks what the stack sees: 18 - 5 = 13 wide and 18 - 4 =
                     // 14 high, aligned to the top trailing corner at x 100 - 13 = 87. The badge
                     // inside keeps its 18 points, so it sticks out 4 above the card and, ending
                     // at 105, 5 beyond its right edge.
                     return ZStack(Alignment::topTrailing,
                                   {box(100, 50, "card"),
                                    Circle().fill(kInk).frame(18, 18).named("badge")
                                        .padding(Edge::top, -4).padding(Edge::trailing, -5).named("padded")});
                   },
                   {100, 50},
                   {{"padded", Rect(87, 0, 13, 14)}, {"badge", Rect(87, -4, 18, 18)}}},
        LayoutCase{"layered stacks align every child to the named corner",
                   [] {
                     return ZStack(Alignment::bottomTrailing, {box(100, 60, "big"), box(20, 10, "small")});
                   },
                   {100, 60},
                   {{"big", Rect(0, 0, 100, 60)}, {"small", Rect(80, 50, 20, 10)}}},
        LayoutCase{"a mask is laid out in its content's bounds and does not change its size",
                   [] {
                     // The hole is 20 high in 40 points of content, so leading alignment puts it
                     // at x 0 and centres it vertically at y 10.
                     return Rectangle().fill(kInk).frame(100, 40).named("content")
                         .mask(Circle().fill(kInk).frame(20, 20).named("hole"), Alignment::leading)
                         .named("masked");
                   },
                   {100, 40},
                   {{"masked", Rect(0, 0, 100, 40)}, {"hole", Rect(0, 10, 20, 20)}}},
        LayoutCase{"padding then frame differs from frame then padding",
                   [] {
                     // The stack is 28 wide and 28 + 20 = 48 high, and the host centres it in 100
                     // by 100, at (36, 26). The second child's outer frame cuts its 28-point
                     // padded box back to 20, so the padding overhangs by 4 on each side and
                     // inner2 lands exactly on its frame.
                     return VStack(0.0, {box(20, 20, "inner1").padding(4).named("padThenNothing"),
                                         box(20, 20, "inner2").padding(4).frame(20, 20).named("paddedFramed")});
                   },
                   {100, 100},
                   {{"padThenNothing", Rect(36, 26, 28, 28)}, {"inner1", Rect(40, 30, 20, 20)},
                    {"paddedFramed", Rect(40, 54, 20, 20)}, {"inner2", Rect(40, 54, 20, 20)}}},
        LayoutCase{"empty children take no space and no spacing in stacks",
                   [] { return HStack(10.0, {box(20, 10, "a"), EmptyView(), If(false, box(5, 5, "x")), box(20, 10, "b")}); },
                   {50, 10},
                   {{"a", Rect(0, 0, 20, 10)}, {"b", Rect(30, 0, 20, 10)}}},
        LayoutCase{"vertical stacks align leading with their spacing",
                   [] {
                     // The outer frame grows to the whole host, so topLeading pins the stack to
                     // the origin; without it the host would centre the stack. The second box
                     // starts at 10 + 8 = 18.
                     return VStack(HorizontalAlignment::leading, 8.0, {box(50, 10, "wide"), box(20, 10, "narrow")})
                         .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
                   },
                   {200, 100},
                   {{"wide", Rect(0, 0, 50, 10)}, {"narrow", Rect(0, 18, 20, 10)}}},
        LayoutCase{"a two-row grid fills column by column and centres items in their cells",
                   [] {
                     std::vector<View> items;
                     // Item 2 is wider than the rest so that its column, shared with item 3, shows
                     // both the column's width and the centring of a narrower item.
                     for (int i = 0; i < 5; ++i) items.push_back(box(i == 2 ? 40 : 30, 20, "item" + std::to_string(i)));
                     // Rows are 23 high with 3 between them, and columns are 5 apart. Items 20
                     // high get y 1.5 in the first row and 23 + 3 + 1.5 = 27.5 in the second. The
                     // second column starts at 30 + 5 = 35 and is 40 wide, which centres item 3 at
                     // x 40; the third starts at 35 + 40 + 5 = 80.
                     return LazyHGrid({{23}, {23}}, 3, 5, std::move(items))
                         .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
                   },
                   {300, 100},
                   {{"item0", Rect(0, 1.5, 30, 20)}, {"item1", Rect(0, 27.5, 30, 20)},
                    {"item2", Rect(35, 1.5, 40, 20)}, {"item3", Rect(40, 27.5, 30, 20)},
                    {"item4", Rect(80, 1.5, 30, 20)}}},
        LayoutCase{"a geometry reader offers its whole size to its content",
                   [] {
                     // The content sits at the reader's top left corner and is not centred, unlike
                     // the content of a plain frame.
                     return GeometryReader([](Size s) { return box(s.width / 2, 4, "half"); }).frame(120, 30);
                   },
                   {120, 30},
                   {{"half", Rect(0, 0, 60, 4)}}},
        LayoutCase{"minimum frames grow small content and leave big content",
                   [] {
                     // The small box's frame grows to 30 by 30 and is centred in the 50-point-high
                     // row at y 10, with the box centred inside it at (10, 20). The big box
                     // already exceeds the minimum, so its frame stays at 50.
                     return HStack(0.0, {box(10, 10, "small").frame({.minWidth = 30, .minHeight = 30}).named("grown"),
                                         box(50, 50, "big").frame({.minWidth = 30, .minHeight = 30}).named("kept")});
                   },
                   {80, 50},
                   {{"grown", Rect(0, 10, 30, 30)}, {"small", Rect(10, 20, 10, 10)},
                    {"kept", Rect(30, 0, 50, 50)}}},
        LayoutCase{"transforms move drawing, not layout",
                   [] {
                     // The frame looked up inside the offset is the shifted one, (5, 7), while b
                     // still starts at 20 as if nothing had moved.
                     return HStack(0.0, {box(20, 20, "a").offset(5, 7).named("moved"), box(20, 20, "b")});
                   },
                   {40, 20},
                   {{"a", Rect(5, 7, 20, 20)}, {"b", Rect(20, 0, 20, 20)}}}),
    platform::testcases::namedBy(&LayoutCase::title));

// A text beside spacers and other children: the text gets what it needs when there is room
// and is cut only when there is not.
struct TextRoomCase {
  const char* title;
  std::function<View()> build;
  Size bounds;
  // The test measures text with font on its own, apart from the view, so both must repeat exactly
  // what build gives the view of that name.
  struct Expectation {
    std::string name;
    std::string text;
    Font font;
    // 0 sets no limit, as for a Text without a lineLimit modifier.
    int lineLimit = 0;
    std::optional<double> cutTo;  // none: drawn whole on one line
  };
  std::vector<Expectation> texts;
  std::vector<std::pair<std::string, double>> widths = {};  // other views' widths
};

// The limit must match the view's own: a case whose Text has no lineLimit passes 0.
TextRoomCase::Expectation whole(std::string name, std::string text, Font font, int lineLimit = 1) {
  return {std::move(name), std::move(text), font, lineLimit, std::nullopt};
}
TextRoomCase::Expectation cut(std::string name, std::string text, Font font, double width) {
  return {std::move(name), std::move(text), font, 1, width};
}

const Font kChipTitle = Font::system(9.5, FontWeight::semibold, FontDesign::rounded);
const Font kRowText = Font::system(11, FontWeight::medium, FontDesign::rounded);
// The cases depend on its width in kRowText: it has to fit the 400-point row whole, and be too
// wide for the rows of about 200 points.
const std::string kLong =
    "A result message that is long enough to need most of a wide row but fits it";

// No width is offered, so this is the full one-line width. The case tables below call it while
// gtest generates the parameters, so expected gaps follow the fonts in use instead of fixed
// numbers.
double naturalWidth(const std::string& text, const Font& font) {
  return TextSystem::shared().measure(text, font, std::nullopt, 1).size.width;
}

// A task chip as the expanded panel draws it: 104 points wide with 4 + 6 points of padding, a
// status indicator, the title, a spacer and, while running, a badge.
View chip(const std::string& title, bool running) {
  // An EmptyView takes no spacing either, so a finished chip has two gaps of 4 between its
  // children and a running one has three.
  View badge = running ? Text("LIVE")
                             .font(Font::system(6.5, FontWeight::bold, FontDesign::rounded))
                             .named("badge")
                             .padding(Edges::horizontal(), 4)
                             .padding(Edges::vertical(), 1.5)
                             .named("badgeBox")
                       : EmptyView();
  const double indicator = running ? 13 : 11;
  // The padding lies inside the 104-point frame, which leaves 104 - 4 - 6 = 94 for the stack. In a
  // finished chip, the 11-point indicator and 8 points of spacing leave 75 for title and spacer;
  // as the spacer keeps at least 1, a title that is too long is cut at 74.
  return HStack(VerticalAlignment::center, 4.0,
                {Circle().fill(kInk).frame(indicator, indicator).named("indicator"),
                 Text(title).font(kChipTitle).lineLimit(1).named("title"), Spacer(1).named("gap"),
                 badge})
      .padding(Edge::leading, 4)
      .padding(Edge::trailing, 6)
      .padding(Edges::vertical(), running ? 3 : 2.5)
      .frame({.width = 104, .alignment = Alignment::leading});
}

void PrintTo(const TextRoomCase& c, std::ostream* os) {
  *os << c.title;
}

class TextBesideSpacers : public ::testing::TestWithParam<TextRoomCase> {};

TEST_P(TextBesideSpacers, getTheirIdealWidthWhenThereIsRoomAndAreCutOnlyWhenThereIsNot) {
  VirtualMainLoop main;
  const auto& c = GetParam();
  HostingView host(c.build(), c.bounds);
  auto& text = TextSystem::shared();
  for (const auto& t : c.texts) {
    const Rect got = frameOf(host, t.name);
    // The reference: the text on one line with no width to hold it back. The local name hides the
    // helper function whole() within the loop.
    const auto whole = text.measure(t.text, t.font, std::nullopt, 1);
    // Measures again at the width that layout gave the view, which tells whether the text is cut
    // or wrapped there.
    const auto drawn = text.measure(t.text, t.font, got.size.width, t.lineLimit);
    if (t.cutTo) {
      EXPECT_NEAR(got.size.width, *t.cutTo, 1e-6) << c.title << ": " << t.name;
      EXPECT_TRUE(drawn.truncated) << c.title << ": " << t.name;
    } else {
      EXPECT_NEAR(got.size.width, whole.size.width, 1e-9) << c.title << ": " << t.name;
      EXPECT_FALSE(drawn.truncated) << c.title << ": " << t.name;
    }
    // This also matters for a text without a limit: given slightly too little width it would wrap
    // and never report truncation, so only the line count and the height would show it.
    EXPECT_EQ(drawn.lines, 1) << c.title << ": " << t.name;
    EXPECT_NEAR(got.size.height, whole.size.height, 1e-9) << c.title << ": " << t.name;
  }
  for (const auto& [name, width] : c.widths)
    EXPECT_NEAR(frameOf(host, name).size.width, width, 1e-6) << c.title << ": " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBesideSpacers,
    ::testing::Values(
        TextRoomCase{"a long text beside a spacer in a 400-point stack draws on one line",
                     [] {
                       // With no spacing given, the stack puts 8 points between its children,
                       // hence the 8 taken off the expected gap.
                       return HStack(
                                  {Text(kLong).font(kRowText).named("text"), Spacer().named("gap")})
                           .frame(400, 40);
                     },
                     {400, 40},
                     {whole("text", kLong, kRowText, 0)},
                     {{"gap", 400 - 8 - naturalWidth(kLong, kRowText)}}},
        TextRoomCase{"a finished 104-point chip shows a short title whole",
                     [] { return chip("Done", false); },
                     {104, 23},
                     {whole("title", "Done", kChipTitle)},
                     {{"gap", 94 - 11 - 8 - naturalWidth("Done", kChipTitle)}}},
        TextRoomCase{"a finished 104-point chip shows a two-word title whole",
                     [] { return chip("Deploy app", false); },
                     {104, 23},
                     {whole("title", "Deploy app", kChipTitle)}},
        TextRoomCase{"a running chip with its badge still shows a short title whole",
                     [] { return chip("Done", true); },
                     {104, 23},
                     {whole("title", "Done", kChipTitle)}},
        TextRoomCase{
            "a title too long for its chip is cut to what the others leave, with an ellipsis",
            [] { return chip("Deploy the whole application to staging", false); },
            {104, 23},
            {cut("title", "Deploy the whole application to staging", kChipTitle, 94 - 11 - 8 - 1)},
            {{"gap", 1}}},
        TextRoomCase{"a wide processing row draws its title whole before the spacer and the dots",
                     [] {
                       // The circle and its trailing padding take 24 + 10 = 34 and the dots 22,
                       // with no spacing. Title and spacer share the other 244 points, and the
                       // spacer gets what the whole title leaves.
                       return HStack(VerticalAlignment::center, 0.0,
                                     {Circle().fill(kInk).frame(24, 18).padding(Edge::trailing, 10),
                                      Text("Thinking…").font(kRowText).lineLimit(1).named("title"),
                                      Spacer(4).named("gap"), box(22, 6, "dots")})
                           .frame({.maxWidth = infinity, .alignment = Alignment::leading});
                     },
                     {300, 30},
                     {whole("title", "Thinking…", kRowText)},
                     {{"gap", 300 - 34 - 22 - naturalWidth("Thinking…", kRowText)}}},
        TextRoomCase{
            "a short text keeps its width and a long one takes the rest when both cannot fit",
            [] {
              // An even split would offer each text 100 points. The short one needs less, and what
              // it leaves over goes to the long one, while the spacer falls to its minimum of 0.
              return HStack(0.0, {Text("Short").font(kRowText).lineLimit(1).named("short"),
                                  Text(kLong).font(kRowText).lineLimit(1).named("long"),
                                  Spacer(0).named("gap")})
                  .frame(200, 20);
            },
            {200, 20},
            {whole("short", "Short", kRowText),
             cut("long", kLong, kRowText, 200 - naturalWidth("Short", kRowText))},
            {{"gap", 0}}},
        TextRoomCase{"two long texts that cannot fit share evenly what the spacer's minimum leaves",
                     [] {
                       // The spacer's 10 points come off first, and the other 200 are split into
                       // 100 for each text, on either side of the spacer.
                       return HStack(0.0, {Text(kLong).font(kRowText).lineLimit(1).named("first"),
                                           Spacer(10).named("gap"),
                                           Text(kLong).font(kRowText).lineLimit(1).named("second")})
                           .frame(210, 20);
                     },
                     {210, 20},
                     {cut("first", kLong, kRowText, 100), cut("second", kLong, kRowText, 100)},
                     {{"gap", 10}}}),
    platform::testcases::namedBy(&TextRoomCase::title));

TEST(Layout, aWrappingTextThatLacksRoomBesideASpacerWrapsAtAllTheRoomLeft) {
  VirtualMainLoop main;
  HostingView host(
      HStack({Text(kLong).font(kRowText).named("text"), Spacer().named("gap")}).frame(200, 80),
      {200, 80});
  // 200 less the standard spacing and the spacer's minimum length.
  const auto wrapped = TextSystem::shared().measure(kLong, kRowText, 184.0, 0);
  const Rect text = frameOf(host, "text");
  // The view takes the size of the wrapped text and not the full 184 points offered, so it may be
  // narrower when no line fills that width.
  EXPECT_EQ(text.size, wrapped.size);
  EXPECT_GT(wrapped.lines, 1);
  // The spacer picks up what the wrapped lines leave unused. If the widest line were 180, the gap
  // would be 200 - 8 - 180 = 12, more than its minimum of 8.
  EXPECT_EQ(frameOf(host, "gap").size.width, 200 - 8 - text.size.width);
}

TEST(Layout, oneLineTextTruncatesToTheOfferedWidth) {
  VirtualMainLoop main;
  const std::string title = "A title far too long for the narrow chip it sits in";
  HostingView host(Text(title)
                       .font(Font::system(9.5, FontWeight::semibold, FontDesign::rounded))
                       .lineLimit(1)
                       .named("title")
                       .frame({.width = 60, .alignment = Alignment::leading}),
                   {60, 20});
  const auto text = host.find("title");
  EXPECT_LE(text.frame.size.width, 60);
  // The lower bound makes sure that the cut text still uses most of the 60 points offered and does
  // not collapse.
  EXPECT_GT(text.frame.size.width, 50);
  const auto natural = TextSystem::shared().measure(
      title, Font::system(9.5, FontWeight::semibold, FontDesign::rounded), std::nullopt, 1);
  // Proves that the title really lacks room: its natural width is more than three times the offer.
  // Its height must still be that of the uncut line.
  EXPECT_GT(natural.size.width, 200);
  EXPECT_NEAR(text.frame.size.height, natural.size.height, 1e-9);
  EXPECT_TRUE(TextSystem::shared().measure(title, Font::system(9.5), 60.0, 1).truncated);
}

TEST(Layout, monospacedDigitsGiveEqualWidths) {
  auto& text = TextSystem::shared();
  const Font digits = Font::system(9, FontWeight::medium).monospacedDigit();
  // Both strings have the same minus sign and colon, so only digits can make a difference, and 1
  // is narrower than 8 in many proportional fonts.
  EXPECT_DOUBLE_EQ(text.measure("-1:11", digits, std::nullopt, 1).size.width,
                   text.measure("-8:08", digits, std::nullopt, 1).size.width);
  EXPECT_TRUE(text.usesPinnedFonts());
}

TEST(Layout, horizontalScrollViewShiftsItsContentWithinItsRange) {
  VirtualMainLoop main;
  // The content is 3 * 100 + 2 * 8 = 316 wide in a viewport of 150, so it can move by at most 166
  // points.
  HostingView host(
      ScrollView(Axis::horizontal, HStack(8.0, {box(100, 40, "first"), box(100, 40, "second"),
                                                box(100, 40, "third")}))
          .frame(150, 40),
      {150, 40});
  EXPECT_EQ(frameOf(host, "first").origin.x, 0);
  host.scroll({75, 20}, -60, 0);
  // Lets the loop finish its pending work before frames are read again.
  main.loop().runUntilIdle();
  EXPECT_EQ(frameOf(host, "first").origin.x, -60);
  // Far more than the 106 points left after the first scroll. The content has to stop with the
  // third box's right edge at the viewport's, at 150.
  host.scroll({75, 20}, -1000, 0);
  main.loop().runUntilIdle();
  EXPECT_EQ(frameOf(host, "third").maxX(), 150);
}

}  // namespace
}  // namespace platform::ui
