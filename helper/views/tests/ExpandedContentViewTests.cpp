/*
 * Drives the expanded panel through its fixture and checks which parts it shows, where they lie
 * and what its buttons send out. Tests set the OverlayState, call show(), and then change the
 * state or click; settle() runs the updates and lets the springs finish before anything is read.
 * The composer's entrance is the exception, sampled while its spring still moves. Clicks end in
 * notifications or in the callbacks that the fixture records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MusicControlNotifications.h"
#include "runloop/NotificationCenter.h"
#include "ui/AnimationCurve.h"
#include "views/tests/DumpLines.h"
#include "views/tests/ExpandedPanelFixture.h"

namespace brimlet {
namespace {

using platform::Color;

// Starts now and lasts 900 s, a quarter of an hour. The title can be replaced to test long rows.
CalendarEvent standup(std::string title = "Standup") {
  return {"e1",  std::move(title),       platform::Date::now(), platform::Date::now().adding(900),
          false, Color::rgb(0.3, 0.6, 1)};
}

// Fills in a whole track. The flag hasNowPlaying is what brings up the music card: a test below
// clears it alone, with the title still set, and the card goes.
void playTrack(OverlayState& state) {
  state.nowPlayingTitle = "Clair de Lune";
  state.nowPlayingArtist = "Claude Debussy";
  state.nowPlayingDuration = 300;
  state.nowPlayingIsPlaying = true;
  state.hasNowPlaying = true;
}

TEST_F(ExpandedPanel, withNothingPlayingTheHeaderIsOrbysEyesAndTheAskOrbyButton) {
  show();
  EXPECT_TRUE(host->find("OrbyEyesView").exists);
  EXPECT_TRUE(host->find("askOrbyButton").exists);
  EXPECT_FALSE(host->find("MusicPlayerView").exists);
  // The button sits at the trailing end of the header, the eyes at its leading end.
  const auto content = host->find("ExpandedContentView").frame;
  EXPECT_DOUBLE_EQ(host->find("askOrbyButton").frame.maxX(), content.maxX());
  EXPECT_DOUBLE_EQ(host->find("OrbyEyesView").frame.minX(), content.minX());
  // These texts are matched in the dump because it gives symbol, size, weight, design and colour
  // on one line.
  EXPECT_TRUE(dumpLine(*host, {"\"sparkles\" 8pt medium default rgba(1,1,1,0.4)"}));
  EXPECT_TRUE(dumpLine(*host, {"\"Ask Orby\" 9pt medium rounded rgba(1,1,1,0.4)"}));
}

TEST_F(ExpandedPanel, whileATrackPlaysTheHeaderIsTheMusicCardAloneUntilTheTrackGoesAway) {
  playTrack(state);
  show();
  EXPECT_TRUE(host->find("MusicPlayerView").exists);
  EXPECT_FALSE(host->find("askOrbyButton").exists);
  EXPECT_FALSE(host->find("OrbyEyesView").exists);
  // The other track fields stay as they were, so the header must follow this flag and not the
  // title or the playing state.
  state.hasNowPlaying = false;
  settle();
  EXPECT_FALSE(host->find("MusicPlayerView").exists);
  EXPECT_TRUE(host->find("askOrbyButton").exists);
  EXPECT_TRUE(host->find("OrbyEyesView").exists);
}

TEST_F(ExpandedPanel, eachMusicButtonPostsItsNotificationOncePerPressWithNoSender) {
  playTrack(state);
  show();
  std::vector<std::string> posted;
  std::vector<platform::ObserverToken> tokens;
  // The default centre is shared by the whole process, and the observers capture this test's local
  // list. They have to be removed before the test returns, or a later post would write to a list
  // that is gone.
  auto& centre = platform::NotificationCenter::defaultCenter();
  for (const char* name : {orbyMusicTogglePlay, orbyMusicNext, orbyMusicPrev}) {
    tokens.push_back(centre.addObserver(name, nullptr, [&](const platform::Notification& n) {
      // The notification carries its meaning in its name alone, with neither a sender nor user
      // info.
      EXPECT_EQ(n.sender, nullptr);
      EXPECT_FALSE(n.userInfo.has_value());
      posted.push_back(n.name);
    }));
  }
  click("playPause");
  // Comparing the whole list after the first press catches a double post as well as a wrong name.
  EXPECT_EQ(posted, std::vector<std::string>{orbyMusicTogglePlay});
  click("next");
  click("previous");
  EXPECT_EQ(posted, (std::vector<std::string>{orbyMusicTogglePlay, orbyMusicNext, orbyMusicPrev}));
  for (const auto& token : tokens) centre.removeObserver(token);
}

TEST_F(ExpandedPanel, sectionsShowOnlyWithContentEachBelowAHairlineInTheirOrder) {
  show();
  EXPECT_TRUE(host->findAll("sectionDivider").empty());
  // Tasks come first, alone, to show that a divider belongs to a section with content: one
  // section, one divider.
  state.taskSummaries = {{"t", "Build", "running", {}}};
  settle();
  EXPECT_EQ(host->findAll("sectionDivider").size(), 1u);
  EXPECT_FALSE(host->find("CalendarSectionView").exists);
  EXPECT_FALSE(host->find("ShelfSectionView").exists);
  state.calendarEvents = {standup()};
  state.isShelfActive = true;
  settle();
  const auto dividers = host->findAll("sectionDivider");
  // The checks below index three dividers, so any other count must stop the test here.
  ASSERT_EQ(dividers.size(), 3u);
  const auto calendar = host->find("CalendarSectionView").frame;
  const auto shelf = host->find("ShelfSectionView").frame;
  const auto tasks = host->find("TaskSectionView").frame;
  // Divider, calendar, divider, shelf, divider, tasks, 8 points apart; each hairline as wide as
  // the panel.
  EXPECT_NEAR(calendar.minY() - dividers[0].frame.maxY(), 8, 1e-9);
  EXPECT_NEAR(dividers[1].frame.minY() - calendar.maxY(), 8, 1e-9);
  EXPECT_NEAR(shelf.minY() - dividers[1].frame.maxY(), 8, 1e-9);
  EXPECT_NEAR(dividers[2].frame.minY() - shelf.maxY(), 8, 1e-9);
  EXPECT_NEAR(tasks.minY() - dividers[2].frame.maxY(), 8, 1e-9);
  for (const auto& divider : dividers) {
    EXPECT_DOUBLE_EQ(divider.frame.size.height, 0.5);
    // The host's 300 points less the margins of 15 on either side.
    EXPECT_DOUBLE_EQ(divider.frame.size.width, 270);
    EXPECT_NEAR(std::get<Color>(*divider.paint).opacity, 0.06, 1e-12);
  }
}

TEST_F(ExpandedPanel, theOpenComposerHidesEverySectionAndClosingItBringsThemBack) {
  state.calendarEvents = {standup()};
  state.isShelfActive = true;
  state.taskSummaries = {{"t", "Build", "running", {}}};
  show();
  openComposer();
  // The state still holds all three sections' content, so it is the open composer that hides them.
  EXPECT_TRUE(host->findAll("sectionDivider").empty());
  for (const char* section : {"CalendarSectionView", "ShelfSectionView", "TaskSectionView"})
    EXPECT_FALSE(host->find(section).exists) << section;
  click("sendButton");  // blank draft: closes
  // Nothing was put back into the state: the sections return from the content it kept.
  EXPECT_EQ(host->findAll("sectionDivider").size(), 3u);
  for (const char* section : {"CalendarSectionView", "ShelfSectionView", "TaskSectionView"})
    EXPECT_TRUE(host->find(section).exists) << section;
}

TEST_F(ExpandedPanel, theComposerScalesInFromTheTopAndFadesOnThePanelsSpring) {
  show();
  // Clicks the host directly, since the fixture's click() settles for two seconds and the spring
  // would be over before the first sample.
  host->click(centreOf("askOrbyButton"));
  main.loop().runUntilIdle();
  // show() has already moved the clock, so sample times are counted from here and not from zero.
  const auto start = main.loop().now();
  const auto spring = platform::Animation::spring(0.28, 0.84);
  struct Sample {
    double scale, cardTop;
  };
  std::vector<Sample> samples;
  for (double t : {0.04, 0.12}) {
    main.loop().advanceBy(start + platform::seconds(t) - main.loop().now());
    // The spring's progress from 0 to 1 gives the opacity directly, and the scale as 0.94 + 0.06 *
    // q: the width grows from 253.8 to 270 points.
    const double q = platform::ui::sampleAnimation(spring, t, 0, 1).value;
    const auto composer = host->find("OrbyPromptComposerView");
    EXPECT_NEAR(composer.opacity, q, 1e-6) << t;
    EXPECT_NEAR(composer.frame.size.width, 270 * (0.94 + 0.06 * q), 1e-6) << t;
    // The card's top is kept for later, because its expected value depends on the resting
    // position, known once the spring has settled.
    samples.push_back({0.94 + 0.06 * q, composer.frame.minY()});
  }
  settle();
  // Scaled about the top edge of the panel's content: the card comes down from there.
  const double top = host->find("ExpandedContentView").frame.minY();
  const double cardTop = host->find("OrbyPromptComposerView").frame.minY();
  // Scaling about the top edge shrinks the distance from it: a card resting 20 points below would
  // be 18.8 below at scale 0.94. Scaling about any other point would break this relation.
  for (const auto& s : samples) EXPECT_NEAR(s.cardTop, top + s.scale * (cardTop - top), 1e-6);
  EXPECT_DOUBLE_EQ(host->find("OrbyPromptComposerView").opacity, 1);
  EXPECT_FALSE(host->find("askOrbyButton").exists);
}

TEST_F(ExpandedPanel, aTaskChipTapReachesTheCallbackWithItsId) {
  state.taskSummaries = {{"first", "Build", "running", {}}, {"second", "Ship", "done", {}}};
  show();
  // The chips share one name, so the second is picked by its place in the list, which follows the
  // order of the tasks.
  host->click(host->findAll("TaskChipView")[1].frame.center());
  EXPECT_EQ(tappedTasks, std::vector<std::string>{"second"});
}

TEST_F(ExpandedPanel, theDismissButtonSitsPastTheTopTrailingCornerAndOnlyRequestsTheClose) {
  show();
  const auto content = host->find("ExpandedContentView").frame;
  const auto dismiss = host->find("dismissButton").frame;
  EXPECT_DOUBLE_EQ(dismiss.size.width, 18);
  // The button reaches 4 points above the content and 5 past its trailing edge, into the panel's
  // margins of 6 and 15.
  EXPECT_DOUBLE_EQ(dismiss.minY(), content.minY() - 4);
  EXPECT_DOUBLE_EQ(dismiss.maxX(), content.maxX() + 5);
  EXPECT_EQ(paintOf(host->find("dismissButton")), described(Color::white(0.08)));
  EXPECT_TRUE(dumpLine(*host, {"\"xmark\" 8pt bold default rgba(1,1,1,0.42)"}));
  openComposer();
  type("draft");
  click("dismissButton");
  // The fixture's callback merely counts, so the panel stays as it was: the click must neither
  // close the composer nor drop the draft by itself.
  EXPECT_EQ(closeRequests, 1);
  EXPECT_TRUE(composerIsOpen());
  EXPECT_EQ(state.askOrbyDraft(), "draft");
}

TEST_F(ExpandedPanel, isLaidOutAtTheExpandedPhasesContentWidthAndCutsLongRowsThere) {
  state.calendarEvents = {
      standup("A planning meeting whose title goes on far longer than any panel could ever show")};
  show();
  // The view's own width must agree with what the fixture's margins leave, 300 - 2 * 15 = 270;
  // otherwise the panel would not come out 300 wide below.
  EXPECT_DOUBLE_EQ(ExpandedContentView::contentWidth(state.screenProfile()), 270);
  EXPECT_DOUBLE_EQ(host->find("ExpandedContentView").frame.size.width, 270);
  const auto title = host->find("eventTitle");
  EXPECT_LE(title.frame.maxX(), host->find("ExpandedContentView").frame.maxX());
  // A title that wrapped would still pass the width check, so the height is checked too.
  EXPECT_LT(title.frame.size.height, 20);  // one line
  EXPECT_DOUBLE_EQ(host->find("panel").frame.size.width, 300);
}

}  // namespace
}  // namespace brimlet
