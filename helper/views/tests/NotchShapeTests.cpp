/*
 * Pins the exact outlines of the two notch shapes and the way the notch's radii animate. A table
 * of cases spells out each expected path as a list of steps, and the island is compared with a
 * plain notch of the size it should draw. The animation test hosts a small view on a virtual
 * clock, changes an observed flag inside an animation and compares the drawn path with one built
 * from separately sampled spring values.
 */
#include "views/NotchShape.h"

#include <gtest/gtest.h>

#include "observation/Published.h"
#include "runloop/RunLoop.h"
#include "testing/CaseNames.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "views/AliveIslandShape.h"

namespace brimlet {
namespace {

using platform::Point;
using platform::Rect;
using platform::ui::Path;

// Only 'q' reads control; moves and lines leave it empty. The cases fill the fields by position,
// so their order matters.
struct Step {
  char kind;  // 'm'ove, 'l'ine, 'q'uadratic curve
  Point to;
  Point control;
};

// Replays the steps in order. A quadratic curve takes its end point first and its control point
// second; a step of another kind adds nothing.
Path pathOf(std::initializer_list<Step> steps) {
  Path p;
  for (const auto& s : steps) {
    if (s.kind == 'm') p.move(s.to);
    if (s.kind == 'l') p.line(s.to);
    if (s.kind == 'q') p.quadCurve(s.to, s.control);
  }
  return p;
}

struct NotchCase {
  const char* title;
  Rect rect;
  // The radii as asked for, before the shape limits them to the rectangle.
  double top, bottom;
  Path expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NotchCase.
void PrintTo(const NotchCase& c, std::ostream* os) {
  *os << c.title;
}

class NotchPath : public ::testing::TestWithParam<NotchCase> {};

TEST_P(NotchPath, followsTheOutlineStepByStep) {
  const auto& c = GetParam();
  EXPECT_EQ((NotchShape{c.top, c.bottom}.path(c.rect)), c.expected) << c.title;
}

// Each radius is limited on its own to half the width and half the height: for 40 by 20 both 12
// and 18 become min(20, 10) = 10, while for 8 by 40 the 12 becomes 4 and the 2 stays. In that
// narrow case both sides stand at x = 4, so the bottom line runs backwards from 6 to 2. Lines of
// no length are kept, so every case has the same nine steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotchPath,
    ::testing::Values(
        NotchCase{"compact radii flare 6 points and round the bottom by 14", Rect(0, 0, 200, 32), 6,
                  14,
                  pathOf({{'m', {0, 0}, {}},
                          {'q', {6, 6}, {6, 0}},
                          {'l', {6, 18}, {}},
                          {'q', {20, 32}, {6, 32}},
                          {'l', {180, 32}, {}},
                          {'q', {194, 18}, {194, 32}},
                          {'l', {194, 6}, {}},
                          {'q', {200, 0}, {194, 0}},
                          {'l', {0, 0}, {}}})},
        NotchCase{"a 20-point-high rectangle clamps (12, 18) to 10 each, from its own origin",
                  Rect(10, 5, 40, 20), 12, 18,
                  pathOf({{'m', {10, 5}, {}},
                          {'q', {20, 15}, {20, 5}},
                          {'l', {20, 15}, {}},
                          {'q', {30, 25}, {20, 25}},
                          {'l', {30, 25}, {}},
                          {'q', {40, 15}, {40, 25}},
                          {'l', {40, 15}, {}},
                          {'q', {50, 5}, {40, 5}},
                          {'l', {10, 5}, {}}})},
        NotchCase{"a rectangle narrower than twice a radius clamps it to half the width",
                  Rect(0, 0, 8, 40), 12, 2,
                  pathOf({{'m', {0, 0}, {}},
                          {'q', {4, 4}, {4, 0}},
                          {'l', {4, 38}, {}},
                          {'q', {6, 40}, {4, 40}},
                          {'l', {2, 40}, {}},
                          {'q', {4, 38}, {4, 40}},
                          {'l', {4, 4}, {}},
                          {'q', {8, 0}, {4, 0}},
                          {'l', {0, 0}, {}}})},
        NotchCase{"a zero-sized rectangle degenerates to a point", Rect(3, 4, 0, 0), 6, 14,
                  pathOf({{'m', {3, 4}, {}},
                          {'q', {3, 4}, {3, 4}},
                          {'l', {3, 4}, {}},
                          {'q', {3, 4}, {3, 4}},
                          {'l', {3, 4}, {}},
                          {'q', {3, 4}, {3, 4}},
                          {'l', {3, 4}, {}},
                          {'q', {3, 4}, {3, 4}},
                          {'l', {3, 4}, {}}})}),
    platform::testcases::namedBy(&NotchCase::title));

// The outline returns to its start with a last line, not with a close element.
TEST(NotchPath, hasNoCloseStep) {
  const Path path = NotchShape{12, 18}.path(Rect(0, 0, 300, 100));
  for (const auto& e : path.elements()) EXPECT_NE(e.kind, platform::ui::PathElement::Kind::close);
}

// The layout frame is 258 - 227 = 31 points wider than the island, so a shift of -15.5 from the
// centred position puts the island flush with the frame's left edge.
TEST(AliveIslandShape, isTheIslandShiftedLeftAndNeverTallerThanTheTopInset) {
  const auto profile = OverlayScreenProfile::fallback;  // visual 227, inset 32, offset -15.5
  const OverlayMetrics metrics{6, 14};
  const AliveIslandShape island{profile, metrics};
  // The root view's frame is aliveLayoutWidth (258) wide: the island starts at its left edge.
  EXPECT_EQ(island.path(Rect(0, 0, 258, 32)), (NotchShape{6, 14}).path(Rect(0, 0, 227, 32)));
  // The rectangle's origin is kept and its height of 80 is cut to the inset of 32; the height of
  // 20 below is under the inset and passes through.
  EXPECT_EQ(island.path(Rect(100, 10, 258, 80)), (NotchShape{6, 14}).path(Rect(100, 10, 227, 32)));
  EXPECT_EQ(island.path(Rect(0, 0, 258, 20)), (NotchShape{6, 14}).path(Rect(0, 0, 227, 20)));
}

struct Phase : platform::ObservableObject {
  platform::Published<bool> open{*this, false};
};

struct Notch {
  // A reference, so each evaluation of the body reads the current flag; the phase must outlive the
  // view.
  const Phase& phase;
  platform::ui::View body() const {
    const double top = phase.open() ? 12 : 6, bottom = phase.open() ? 18 : 14;
    return platform::ui::Shape(NotchShape{top, bottom})
        .fill(platform::Color::black())
        .frame(208, 66)
        .named("notch");
  }
};

TEST(NotchShape, morphsItsRadiiWithThePhaseSpring) {
  platform::VirtualMainLoop main;
  Phase phase;
  platform::ui::HostingView host(Notch{phase}, {208, 66});
  host.observe(phase);
  const auto spring = platform::Animation::spring(0.42, 0.82);
  platform::withAnimation(spring, [&] { phase.open = true; });
  // Handles the change before the clock moves, so that the 0.1 s below counts from the start of
  // the spring.
  main.loop().runUntilIdle();
  main.loop().advanceBy(platform::seconds(0.1));
  const double top = platform::ui::sampleAnimation(spring, 0.1, 6, 12).value;
  const double bottom = platform::ui::sampleAnimation(spring, 0.1, 14, 18).value;
  // Proves that the sample lies between the two poses, so the comparison below cannot pass with a
  // shape that jumped or never moved.
  ASSERT_GT(top, 6.5);
  ASSERT_LT(top, 12);
  const auto drawn = host.find("notch").path;
  ASSERT_TRUE(drawn);
  EXPECT_EQ(*drawn, (NotchShape{top, bottom}.path(Rect(0, 0, 208, 66))));
  main.loop().advanceBy(platform::seconds(2));
  EXPECT_EQ(*host.find("notch").path, (NotchShape{12, 18}).path(Rect(0, 0, 208, 66)));
}

}  // namespace
}  // namespace brimlet
