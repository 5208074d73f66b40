/*
 * Drives the task section through a hosting view on a virtual main loop and checks the counts,
 * frames, colours, animation values and taps that come out. The fixture owns the state and the
 * host. Its show() replaces the task list, updates the host and drains the loop, after which the
 * tests look views up by name. Time moves only when a test advances the loop, so animation values
 * can be compared at exact moments. The last test builds its own host and compares a whole picture
 * with a stored reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "testing/CaseNames.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "ui/testing/ReferenceImage.h"
#include "views/TaskSectionView.h"
#include "views/tests/DumpLines.h"

namespace brimlet {
namespace {

using namespace platform::ui;
using platform::Color;
using platform::seconds;

// The section as the expanded panel lays it out: within the panel's content width, as tall as
// it needs, on the overlay's black.
struct PanelSection {
  // Held by reference, so the state has to outlive the host that draws this section.
  OverlayState& state;
  std::function<void(const std::string&)> onTaskTapped;
  View body() const {
    return View(TaskSectionView{state, onTaskTapped})
        .frame(FrameLimits{.width = 270, .alignment = Alignment::topLeading})
        .fixedSize(false, true)
        .background(Rectangle().fill(Color::black()));
  }
};

// "T0", "T1"...; built by appending, which g++'s restrict warning does not misread.
std::string numbered(const char* prefix, std::size_t i) {
  std::string s(prefix);
  s += std::to_string(i);
  return s;
}

// Tasks without a progress value, with ids and titles numbered from 0 in list order, so a title
// tells which list entry a chip came from.
std::vector<TaskSummary> runningTasks(int count) {
  std::vector<TaskSummary> tasks;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
    tasks.push_back({numbered("task-", i), numbered("T", i), "running", {}});
  return tasks;
}

// Works only for a view painted with a plain colour: std::get throws std::bad_variant_access on a
// gradient. Use firstStopOpacity for the capsule's fill, which is a gradient while the task runs.
double opacityOf(const ViewInfo& view) {
  return std::get<Color>(*view.paint).opacity;
}

class TaskSection : public ::testing::Test {
 protected:
  // May be called again within a test: the same host then sees the list change, which is how the
  // tests tell a chip that appears running from one that turns running.
  void show(std::vector<TaskSummary> tasks) {
    state.taskSummaries = std::move(tasks);
    host.updateNow();
    main.loop().runUntilIdle();
  }
  void advanceBy(double t) { main.loop().advanceBy(seconds(t)); }

  // The order of these members matters. The host's section refers to state and its callback writes
  // to taps, so both are declared before the host and destroyed after it.
  platform::VirtualMainLoop main;
  OverlayState state;
  std::vector<std::string> taps;
  HostingView host{PanelSection{state, [this](const std::string& id) { taps.push_back(id); }},
                   {270, 80}};
  void SetUp() override { host.observe(state); }
};

// The number of tasks in the list and the number of chips drawn for them, which part ways above
// eight.
struct GridCase {
  const char* name;
  int tasks;
  std::size_t chips;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// GridCase.
void PrintTo(const GridCase& c, std::ostream* os) {
  *os << c.tasks << " tasks";
}

class TaskGrid : public TaskSection, public ::testing::WithParamInterface<GridCase> {};

TEST_P(TaskGrid, countsEveryTaskAndFillsTwoRowsColumnByColumnWithAtMostEightChips) {
  const auto [name, count, expectedChips] = GetParam();
  show(runningTasks(count));
  // The label counts the whole list, including tasks that get no chip: ten tasks read "10" above
  // eight chips.
  EXPECT_EQ(host.find("taskCount").text, std::to_string(count));
  const auto titles = host.findAll("taskTitle");
  ASSERT_EQ(titles.size(), expectedChips);
  const auto chips = host.findAll("TaskChipView");
  // i / 2 is the column and i % 2 the row. Chip 5 is in column 2, row 1, so it lies 2 * 109 = 218
  // points right of chip 0 and 26 below it.
  for (std::size_t i = 0; i < chips.size(); ++i) {
    EXPECT_EQ(titles[i].text, numbered("T", i)) << i;
    EXPECT_DOUBLE_EQ(chips[i].frame.size.width, 104) << i;
    // Columns 104 + 5 apart; rows 23 + 3 apart, the chip centred in its cell.
    EXPECT_NEAR(chips[i].frame.minX() - chips[0].frame.minX(), static_cast<double>(i / 2) * 109,
                1e-9)
        << i;
    EXPECT_NEAR(chips[i].frame.midY() - chips[0].frame.midY(), static_cast<double>(i % 2) * 26,
                1e-9)
        << i;
  }
}

// Eight is the largest count at which every task has a chip; ten shows that the cap holds while
// the label goes on counting.
INSTANTIATE_TEST_SUITE_P(, TaskGrid,
                         ::testing::Values(GridCase{"oneTask", 1, 1}, GridCase{"twoTasks", 2, 2},
                                           GridCase{"eightTasks", 8, 8},
                                           GridCase{"tenTasks", 10, 8}),
                         platform::testcases::namedBy(&GridCase::name));

TEST_F(TaskSection, oneTaskSitsAtTheTopOfTheFirstColumnOfA222PointScrollView) {
  show(runningTasks(1));
  const auto chip = host.find("TaskChipView");
  // The 11.5 below is half of the 23-point row, which puts the chip's centre 16.5 points under the
  // label, give or take one point.
  const auto count = host.find("taskCount");
  // Grid padded 2 top and bottom and 1 left and right, below a header 3 points above it.
  EXPECT_NEAR(chip.frame.midY(), count.frame.maxY() + 3 + 2 + 11.5, 1.0);
  EXPECT_DOUBLE_EQ(chip.frame.minX(), 1);
  // With the first chip at 1 and columns 109 apart, a third column starts at 219, so just 3 points
  // of it show before scrolling.
  EXPECT_DOUBLE_EQ(host.find("taskScroller").frame.size.width, 222);
}

struct BadgeCase {
  const char* name;
  // Absent, zero, negative and NaN progress all count as unknown.
  std::optional<double> progress;
  const char* badge;
  double fillWidth;  // of the 94-point bar
};

void PrintTo(const BadgeCase& c, std::ostream* os) {
  *os << c.name;
}

class TaskBadge : public TaskSection, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(TaskBadge, readsTheProgressAsTheBarDoes) {
  const auto& c = GetParam();
  show({{"t", "Build", "running", c.progress}});
  EXPECT_EQ(host.find("taskBadge").text, c.badge);
  EXPECT_DOUBLE_EQ(host.find("progressTrack").frame.size.width, 94);
  EXPECT_NEAR(host.find("progressFill").frame.size.width, c.fillWidth, 1e-9);
  EXPECT_DOUBLE_EQ(host.find("progressFill").frame.size.height, 2.5);
}

INSTANTIATE_TEST_SUITE_P(
    , TaskBadge,
    ::testing::Values(
        BadgeCase{"absent", std::nullopt, "LIVE", 94 * 0.72},
        BadgeCase{"zero", 0.0, "LIVE", 94 * 0.72}, BadgeCase{"negative", -0.4, "LIVE", 94 * 0.72},
        BadgeCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), "LIVE", 94 * 0.72},
        BadgeCase{"half", 0.5, "50%", 47}, BadgeCase{"almostDone", 0.999, "99%", 94 * 0.999},
        BadgeCase{"done", 1.0, "100%", 94}, BadgeCase{"overDone", 1.7, "100%", 94},
        BadgeCase{"tiny", 0.004, "0%", 12}),
    platform::testcases::namedBy(&BadgeCase::name));

class FinishedStatus : public TaskSection, public ::testing::WithParamInterface<const char*> {};

TEST_P(FinishedStatus, drawsACheckMarkWithoutBadgeOrBarInAThinnerCapsule) {
  // The same progress gives a running task a 50% badge and a bar, so their absence here is due to
  // the status alone.
  show({{"t", "Ship it", GetParam(), 0.5}});
  EXPECT_FALSE(host.find("taskBadge").exists);
  EXPECT_FALSE(host.find("progressFill").exists);
  EXPECT_FALSE(host.find("statusHalo").exists);
  EXPECT_NE(host.dump().find("\"checkmark\" 6pt bold default rgba(1,1,1,0.22)"), std::string::npos);
  const auto disc = dumpFrame(host, {"Circle fill", "rgba(1,1,1,0.035)"});
  // Stops the test when no such disc was drawn, since the next line dereferences the result.
  ASSERT_TRUE(disc);
  EXPECT_EQ(disc->size, (platform::Size{11, 11}));
  const auto title = host.find("taskTitle");
  EXPECT_EQ(title.font->weight, FontWeight::regular);
  EXPECT_NEAR(opacityOf(title), 0.34, 1e-12);
  // Padded 2.5 top and bottom around the one row, with no bar below it.
  EXPECT_NEAR(host.find("TaskChipView").frame.size.height, title.frame.size.height + 5, 1e-9);
  EXPECT_EQ(host.find("chipBorder").lineWidth, 0.5);
  EXPECT_NEAR(opacityOf(host.find("chipBorder")), 0.06, 1e-12);
}

// Only the exact text "running" counts as running: other capitals, a trailing space or an empty
// status all give the finished look.
INSTANTIATE_TEST_SUITE_P(, FinishedStatus,
                         ::testing::Values("Running", "running ", "", "done", "RUNNING"));

// A running chip is 24.5 points tall, 1.5 more than its 23-point grid row. Centred there, it
// overhangs by 0.75 on either side, which leaves 1.5 of the 3-point gap between two running chips.
TEST_F(TaskSection, aRunningChipHasItsIndicatorBadgeAndBarInAThickerCapsule) {
  show({{"t", "Ship it", "running", 0.5}});
  const auto title = host.find("taskTitle");
  EXPECT_EQ(title.font->weight, FontWeight::semibold);
  EXPECT_NEAR(opacityOf(title), 0.88, 1e-12);
  // The 13-point indicator is the row's tallest part; 3 points, the 2.5-point bar, padding 3.
  EXPECT_NEAR(host.find("TaskChipView").frame.size.height, 13 + 3 + 2.5 + 6, 1e-9);
  EXPECT_EQ(host.find("chipBorder").lineWidth, 1);
  EXPECT_NEAR(opacityOf(host.find("chipBorder")), 0.3, 1e-12);
  EXPECT_NE(host.dump().find("\"bolt.fill\" 5pt black"), std::string::npos);
}

TEST_F(TaskSection, aTapOnAChipReportsItsTaskIdOnceForRunningAndFinishedTasks) {
  show({{"first", "Build", "running", {}}, {"second", "Tests", "done", {}}});
  const auto chips = host.findAll("TaskChipView");
  ASSERT_EQ(chips.size(), 2u);
  // The second chip is clicked first, so the ids must follow the chip and not the list order.
  // Comparing the whole vector also catches a tap reported twice.
  host.click(chips[1].frame.center());
  EXPECT_EQ(taps, std::vector<std::string>{"second"});
  host.click(chips[0].frame.center());
  EXPECT_EQ(taps, (std::vector<std::string>{"second", "first"}));
}

TEST_F(TaskSection, aLongTitleIsCutToOneLineInsideTheChip) {
  // The short second title supplies the height of a single line, so the test needs no font
  // measurements of its own.
  show({{"t", "A title far longer than any chip could ever show whole", "done", {}},
        {"u", "Ok", "done", {}}});
  const auto titles = host.findAll("taskTitle");
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_DOUBLE_EQ(titles[0].frame.size.height, titles[1].frame.size.height);
  const auto chip = host.find("TaskChipView");
  EXPECT_LE(titles[0].frame.maxX(), chip.frame.maxX() - 6);
}

struct HoverCase {
  const char* name;
  const char* status;
  double borderBefore, borderAfter;
  // A finished capsule has one plain fill colour, so there the numbers are that colour's opacity.
  double fillBefore, fillAfter;  // the capsule's fill (its first stop while running)
};

void PrintTo(const HoverCase& c, std::ostream* os) {
  *os << c.name;
}

class ChipHover : public TaskSection, public ::testing::WithParamInterface<HoverCase> {};

// A gradient must have at least one stop, as front() on an empty list is undefined.
double firstStopOpacity(const ViewInfo& view) {
  if (const auto* gradient = std::get_if<LinearGradient>(&*view.paint))
    return gradient->stops.front().color.opacity;
  return std::get<Color>(*view.paint).opacity;
}

TEST_P(ChipHover, fadesTheCapsuleBetweenItsTwoLooksOverAnEaseOutOfATenthOfASecond) {
  const auto& c = GetParam();
  show({{"t", "Task", c.status, {}}});
  const auto easeOut = platform::Animation::easeOut(0.12);
  // The expected value comes from the same curve the chip should use, so a wrong duration or
  // easing shows up at the halfway check.
  auto between = [&](double from, double to, double t) {
    return sampleAnimation(easeOut, t, from, to).value;
  };
  EXPECT_NEAR(opacityOf(host.find("chipBorder")), c.borderBefore, 1e-9);
  EXPECT_NEAR(firstStopOpacity(host.find("chipFill")), c.fillBefore, 1e-9);
  host.pointerMoved(host.find("TaskChipView").frame.center());
  // Handles the pointer event before the clock moves, so that the 0.05 seconds below count from
  // the start of the fade.
  main.loop().runUntilIdle();
  advanceBy(0.05);
  EXPECT_NEAR(opacityOf(host.find("chipBorder")), between(c.borderBefore, c.borderAfter, 0.05),
              1e-6);
  EXPECT_NEAR(firstStopOpacity(host.find("chipFill")), between(c.fillBefore, c.fillAfter, 0.05),
              1e-6);
  // 0.15 seconds in all, past the 0.12 of the fade, so the final values must be reached.
  advanceBy(0.1);
  EXPECT_NEAR(opacityOf(host.find("chipBorder")), c.borderAfter, 1e-9);
  EXPECT_NEAR(firstStopOpacity(host.find("chipFill")), c.fillAfter, 1e-9);
  // A point outside the host, which makes the pointer leave the chip.
  host.pointerMoved({-50, -50});
  main.loop().runUntilIdle();
  advanceBy(0.2);
  EXPECT_NEAR(opacityOf(host.find("chipBorder")), c.borderBefore, 1e-9);
  EXPECT_TRUE(taps.empty());
}

// A finished chip keeps its border at 0.06 and answers the pointer with its fill alone.
INSTANTIATE_TEST_SUITE_P(, ChipHover,
                         ::testing::Values(HoverCase{"running", "running", 0.3, 0.42, 0.02, 0.035},
                                           HoverCase{"finished", "done", 0.06, 0.06, 0.022, 0.08}),
                         platform::testcases::namedBy(&HoverCase::name));

TEST_F(TaskSection, theHaloOfAChipThatAppearedRunningSwingsBetweenItsOpacitiesEvery2Point2Seconds) {
  show({{"t", "Task", "running", {}}});
  // Each swing takes 1.1 seconds and then reverses: the halo peaks at 0.18 at 1.1, is back at 0.08
  // at 2.2, and at 3.0 is 0.8 seconds into its second rise.
  const auto pulse = platform::Animation::easeInOut(1.1).repeatForever(true);
  const double start = platform::toSeconds(main.loop().now());
  for (double t : {0.3, 1.1, 1.6, 2.2, 3.0}) {
    // Advances to an absolute moment by stepping only the time still left, so the samples stay
    // aligned with t.
    main.loop().advanceBy(seconds(start + t) - main.loop().now());
    EXPECT_NEAR(opacityOf(host.find("statusHalo")), sampleAnimation(pulse, t, 0.08, 0.18).value,
                1e-6)
        << t;
  }
  EXPECT_TRUE(host.isAnimating());
}

TEST_F(TaskSection, aChipThatTurnsRunningOnScreenGetsTheRunningLookButNoPulse) {
  show({{"t", "Task", "done", {}}});
  // The id is unchanged, so the existing chip is updated in place. The pulse belongs to a chip
  // that appears running, so this halo rests at its low value.
  show({{"t", "Task", "running", 0.25}});
  EXPECT_EQ(host.find("taskBadge").text, "25%");
  advanceBy(0.8);
  EXPECT_NEAR(opacityOf(host.find("statusHalo")), 0.08, 1e-12);
  EXPECT_FALSE(host.isAnimating());
}

TEST_F(TaskSection, aNewListWithTheSameIdsKeepsTheChipsPulseAndHoverFollowsThePointer) {
  show({{"a", "One", "running", {}}, {"b", "Two", "running", {}}});
  host.pointerMoved(host.findAll("TaskChipView")[1].frame.center());
  main.loop().runUntilIdle();
  advanceBy(0.5);
  show({{"b", "Two, renamed", "running", {}}, {"c", "Three", "running", {}}});
  // Longer than the 0.12-second hover fade, so both borders have settled, and long enough for the
  // new chip's halo to have left its low value.
  advanceBy(0.2);
  const auto borders = host.findAll("chipBorder");
  ASSERT_EQ(borders.size(), 2u);
  // "b" moved to the first cell, away from the still pointer: it got its leave and "c", now
  // under the pointer, its enter; "b" is still pulsing.
  EXPECT_NEAR(opacityOf(borders[0]), 0.3, 1e-9);
  EXPECT_NEAR(opacityOf(borders[1]), 0.42, 1e-9);
  const auto halos = host.findAll("statusHalo");
  EXPECT_GT(opacityOf(halos[0]), 0.08 + 1e-3);
  EXPECT_GT(opacityOf(halos[1]), 0.08 + 1e-3);  // "c" is new and starts its own pulse
}

TEST(TaskSectionPicture, runningFinishedAndLongTitledChips) {
  platform::VirtualMainLoop main;
  OverlayState state;
  // Covers known progress, a running task without any, two different finished statuses and
  // progress above 1. The fifth task opens the third column, which the scroll view cuts off.
  state.taskSummaries = {{"a", "Deploy app", "running", 0.5},
                         {"b", "Done", "done", {}},
                         {"c", "Index the whole workspace again", "running", {}},
                         {"d", "Release notes", "finished", {}},
                         {"e", "Translate", "running", 1.7}};
  HostingView host(PanelSection{state, {}}, {270, 80}, 2);
  expectMatchesReference(host, "helper/views/tests/fixtures", "task-chips");
}

}  // namespace
}  // namespace brimlet
