/*
 * Compares the expanded panel with one stored picture per composer state. Each scene has a name
 * and a function that takes the shown panel into its state by clicks, typing and calls on the
 * OverlayState. The shared test body fills in tasks and an event, shows the panel, enters the
 * scene, fits the host to the panel and compares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "testing/CaseNames.h"
#include "ui/testing/ReferenceImage.h"
#include "views/tests/ExpandedPanelFixture.h"

namespace brimlet {
namespace {

// One reference picture per state of the prompt composer, the closed one with a calendar
// event and tasks below the header.
struct Scene {
  // Names both the test case and its picture: "open" is compared with "expanded-open".
  const char* name;
  // Runs after show(), since opening the composer clicks in a live host.
  std::function<void(ExpandedPanel&, OverlayState&)> enter;
};

void PrintTo(const Scene& c, std::ostream* os) {
  *os << c.name;
}

// Adds the parameter through WithParamInterface because ExpandedPanel is already a Test;
// TestWithParam would bring in that base a second time.
class ExpandedPicture : public ExpandedPanel, public ::testing::WithParamInterface<Scene> {};

void openWithDraft(ExpandedPanel& panel, const std::string& draft) {
  panel.openComposer();
  if (!draft.empty()) panel.type(draft);
}

TEST_P(ExpandedPicture, matchesItsReference) {
  const auto& scene = GetParam();
  state.taskSummaries = {{"a", "Deploy app", "running", 0.5}, {"b", "Done", "done", {}}};
  // Fixed instants one hour apart, so the event does not move with the day of the run.
  state.calendarEvents = {{"e", "Design review", platform::Date::fromUnix(1'800'000'000),
                           platform::Date::fromUnix(1'800'003'600), false,
                           platform::Color::rgb(0.3, 0.6, 1)}};
  show();
  scene.enter(*this, state);
  settle();
  // The picture is the panel, however tall it is.
  host->setBounds({300, std::ceil(host->find("panel").frame.size.height)});
  settle();
  platform::ui::expectMatchesReference(*host, "helper/views/tests/fixtures",
                                       std::string("expanded-") + scene.name);
}

INSTANTIATE_TEST_SUITE_P(
    , ExpandedPicture,
    ::testing::Values(Scene{"closed", [](ExpandedPanel&, OverlayState&) {}},
                      Scene{"open", [](ExpandedPanel& p, OverlayState&) { openWithDraft(p, ""); }},
                      Scene{"recording",
                            [](ExpandedPanel& p, OverlayState& s) {
                              // The draft is typed before the capture begins, so the picture has
                              // text as well as the voice levels.
                              openWithDraft(p, "Summarise the");
                              s.beginAskOrbyVoiceCapture();
                              for (double level : {0.2, 0.6, 1.0, 0.4, 0.12})
                                s.pushAskOrbyVoiceLevel(level);
                            }},
                      Scene{"transcribing",
                            [](ExpandedPanel& p, OverlayState& s) {
                              openWithDraft(p, "Summarise the");
                              // Finishing without completing leaves the capture waiting for its
                              // text, which is the state pictured.
                              s.beginAskOrbyVoiceCapture();
                              s.finishAskOrbyVoiceCapture();
                            }},
                      Scene{"error",
                            [](ExpandedPanel& p, OverlayState& s) {
                              openWithDraft(p, "");
                              // No transcript and a message: the failed outcome.
                              s.completeAskOrbyVoiceCapture(std::nullopt,
                                                            "Microphone access denied");
                            }}),
    platform::testcases::namedBy(&Scene::name));

}  // namespace
}  // namespace brimlet
