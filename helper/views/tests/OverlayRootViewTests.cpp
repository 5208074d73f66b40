/*
 * Drives the whole overlay through its phases and checks layout, input, animation and drops as the
 * user would meet them. A helper owns the virtual clock, the state and the host, and counts the
 * callbacks the view makes. A test builds it in a phase, already settled, then changes the state
 * or sends a click, pointer move or drop, lets time pass and reads the named views back. Expected
 * positions come from the fallback screen profile, in a host 756 points wide whose centre is at
 * 378.
 */
#include "views/OverlayRootView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runloop/RunLoop.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "ui/ItemProvider.h"

namespace brimlet {
namespace {

using namespace platform::ui;
using platform::Color;
using platform::Rect;

// The root view in a panel-sized host for the fallback screen (the panel covers the middle half
// of the screen's width and the top half of its height), its model brought into a phase, with
// callbacks that count.
struct Overlay {
  // The callbacks capture this and the view refers to the state, so an Overlay must stay where it
  // was built. The constructor leaves it settled, and tests can measure at once.
  explicit Overlay(OverlayPhase phase) {
    host = std::make_unique<HostingView>(
        OverlayRootView{
            state,
            {[this] { ++stops; }, [this] { ++closes; }, [this] { ++orbyTaps; },
             [this](const std::string& p) { prompts.push_back(p); }, [this] { ++voiceToggles; },
             [this](const std::string& id) { taskTaps.push_back(id); }}},
        platform::Size{756, 491});
    host->observe(state);
    enter(phase);
    settle();
  }
  // Walks the state through its own calls, in order, instead of setting the phase. Hidden is where
  // a new state begins, alive needs only activate, and expanded follows from alive. The remaining
  // phases pass through show, where compact stops.
  void enter(OverlayPhase phase) {
    if (phase == OverlayPhase::hidden) return;
    state.activate();
    if (phase == OverlayPhase::expanded) state.expand();
    if (phase == OverlayPhase::alive || phase == OverlayPhase::expanded) return;
    state.show("S", OverlayIntent::typeText);
    if (phase == OverlayPhase::recording) state.setRecording();
    if (phase == OverlayPhase::processing) state.setProcessing();
    // Recording and processing are open phases too but have their own calls above; the rest of the
    // open ones are results that carry a message.
    if (isOpenPhase(phase) && phase != OverlayPhase::recording && phase != OverlayPhase::processing)
      state.showResult(phase, "Copied to the clipboard");
  }
  void settle() { advance(2); }
  void advance(double s) { main.loop().advanceBy(platform::seconds(s)); }
  ViewInfo find(const char* name) const { return host->find(name); }
  Rect frameOf(const char* name) const { return host->find(name).frame; }

  // The host is declared after the clock and the state, so it is destroyed before them.
  platform::VirtualMainLoop main;
  OverlayState state;
  std::unique_ptr<HostingView> host;
  int stops = 0, closes = 0, orbyTaps = 0, voiceToggles = 0;
  std::vector<std::string> prompts, taskTaps;
};

// Only a reference is bound during static initialisation; the values are read once the tests run,
// so the order in which translation units are initialised does not matter.
const OverlayScreenProfile& profile = OverlayScreenProfile::fallback;

TEST(OverlayRootView, theBlackShapeHangsFromTheTopCentreAndFollowsThePhase) {
  struct Case {
    OverlayPhase phase;
    const char* shape;
    double width;  // of the shape's frame; open phases are as high as their content
  };
  const double compact = profile.compactWidth();
  const Case cases[] = {
      // Exactly a compact notch, half a point in on each side.
      {OverlayPhase::hidden, "NotchShape", compact - 1},
      // The notch body with room for the 6-point flared corners, and nothing in it.
      {OverlayPhase::compact, "NotchShape", compact + 2 * 6 - 1},
      {OverlayPhase::alive, "AliveIslandShape", profile.aliveLayoutWidth()},
      // The content with its margins and 12-point corners.
      {OverlayPhase::recording, "NotchShape", compact + 2 * 12 - 1},
      {OverlayPhase::processing, "NotchShape", compact + 2 * 12 - 1},
      {OverlayPhase::success, "NotchShape", compact + 2 * 12 - 1},
      {OverlayPhase::error, "NotchShape", compact + 2 * 12 - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.phase)));
    const Overlay overlay(c.phase);
    const Rect shape = overlay.frameOf(c.shape);
    EXPECT_EQ(shape.minY(), 0);
    // This holds for alive too: its layout frame is centred, and only the island drawn inside it
    // is shifted to the left.
    EXPECT_DOUBLE_EQ(shape.midX(), 378);
    EXPECT_DOUBLE_EQ(shape.width(), c.width);
    const Rect row = overlay.frameOf("phaseRow");
    // An open phase stacks the top inset, a gap of 6, the row and a margin of 12. The other phases
    // keep the fixed height of 32, and the row's frame is not used for them.
    const double height =
        isOpenPhase(c.phase) ? profile.topInsetHeight() + 6 + row.height() + 12 : 32;
    EXPECT_DOUBLE_EQ(shape.height(), height);
    EXPECT_EQ(overlay.find("phaseRow").exists, isOpenPhase(c.phase));
    // Only alive draws the island; compact is an empty notch.
    EXPECT_EQ(overlay.find("aliveIsland").exists, c.phase == OverlayPhase::alive);
    // The black reaches 60 points past the content on every side: only the shape decides.
    const Rect body = overlay.frameOf("notchBody");
    EXPECT_EQ(overlay.frameOf("blackBackground"), body.insetBy(-60, -60));
  }
}

TEST(OverlayRootView, theAliveIslandHoldsTheEyePodAndTheMusicIndicatorOnlyWhileSomethingPlays) {
  Overlay overlay(OverlayPhase::alive);
  EXPECT_TRUE(overlay.find("eyePod").exists);
  EXPECT_FALSE(overlay.find("CompactMusicIndicator").exists);
  overlay.state.hasNowPlaying = true;
  overlay.settle();
  // 16 points from the island's trailing edge, which is shifted left by half the extension.
  const double islandMaxX =
      378 + profile.aliveVisualWidth() / 2 + profile.aliveInteractionOffsetX();
  EXPECT_DOUBLE_EQ(overlay.frameOf("CompactMusicIndicator").maxX(), islandMaxX - 16);
  const Rect island = overlay.find("AliveIslandShape").path->boundingRect();
  EXPECT_DOUBLE_EQ(island.width(), profile.aliveVisualWidth());
}

// The pod's turn in degrees and the eyes' scale, as drawn now.
double podDegrees(const Overlay& overlay) {
  const auto t = overlay.find("eyePod").transform;
  return std::atan2(t.b, t.a) * 180 / M_PI;
}
// Reads the scale placed on the eyes' view from outside. The view's own breathing, which takes the
// pair to 1.06, is not part of it: here a full breath gives 0.95.
double eyesScale(const Overlay& overlay) {
  const auto t = overlay.find("OrbyEyesView").transform;
  return std::hypot(t.a, t.b);
}

TEST(OverlayRootView, theEyePodBreathesSlowlyBetweenItsTwoPoses) {
  Overlay overlay(OverlayPhase::alive);
  EXPECT_NEAR(podDegrees(overlay), -2.8, 1e-9);
  EXPECT_NEAR(eyesScale(overlay), 0.92, 1e-9);
  overlay.state.orbyBreathPhase = 1;
  // Just short of half the breath's 1.65 s, so the pod must be strictly between its poses; the
  // second step takes the total to 1.8 s, past the end.
  overlay.advance(0.8);
  EXPECT_GT(podDegrees(overlay), -2.8);
  EXPECT_LT(podDegrees(overlay), -1.0);
  overlay.advance(1);  // 1.65 s in all
  EXPECT_NEAR(podDegrees(overlay), -1.0, 1e-9);
  EXPECT_NEAR(eyesScale(overlay), 0.95, 1e-9);
}

TEST(OverlayRootView, eachRowShowsTheTitleAtItsOwnBrightness) {
  struct Case {
    OverlayPhase phase;
    double opacity;
  };
  const Case cases[] = {{OverlayPhase::processing, 0.55},
                        {OverlayPhase::success, 0.65},
                        {OverlayPhase::clipboard, 0.65},
                        {OverlayPhase::info, 0.65},
                        {OverlayPhase::error, 0.85}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.phase)));
    const Overlay overlay(c.phase);
    const ViewInfo title = overlay.find("title");
    // Compared with what the state reports, so this pins the row's styling and leaves the wording
    // to the state.
    EXPECT_EQ(title.text, overlay.state.titleText());
    EXPECT_EQ(title.paint, Paint(Color::white(c.opacity)));
    EXPECT_EQ(title.font, Font::system(11, FontWeight::medium, FontDesign::rounded));
    EXPECT_EQ(overlay.find("ProcessingDotsView").exists, c.phase == OverlayPhase::processing);
    // Orby leads every row, 10 points before what follows.
    EXPECT_DOUBLE_EQ(overlay.frameOf("phaseRow").minX(), overlay.frameOf("OrbyEyesView").minX());
  }
}

TEST(OverlayRootView, theRecordingRowAndItsStopButtonEachAskToStopOnce) {
  Overlay overlay(OverlayPhase::recording);
  const Rect stop = overlay.frameOf("stopButton");
  EXPECT_EQ(stop.size, (platform::Size{20, 20}));
  EXPECT_DOUBLE_EQ(overlay.frameOf("WaveformView").width(), 32.5);
  // The button lies inside a row that also answers taps. A count of 2 here would mean that one
  // click had reached both.
  overlay.host->click(stop.center());
  EXPECT_EQ(overlay.stops, 1);
  const Rect row = overlay.frameOf("phaseRow");
  overlay.host->click({row.midX(), row.minY() + 1});  // between the meter and the button
  EXPECT_EQ(overlay.stops, 2);
  EXPECT_EQ(overlay.orbyTaps, 0);
}

TEST(OverlayRootView, aTapOnTheIslandReachesOrbyButNotOneBesideIt) {
  Overlay overlay(OverlayPhase::alive);
  const Rect island = overlay.find("AliveIslandShape").path->boundingRect();
  const Rect layout = overlay.frameOf("AliveIslandShape");
  // The path is in the shape's own coordinates, so the frame's left edge is added. With the
  // fallback profile the frame starts at 249 and the click lands at 249 + 113.5 = 362.5.
  overlay.host->click({layout.minX() + island.midX(), 10});
  EXPECT_EQ(overlay.orbyTaps, 1);
  // Inside the island's layout frame but right of the drawn island.
  overlay.host->click({layout.minX() + island.maxX() + 4, 10});
  EXPECT_EQ(overlay.orbyTaps, 1);
  EXPECT_EQ(overlay.stops, 0);
}

TEST(OverlayRootView, thePointerOverTheNotchBodyIsReportedAsHover) {
  Overlay overlay(OverlayPhase::alive);
  const Rect body = overlay.frameOf("notchBody");
  overlay.host->pointerMoved(body.center());
  EXPECT_TRUE(overlay.state.isHovering());
  // The pointer must leave the body for the state to change back; 20 points below its lower edge
  // is outside.
  overlay.host->pointerMoved({body.midX(), body.maxY() + 20});
  EXPECT_FALSE(overlay.state.isHovering());
}

TEST(OverlayRootView, theShadowShowsOnlyOnTheExpandedPanel) {
  for (const auto phase : {OverlayPhase::alive, OverlayPhase::recording, OverlayPhase::expanded}) {
    SCOPED_TRACE(std::string(rawValue(phase)));
    const Overlay overlay(phase);
    // The shadow stays in the dump in every phase and only its opacity differs. The search text
    // below goes on with the closing bracket, so "0" cannot match "0.4".
    const std::string opacity = phase == OverlayPhase::expanded ? "0.4" : "0";
    EXPECT_NE(overlay.host->dump().find(".shadow ("), std::string::npos);
    EXPECT_NE(overlay.host->dump().find("rgba(0,0,0," + opacity + ") radius 10 offset 0, 0"),
              std::string::npos);
  }
}

TEST(OverlayRootView, theRowsGrowFromTheTopAndFadeIn) {
  Overlay overlay(OverlayPhase::compact);
  const double from = overlay.frameOf("NotchShape").width();
  overlay.state.setRecording();
  // Handles the change of phase first, so that the start time taken next is the moment the
  // animations begin.
  overlay.main.loop().runUntilIdle();
  const auto start = overlay.main.loop().now();
  overlay.advance(0.05);
  const ViewInfo entering = overlay.find("expandedLayer");
  EXPECT_GT(entering.opacity, 0);
  EXPECT_LT(entering.opacity, 1);
  EXPECT_LT(entering.transform.a, 1);  // growing from 0.92
  // The black grows on the root view's own spring, whatever spring the store carried.
  const double to = profile.compactWidth() + 2 * 12 - 1;
  // The elapsed time is read from the clock, and the spring is sampled from 0 to 1 as a fraction.
  // The width goes from compact + 11 to compact + 23, so the black should have grown by 12 times
  // that fraction, which may pass 1 where the spring overshoots.
  const double t = platform::toSeconds(overlay.main.loop().now() - start);
  const double q = sampleAnimation(platform::Animation::spring(0.4, 0.7), t, 0, 1).value;
  EXPECT_NEAR(overlay.frameOf("NotchShape").width(), from + (to - from) * q, 1e-6);
  overlay.settle();
  EXPECT_EQ(overlay.find("expandedLayer").opacity, 1);
}

TEST(OverlayRootView, aChangeOfIntentAloneRecoloursTheRowOnThePhasesSpring) {
  Overlay overlay(OverlayPhase::recording);
  const Color from = overlay.state.accentColor();
  overlay.state.intent = OverlayIntent::agentOrby;
  const Color to = overlay.state.accentColor();
  // If both intents had the same accent, the colour checks below would pass without any animation.
  ASSERT_NE(from, to);
  overlay.main.loop().runUntilIdle();
  const auto start = overlay.main.loop().now();
  overlay.advance(0.05);
  const double t = platform::toSeconds(overlay.main.loop().now() - start);
  const double q = sampleAnimation(platform::Animation::spring(0.4, 0.7), t, 0, 1).value;
  // The stop button's square, drawn in the accent.
  const auto square = [&] {
    const auto button = overlay.frameOf("stopButton");
    for (const auto& shape : overlay.host->findAll("RoundedRectangle"))
      if (button.contains(shape.frame.center())) return std::get<Color>(*shape.paint);
    ADD_FAILURE() << "no square on the stop button";
    return Color{};
  };
  const Color drawn = square();
  EXPECT_NEAR(drawn.red, from.red + (to.red - from.red) * q, 1e-6);
  EXPECT_NEAR(drawn.green, from.green + (to.green - from.green) * q, 1e-6);
  EXPECT_NEAR(drawn.blue, from.blue + (to.blue - from.blue) * q, 1e-6);
  overlay.settle();
  EXPECT_EQ(square(), to);
}

TEST(OverlayRootView, aStillOverlayDrawsNoFramesAndEvaluatesNothing) {
  for (const auto phase : {OverlayPhase::hidden, OverlayPhase::compact, OverlayPhase::error}) {
    SCOPED_TRACE(std::string(rawValue(phase)));
    Overlay overlay(phase);
    // The constructor has already settled the overlay, so anything counted after this point would
    // be work done at rest.
    const auto frames = overlay.host->frameCount();
    const auto evaluations = overlay.host->evaluationCount();
    overlay.advance(10);
    EXPECT_EQ(overlay.host->frameCount(), frames);
    EXPECT_EQ(overlay.host->evaluationCount(), evaluations);
    EXPECT_FALSE(overlay.host->isAnimating());
  }
}

// Offers the text's bytes under a single type, as a dragged item would.
ItemProvider providing(std::string_view type, std::string_view value) {
  ItemProvider provider;
  provider.registerData(std::string(type), Bytes(value.begin(), value.end()));
  return provider;
}

TEST(OverlayRootView, whatIsDroppedOnTheExpandedPanelJoinsTheShelfAndOpensIt) {
  const std::string hundred(100, 'x');
  // Announces a link but fails when asked for its data, so the drop is accepted before the failure
  // can be known.
  ItemProvider failing;
  failing.registerFailingType(std::string(types::url));
  struct Case {
    const char* what;
    std::vector<ItemProvider> providers;
    std::vector<std::string> names;  // of the shelf's items afterwards
  };
  // A mailto link has no host, so its whole text becomes the name. In the mixed drop the picture
  // adds no item and does not stop the text from being taken.
  const Case cases[] = {
      {"a long text, by its first 30 characters",
       {providing(types::utf8PlainText, hundred)},
       {std::string(30, 'x')}},
      {"a web link, by its host",
       {providing(types::url, "https://example.com/a/b")},
       {"example.com"}},
      {"a link without a host, by its whole text",
       {providing(types::url, "mailto:me@example.com")},
       {"mailto:me@example.com"}},
      {"a file, by its last path component",
       {providing(types::fileURL, "file:///tmp/Report.pdf")},
       {"Report.pdf"}},
      {"a picture the shelf does not take, beside a text: the text alone",
       {providing(types::png, "PNG"), providing(types::utf8PlainText, "note")},
       {"note"}},
      {"a link that does not load: the shelf opens all the same", {failing}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new overlay for each case, so that the shelf holds only what this drop added.
    Overlay overlay(OverlayPhase::expanded);
    const Rect panel = overlay.frameOf("ExpandedContentView");
    EXPECT_TRUE(overlay.host->drop(panel.center(), c.providers));
    // The items load apart from the drop itself. The loads must finish and the loop must run
    // before the shelf is read, or the names could still be missing.
    drainItemLoads();
    overlay.settle();
    EXPECT_TRUE(overlay.state.isShelfActive());
    std::vector<std::string> names;
    for (const auto& item : overlay.state.shelfItems()) names.push_back(item.name());
    EXPECT_EQ(names, c.names);
  }
}

TEST(OverlayRootView, onlyTheExpandedPanelTakesDrops) {
  Overlay overlay(OverlayPhase::recording);
  EXPECT_FALSE(overlay.host->drop(overlay.frameOf("phaseRow").center(),
                                  {providing(types::utf8PlainText, "hello")}));
  // Time passes before the check, so a shelf that opened late would be caught as well.
  overlay.settle();
  EXPECT_FALSE(overlay.state.isShelfActive());
}

}  // namespace
}  // namespace brimlet
