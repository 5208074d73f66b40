/*
 * Shows the music card in a host on a virtual clock and checks its texts, progress bar,
 * animations, buttons and finished pictures. A test fills the fixture's OverlayState, mostly
 * through setTrack(), then usually calls show(), which builds the host and observes the state.
 * Later changes to the state take effect on the next runUntilIdle(), while advance() moves the
 * clock so that timed redraws and animations proceed. The helpers that read the card go through
 * host, so they need show() to have run first.
 */
#include "views/MusicPlayerView.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "core/MusicControlNotifications.h"
#include "core/OverlayState.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "ui/testing/ReferenceImage.h"
#include "views/tests/DumpLines.h"
#include "views/tests/SampleArtwork.h"

namespace brimlet {
namespace {

using namespace platform::ui;
using platform::Animation;
using platform::Color;
using platform::seconds;

constexpr double kCardWidth = 300;

class MusicCard : public ::testing::Test {
 protected:
  // A track measured `measuredAgo` seconds before now.
  void setTrack(double duration, double elapsed, bool playing, double measuredAgo = 0,
                double rate = 1) {
    state.nowPlayingTitle = "Clair de Lune";
    state.nowPlayingArtist = "Claude Debussy";
    state.nowPlayingDuration = duration;
    state.nowPlayingElapsed = elapsed;
    state.nowPlayingRate = rate;
    state.nowPlayingIsPlaying = playing;
    // Back-dating the measurement makes the card extrapolate: 10 s elapsed, measured 5 s ago and
    // playing, counts as 15 s.
    state.nowPlayingTimestamp = platform::Date::now().adding(-measuredAgo);
  }
  // Ten points of padding on each side leave the card 300 by 72 in a host of 320 by 92. The final
  // runUntilIdle() runs what is due now without moving the clock, so a test starts at the moment
  // of showing.
  HostingView& show() {
    host = std::make_unique<HostingView>(
        ZStack({Rectangle().fill(Color::black()),
                View(MusicPlayerView{state, [this] { ++toggles; }, [this] { ++nexts; },
                                     [this] { ++prevs; }})
                    .padding(10)}),
        platform::Size{kCardWidth + 20, 92});
    host->observe(state);
    main.loop().runUntilIdle();
    return *host;
  }
  void advance(double s) { main.loop().advanceBy(seconds(s)); }
  std::optional<std::string> timeText() const { return host->find("timeText").text; }
  double barWidth() const { return host->find("progressFill").frame.size.width; }

  // The order of these members matters: host is destroyed before state, which it observes, and
  // main goes last, so the loop outlives both.
  platform::VirtualMainLoop main;
  OverlayState state;
  std::unique_ptr<HostingView> host;
  int toggles = 0, nexts = 0, prevs = 0;
};

struct TitleCase {
  const char* what;
  const char* title;
  const char* artist;
  const char* album;
  bool playing;
  const char* shownTitle;
  const char* shownSubtitle;
};
void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.what;
}

class MusicCardTitles : public MusicCard, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(MusicCardTitles, fallBackToNotPlayingAndFromArtistToAlbumToPlaying) {
  const auto& c = GetParam();
  state.nowPlayingTitle = c.title;
  state.nowPlayingArtist = c.artist;
  state.nowPlayingAlbum = c.album;
  state.nowPlayingIsPlaying = c.playing;
  show();
  EXPECT_EQ(host->find("title").text, c.shownTitle);
  // With nothing to say the subtitle may have no text at all; value_or makes that equal to an
  // empty one.
  EXPECT_EQ(host->find("subtitle").text.value_or(""), c.shownSubtitle);
}

// A title of white space alone counts as empty, U+2028 included. The subtitle takes the first of
// artist and album that is not blank, then Playing, or nothing while paused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicCardTitles,
    ::testing::Values(TitleCase{"trimmed title and artist", "  Song \n", "\tArtist ", "Album", true,
                                "Song", "Artist"},
                      TitleCase{"an empty title", "", "Artist", "", true, "Not Playing", "Artist"},
                      TitleCase{"a blank title", " \n\t\u2028", "Artist", "", false, "Not Playing",
                                "Artist"},
                      TitleCase{"a blank artist falls back to the album", "Song", "  ", " Album ",
                                true, "Song", "Album"},
                      TitleCase{"neither, playing", "Song", "", "\n", true, "Song", "Playing"},
                      TitleCase{"neither, paused", "Song", " ", "", false, "Song", ""}));

struct TimeCase {
  const char* what;
  double duration, elapsed;
  bool playing;
  double measuredAgo;
  std::optional<std::string> text;
  double fraction;  // of the bar's width; the bar is never less than 2 points wide
};
void PrintTo(const TimeCase& c, std::ostream* os) {
  *os << c.what;
}

class MusicCardTimes : public MusicCard, public ::testing::WithParamInterface<TimeCase> {};

// The extrapolated time is held between 0 and the duration: 190 s measured 30 s ago would be 220
// of 200, so the bar is full and the text is -0:00. In the plain case 15 of 200 s fills 0.075 of
// 300, or 22.5 points, and leaves 185 s, shown as -3:05.
TEST_P(MusicCardTimes, showTheRemainingTimeAndTheProgressOfTheExtrapolatedElapsedTime) {
  const auto& c = GetParam();
  setTrack(c.duration, c.elapsed, c.playing, c.measuredAgo);
  show();
  EXPECT_EQ(timeText(), c.text);
  EXPECT_NEAR(barWidth(), std::max(kCardWidth * c.fraction, 2.0), 1e-9);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The last case is the largest double below 2^63, 9223372036854774784, which is 153722867280912913
// minutes and 4 seconds; the next double up no longer fits a signed 64-bit integer. Where the
// duration or the elapsed time cannot be used, the text is gone and the bar falls back to its
// 2-point stub.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicCardTimes,
    ::testing::Values(
        TimeCase{"10 s measured 5 s ago, of 200 s", 200, 10, true, 5, "-3:05", 0.075},
        TimeCase{"past the end", 200, 190, true, 30, "-0:00", 1},
        TimeCase{"a negative extrapolation counts as 0", 200, -50, true, 5, "-3:20", 0},
        TimeCase{"paused: the stored elapsed time", 200, 10, false, 5000, "-3:10", 0.05},
        TimeCase{"minutes past the hour stay minutes", 4503, 0, false, 0, "-75:03", 0},
        TimeCase{"a duration of 0: no text, a stub", 0, 10, true, 5, std::nullopt, 0},
        TimeCase{"a negative duration", -5, 10, false, 0, std::nullopt, 0},
        // Remaining times no 64-bit count of seconds can hold, or no number at all.
        TimeCase{"a duration of 1e300", 1e300, 10, true, 5, std::nullopt, 0},
        TimeCase{"an infinite duration", kInfinity, 10, true, 5, std::nullopt, 0},
        TimeCase{"a duration that is not a number", kNaN, 10, false, 0, std::nullopt, 0},
        TimeCase{"an elapsed time that is not a number", 200, kNaN, false, 0, std::nullopt, 0},
        TimeCase{"the largest countable remaining time", 9.2233720368547748e18, 0, false, 0,
                 "-153722867280912913:04", 0}));

// The text takes its time from its own last tick, once a second, so 15 s elapsed becomes 16 at the
// first tick (-3:04) and 25 after ten (-2:55).
TEST_F(MusicCard, timeTextTicksEverySecondWhilePlayingFromTheTicksDate) {
  setTrack(200, 10, true, 5);
  show();
  EXPECT_EQ(timeText(), "-3:05");
  advance(0.99);
  EXPECT_EQ(timeText(), "-3:05");  // redrawn by the bar's ticks, still at the last tick's date
  advance(0.01);
  EXPECT_EQ(timeText(), "-3:04");
  advance(9);
  EXPECT_EQ(timeText(), "-2:55");
}

TEST_F(MusicCard, pausedSchedulesTickEveryFiveAndEveryTwoSeconds) {
  setTrack(200, 10, false);
  show();
  // Counting evaluations shows the pace although the text stays the same while paused: the bar
  // ticks at 2 and 4 s and the text at 5 s, three in all.
  const auto before = host->evaluationCount();
  advance(1.99);
  EXPECT_EQ(host->evaluationCount(), before);
  advance(0.01);  // the bar's tick at 2 s
  EXPECT_EQ(host->evaluationCount(), before + 1);
  advance(3);  // 4 s, then the time text's tick at 5 s
  EXPECT_EQ(host->evaluationCount(), before + 3);
  EXPECT_EQ(timeText(), "-3:10");
}

// A tick sets a new target and the bar takes the length of a tick to reach it, so it runs one tick
// behind. From 75 points the first target is 5.12 / 20 * 300 = 76.8, and 0.06 s after the tick the
// bar is halfway, at 75.9.
TEST_F(MusicCard, barMovesEveryTwelfthOfASecondLinearlyWhilePlaying) {
  setTrack(20, 5, true);
  show();
  EXPECT_NEAR(barWidth(), kCardWidth * 0.25, 1e-9);
  advance(0.12);  // the tick: p grows by 0.12 / 20, reached in 0.12 s
  EXPECT_NEAR(barWidth(), kCardWidth * 0.25, 1e-9);
  advance(0.06);
  EXPECT_NEAR(barWidth(), kCardWidth * (0.25 + 0.5 * 0.12 / 20), 1e-5);
  advance(0.06);
  EXPECT_NEAR(barWidth(), kCardWidth * (5.12 / 20), 1e-5);
}

// On the paused schedule the next text tick would come at 5 s. The change at 3 s has to start a
// new schedule, or the text would still read -3:10 one second later.
TEST_F(MusicCard, startingPlaybackRebuildsTheSchedulesAtTheirPlayingPace) {
  setTrack(200, 10, false);
  show();
  advance(3);
  // The elapsed time is extrapolated from this date, so without a fresh one the 3 s spent paused
  // would count as played.
  state.nowPlayingTimestamp = platform::Date::now();
  state.nowPlayingIsPlaying = true;
  main.loop().runUntilIdle();
  EXPECT_EQ(timeText(), "-3:10");
  advance(1);
  EXPECT_EQ(timeText(), "-3:09");
}

TEST_F(MusicCard, withoutArtworkTheTileShowsTheNotePlaceholderAndNoGlow) {
  setTrack(200, 10, true);
  show();
  EXPECT_FALSE(host->find("glow").exists);
  const auto note = host->find("artworkPlaceholder");
  ASSERT_TRUE(note.exists);
  EXPECT_EQ(note.frame.size, (platform::Size{48, 48}));
  EXPECT_NE(host->dump().find("\"music.note\" 18pt ultraLight"), std::string::npos);
}

// The glow starts at 0.3 and eases to 0.5 over 2.8 s, sampled at half that time and at the end.
// Pausing drops it to 0.08 with the clock standing still, so that change is not animated.
TEST_F(MusicCard, glowBrightensOnceTheCardIsShownAndDimsWhilePaused) {
  setTrack(200, 10, true);
  state.nowPlayingArtwork = sampleArtwork(600);
  show();
  const auto glow = [&] { return host->find("glow").drawingOpacity; };
  EXPECT_NEAR(glow(), 0.3, 1e-9);
  advance(1.4);
  const double halfway = sampleAnimation(Animation::easeInOut(2.8), 1.4, 0.3, 0.5).value;
  EXPECT_NEAR(glow(), halfway, 0.01);
  advance(1.4);
  EXPECT_NEAR(glow(), 0.5, 1e-9);
  state.nowPlayingIsPlaying = false;
  main.loop().runUntilIdle();
  EXPECT_NEAR(glow(), 0.08, 1e-9);
}

TEST_F(MusicCard, tileShrinksOnItsSpringWhenPlaybackPauses) {
  setTrack(200, 10, true);
  state.nowPlayingArtwork = sampleArtwork(600);
  show();
  const auto tileWidth = [&] { return host->find("artworkTile").drawingFrame->size.width; };
  EXPECT_NEAR(tileWidth(), 48, 1e-9);
  state.nowPlayingIsPlaying = false;
  // Starts the spring without moving the clock, so the next 0.1 s is exactly the time into it. The
  // scale runs from 1 to 0.88, which takes the tile from 48 to 42.24 points.
  main.loop().runUntilIdle();
  advance(0.1);
  EXPECT_NEAR(tileWidth(), 48 * sampleAnimation(Animation::spring(0.6, 0.65), 0.1, 1, 0.88).value,
              1e-6);
  advance(3);
  EXPECT_NEAR(tileWidth(), 48 * 0.88, 1e-9);
}

TEST_F(MusicCard, playPauseShowsPauseWhilePlayingAndAnOpticallyCentredPlayWhilePaused) {
  setTrack(200, 10, true);
  show();
  const auto symbol = [&] { return host->find("playPauseSymbol"); };
  EXPECT_EQ(symbol().symbol, "pause.fill");
  EXPECT_NEAR(symbol().drawingFrame->midX(), host->find("playPause").frame.midX(), 1e-9);
  state.nowPlayingIsPlaying = false;
  main.loop().runUntilIdle();
  EXPECT_EQ(symbol().symbol, "play.fill");
  EXPECT_NEAR(symbol().drawingFrame->midX(), host->find("playPause").frame.midX() + 0.5, 1e-9);
}

TEST_F(MusicCard, pressedTransportButtonShrinksAndDimsUntilReleasedThenActsOnce) {
  setTrack(200, 10, true);
  show();
  struct Case {
    const char* button;
    const char* drawing;  // what the label draws first
    int* presses;
  };
  for (const auto& [button, drawing, presses] :
       {Case{"previous", "previous", &prevs}, Case{"playPause", "playPauseSymbol", &toggles},
        Case{"next", "next", &nexts}}) {
    // The 20-point transport squares take a press near their corner, beside the symbol (and
    // still inside the square shrunk to 0.76 for the release).
    const auto frame = host->find(button).frame;
    // The square shrinks from 20 to 15.2 points, 2.4 off each side, so a point 3 from the edges
    // stays inside until the release. The play button is pressed at its centre.
    const auto centre = std::string(button) == "playPause"
                            ? frame.center()
                            : platform::Point{frame.minX() + 3, frame.minY() + 3};
    // A snapshot from before the press; find() has to be called again to see the pressed drawing.
    const auto resting = host->find(drawing);
    host->pointerDown(centre);
    main.loop().runUntilIdle();
    advance(1);
    const auto pressed = host->find(drawing);
    EXPECT_NEAR(pressed.drawingOpacity, 0.6, 1e-9) << button;
    EXPECT_NEAR(pressed.drawingFrame->size.width, resting.drawingFrame->size.width * 0.76, 1e-9)
        << button;
    EXPECT_EQ(*presses, 0) << button;
    host->pointerUp(centre);
    main.loop().runUntilIdle();
    EXPECT_EQ(*presses, 1) << button;
    advance(1);
    EXPECT_NEAR(host->find(drawing).drawingOpacity, 1, 1e-9) << button;
  }
  EXPECT_EQ(prevs + toggles + nexts, 3);
}

TEST_F(MusicCard, transportButtonsThatPostTheMusicControlsPostEachOnceWithNoSender) {
  setTrack(200, 10, true);
  auto& centre = platform::NotificationCenter::defaultCenter();
  auto post = [&centre](const char* name) {
    return [&centre, name] { centre.post(platform::Notification{name, nullptr, {}}); };
  };
  HostingView card(
      MusicPlayerView{state, post(orbyMusicTogglePlay), post(orbyMusicNext), post(orbyMusicPrev)},
      {kCardWidth, 72});
  std::vector<std::string> received;
  std::vector<platform::ObserverToken> tokens;
  for (const char* name : {orbyMusicPrev, orbyMusicTogglePlay, orbyMusicNext})
    tokens.push_back(centre.addObserver(name, nullptr, [&](const platform::Notification& n) {
      EXPECT_EQ(n.sender, nullptr);
      EXPECT_FALSE(n.userInfo.has_value());
      received.push_back(n.name);
    }));
  // received keeps the order of arrival, so the one comparison below checks that each button posts
  // its own name and posts it once.
  for (const char* button : {"previous", "playPause", "next"})
    card.click(card.find(button).frame.center());
  main.loop().runUntilIdle();
  EXPECT_EQ(received,
            (std::vector<std::string>{orbyMusicPrev, orbyMusicTogglePlay, orbyMusicNext}));
  // The callbacks hold references to this test's locals while the default centre is shared, so
  // they are removed before those locals go.
  for (const auto& token : tokens) centre.removeObserver(token);
}

// One host goes through both pictures, so the paused one also checks that nothing of the playing
// card remains after the change. The checks of single attributes run before each picture and point
// to the value that differs.
TEST_F(MusicCard, drawsAsThePlayingAndPausedReferencePictures) {
  setTrack(200, 10, true, 5);
  state.nowPlayingArtwork = sampleArtwork(600);
  show();
  advance(3);  // the glow at its brightest
  // What the picture shows, number by number.
  EXPECT_EQ(paintOf(host->find("subtitle")), described(Color::white(0.36)));
  EXPECT_EQ(fontOf(host->find("subtitle")),
            described(Font::system(9.5, FontWeight::medium, FontDesign::rounded)));
  EXPECT_EQ(paintOf(host->find("timeText")), described(Color::white(0.2)));
  EXPECT_EQ(fontOf(host->find("timeText")),
            described(Font::system(9, FontWeight::medium).monospacedDigit()));
  for (const char* button : {"previous", "next"}) {
    EXPECT_EQ(paintOf(host->find(button)), described(Color::white(0.45))) << button;
    EXPECT_EQ(fontOf(host->find(button)), described(Font::system(9, FontWeight::semibold)))
        << button;
  }
  // The three buttons 16 points apart.
  EXPECT_NEAR(host->find("playPause").frame.minX() - host->find("previous").frame.maxX(), 16, 1e-9);
  EXPECT_NEAR(host->find("next").frame.minX() - host->find("playPause").frame.maxX(), 16, 1e-9);
  const auto track = host->findAll("Capsule").at(0);
  EXPECT_EQ(track.frame.size.width, kCardWidth);
  EXPECT_EQ(paintOf(track), described(Color::white(0.06)));
  EXPECT_EQ(paintOf(host->find("progressFill")),
            described(LinearGradient({Color::white(0.42), Color::white(0.28)}, UnitPoint::leading,
                                     UnitPoint::trailing)));
  EXPECT_TRUE(dumpLine(*host, {".shadow", "rgba(0,0,0,0.4) radius 8 offset 0, 3"}));
  EXPECT_TRUE(dumpLine(*host, {"RoundedRectangle stroke", "rgba(1,1,1,0.06) line 0.5"}));
  EXPECT_TRUE(dumpLine(*host, {".rotationEffect", " 45 deg"}));
  EXPECT_TRUE(dumpLine(*host, {".blur", "radius 20"}));
  expectMatchesReference(*host, "helper/views/tests/fixtures", "music-playing");
  state.nowPlayingArtwork = nullptr;
  state.nowPlayingIsPlaying = false;
  state.nowPlayingArtist = "";
  state.nowPlayingTitle = "A title far too long to fit on the one line of the card";
  main.loop().runUntilIdle();
  // Long enough for the tile's shrinking spring to come to rest, so the picture does not catch it
  // in movement.
  advance(3);
  EXPECT_EQ(paintOf(host->find("artworkPlaceholder")),
            described(LinearGradient({Color::white(0.1), Color::white(0.03)}, UnitPoint::topLeading,
                                     UnitPoint::bottomTrailing)));
  EXPECT_TRUE(dumpLine(*host, {"\"music.note\" 18pt ultraLight",
                               described(LinearGradient({Color::white(0.35), Color::white(0.1)},
                                                        UnitPoint::top, UnitPoint::bottom))}));
  expectMatchesReference(*host, "helper/views/tests/fixtures", "music-paused");
}

}  // namespace
}  // namespace brimlet
