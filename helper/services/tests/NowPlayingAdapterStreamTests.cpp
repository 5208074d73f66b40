#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>

#include "core/Utf8Text.h"
#include "process/Process.h"
#include "services/tests/NowPlayingFixture.h"

namespace brimlet::testing_support {
namespace {

using platform::seconds;

// Comes first in the log of tests that set up no ScriptedMediaRemote. With one in place the log
// starts at kLaunched, which matters wherever whole logs or their sizes are compared.
const std::string kNotFound = "MediaRemote.framework not found";
const std::string kLaunched = "using MediaRemoteAdapter stream";
const std::string kLegacy = "using legacy MediaRemote fallback";
const std::string kSilent = "adapter stream stayed silent, falling back to legacy MediaRemote";

std::string exitedWith(int code) {
  return "MediaRemoteAdapter exited with code " + std::to_string(code) +
         ", falling back to legacy MediaRemote";
}

using AdapterStream = NowPlayingFixture;

TEST_F(AdapterStream, runsTheBundledScriptWithTheStreamArgumentsAndNoStandardInput) {
  scenario({"hold"});
  service().start();
  ASSERT_TRUE(waitForInvocations(1));
  const auto& call = invocations()[0];
  EXPECT_EQ(call.arguments, (std::vector<std::string>{script().string(), framework().string(),
                                                      "stream", "--no-diff", "--debounce=150"}));
  // The adapter gets an empty input of its own instead of sharing the one of the process that
  // started it.
  EXPECT_EQ(call.stdinTarget, "/dev/null");
  EXPECT_TRUE(call.stdoutTarget.starts_with("pipe:")) << call.stdoutTarget;
  EXPECT_EQ(logLines(), (std::vector<std::string>{kNotFound, kLaunched}));
}

TEST_F(AdapterStream, missingResourcesGoStraightToMediaRemoteWithoutAWord) {
  for (const bool scriptMissing : {true, false}) {
    SCOPED_TRACE(scriptMissing ? "no script" : "no framework");
    // Each round needs a service that has not started yet, so the previous one is dropped first.
    destroyService();
    const auto gone = scriptMissing ? script() : framework();
    fs::rename(gone, scratch("moved"));
    platform::mediaremote::ScriptedMediaRemote mediaRemote;
    // The log carries over from the first round to the second, so only the lines added after this
    // point are compared.
    const auto before = logLines().size();
    service().start();
    const auto lines = logLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()),
              std::vector<std::string>{kLegacy});
    EXPECT_EQ(mediaRemote.infoRequests(), 1);
    // Put back so that the second round lacks the framework alone.
    fs::rename(scratch("moved"), gone);
  }
  EXPECT_TRUE(invocations().empty());
}

TEST_F(AdapterStream, aFailedLaunchSaysWhyAndFallsBack) {
  platform::mediaremote::ScriptedMediaRemote mediaRemote;
  {
    // Covers start() only. EAGAIN supplies the "Resource temporarily unavailable" at the end of
    // the expected message.
    platform::ScopedLaunchFailure outOfProcesses(EAGAIN);
    service().start();
  }
  EXPECT_EQ(logLines(), (std::vector<std::string>{
                            "failed to launch MediaRemoteAdapter: couldn't launch /usr/bin/perl: "
                            "Resource temporarily unavailable",
                            kLegacy}));
  EXPECT_EQ(mediaRemote.registrations(), 1);
  loop().advanceBy(seconds(3));
  // One request is made at the start and the second comes from the poll within the 3 seconds
  // advanced.
  EXPECT_EQ(mediaRemote.infoRequests(), 2) << "the poll runs";
}

struct ExitCase {
  const char* name;
  std::vector<std::string> steps;
  // The exit code, or the signal number when a signal ended the adapter; the log message reports
  // both in the same way.
  int status;
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.name;
}

class AdapterExit : public NowPlayingFixture, public testing::WithParamInterface<ExitCase> {};

TEST_P(AdapterExit, fallsBackOnceWithTheTerminationStatus) {
  platform::mediaremote::ScriptedMediaRemote mediaRemote;
  scenario(GetParam().steps);
  service().start();
  ASSERT_TRUE(waitForLog(kLegacy));
  const auto lines = logLines();
  ASSERT_GE(lines.size(), 2u);
  // The exit message must stand directly before the fallback line, which was the last one logged.
  EXPECT_EQ(lines[lines.size() - 2], exitedWith(GetParam().status));
  loop().advanceBy(seconds(2.5));  // the silence check finds the legacy backend
  const auto later = logLines();
  EXPECT_EQ(std::count(later.begin(), later.end(), kLegacy), 1);
  EXPECT_EQ(std::count(later.begin(), later.end(), kSilent), 0);
  EXPECT_EQ(mediaRemote.registrations(), 1);
}

// An exit with 0 falls back too, even after a good update, because a stream is not expected to
// end. The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, AdapterExit,
                         testing::Values(ExitCase{"failure", {"exit 3"}, 3},
                                         ExitCase{"successAfterAnUpdate",
                                                  {R"(line {"payload":{"title":"A"}})", "exit 0"},
                                                  0},
                                         ExitCase{"endOfScenario", {}, 0},
                                         ExitCase{"noScenario", {"#"}, 0},
                                         ExitCase{"killed", {"signal KILL"}, SIGKILL},
                                         ExitCase{"aborted", {"signal ABRT"}, SIGABRT}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdapterStream, anAdapterWithoutItsScenarioExitsAndTheServiceFallsBack) {
  service().start();
  EXPECT_TRUE(waitForLog(exitedWith(1)));
  EXPECT_TRUE(waitForLog(kLegacy));
}

TEST_F(AdapterStream, silenceForTwoAndAHalfSecondsStopsTheAdapterAndFallsBack) {
  platform::mediaremote::ScriptedMediaRemote mediaRemote;
  scenario({"hold"});
  service().start();
  ASSERT_TRUE(waitForInvocations(1));
  loop().advanceBy(seconds(2.4));
  EXPECT_EQ(logLines().back(), kLaunched);
  // Brings the total to exactly 2.5 seconds; at 2.4 nothing had happened yet.
  loop().advanceBy(seconds(0.1));
  EXPECT_EQ(logLines(), (std::vector<std::string>{kLaunched, kSilent, kLegacy}));
  const pid_t adapter = invocations()[0].pid;
  EXPECT_TRUE(waitFor([&] { return !isAlive(adapter); })) << "the adapter was not terminated";
  // Delivers the end of the terminated adapter, which reaches the service after it has already
  // fallen back.
  loop().runUntilIdle();
  EXPECT_EQ(logLines().size(), 3u) << "its end must not fall back a second time";
}

TEST_F(AdapterStream, badLinesAreDroppedWithAMessageAndDoNotCountAsUpdates) {
  // The blank line is dropped silently, while the wrong type, "not json" and "done" log one
  // message each. With kNotFound and kLaunched that makes the five lines awaited below. "not json"
  // fails at column 2, where "no" stops matching a JSON literal.
  scenario({R"(line {"payload":{"title":"Kept"}})", "line    ",
            R"(line {"payload":{"duration":"215"}})", "line not json", "line done", "hold"});
  service().start();
  ASSERT_TRUE(
      waitForLog("failed to decode adapter update: \"duration\" of the payload is not a number"));
  ASSERT_TRUE(waitForLog(
      "failed to decode adapter update: parse error at line 1, column 2: syntax error while "
      "parsing value - invalid literal; last read: 'no'"));
  ASSERT_TRUE(waitFor([&] { return logLines().size() == 5; }));
  EXPECT_EQ(state().nowPlayingTitle(), "Kept");
  EXPECT_EQ(logLines().size(), 5u) << "the blank line was skipped without a message";
}

TEST_F(AdapterStream, theMessageForALongBadLineIsBounded) {
  const auto line = scratch("long-line");
  // The title's string is never closed, so the parser reads through the million characters before
  // it fails and has a huge text to quote.
  std::ofstream(line) << R"({"payload":{"title":")" << std::string(1'000'000, 'x') << "\n";
  scenario({"file " + line.string(), "hold"});
  service().start();
  const std::string prefix = "failed to decode adapter update: ";
  ASSERT_TRUE(waitFor([&] { return logLines().back().starts_with(prefix); }));
  const auto message = logLines().back();
  EXPECT_TRUE(message.starts_with(prefix + "parse error")) << message;
  EXPECT_TRUE(message.ends_with(" bytes)")) << message;
  // The 20 extra bytes leave room for the ending that gives the size of the shortened text.
  EXPECT_LE(message.size(), prefix.size() + kLoggedTextLimit + 20);
}

TEST_F(AdapterStream, aLineTooLongForAnyUpdateIsSkippedWithAMessage) {
  const auto lines = scratch("overlong");
  // One byte over the limit, so 33554433 against the 33554432 in the message. The good line after
  // it shows that reading resumes at the next line break.
  const auto length = NowPlayingService::kMaxAdapterLineLength + 1;
  std::ofstream(lines) << std::string(length, 'x') << "\n"
                       << R"({"payload":{"title":"After"}})"
                       << "\n";
  scenario({"file " + lines.string(), "hold"});
  service().start();
  ASSERT_TRUE(waitFor([&] { return state().nowPlayingTitle() == "After"; }));
  EXPECT_EQ(logLines().back(), "skipped an adapter line of " + std::to_string(length) +
                                   " bytes, longer than 33554432");
}

TEST_F(AdapterStream, onlyUndecodableLinesLeaveTheSilenceCheckToFire) {
  scenario({"line {}", R"(line {"payload":null})", "line   ", "hold"});
  service().start();
  // kNotFound, kLaunched and one message each for `{}` and the null payload; the blank line adds
  // none.
  ASSERT_TRUE(waitFor([&] { return logLines().size() == 4; }));
  loop().advanceBy(seconds(2.5));
  EXPECT_EQ(logLines().back(), kLegacy);
  EXPECT_EQ(logLines()[logLines().size() - 2], kSilent);
}

TEST_F(AdapterStream, anEmptyPayloadCountsAsTheFirstUpdateAndShowsNothingPlaying) {
  scenario({R"(line {"payload":{}})", "hold"});
  service().start();
  // An empty payload leaves the title empty, so the timestamp is the visible sign that the update
  // arrived.
  ASSERT_TRUE(waitFor([&] { return state().nowPlayingTimestamp().unixSeconds() > 0; }));
  EXPECT_EQ(state().nowPlayingTimestamp(), platform::Date::now());
  EXPECT_FALSE(state().hasNowPlaying());
  // Well past the 2.5 second check, which this single update has satisfied.
  loop().advanceBy(seconds(10));
  EXPECT_EQ(logLines().back(), kLaunched);
}

TEST_F(AdapterStream, decodesCrLfBareCrAndAnUnterminatedLastLine) {
  // Covers four endings: CR LF after A, a bare CR after B at the end of a write, LF after C, and
  // none after D. D can be delivered only once close-output ends the stream. The adapter then
  // holds, so its output ends while the process lives on.
  scenario({R"(write {"payload":{"title":"A"}}\r\n{"payload":{"title":"B"}}\r)",
            R"(write {"payload":{"title":"C"}}\n{"payload":{"title":"D"}})", "close-output",
            "hold"});
  std::vector<std::string> titles;
  auto watch =
      state().nowPlayingTitle.publisher().sink([&](const std::string& t) { titles.push_back(t); });
  service().start();
  ASSERT_TRUE(waitFor([&] { return titles.size() == 5; }));
  // The leading empty title is the current value, delivered on subscription.
  EXPECT_EQ(titles, (std::vector<std::string>{"", "A", "B", "C", "D"}));
  EXPECT_EQ(logLines(), (std::vector<std::string>{kNotFound, kLaunched}))
      << "the end of the output changes no backend";
}

TEST_F(AdapterStream, stopWhileStreamingTerminatesTheAdapterWithoutFallingBack) {
  scenario({R"(line {"payload":{"title":"A"}})", "hold"});
  service().start();
  ASSERT_TRUE(waitFor([&] { return state().nowPlayingTitle() == "A"; }));
  ASSERT_TRUE(waitForInvocations(1));
  service().stop();
  const pid_t adapter = invocations()[0].pid;
  EXPECT_TRUE(waitFor([&] { return !isAlive(adapter); }));
  // Goes past the silence check, which must not fire for a stopped service.
  loop().advanceBy(seconds(5));
  EXPECT_EQ(logLines().back(), kLaunched);
  EXPECT_EQ(state().nowPlayingTitle(), "");
}

TEST_F(AdapterStream, anAdapterThatIgnoresTerminateLosesItsWholeGroupAfterTheGrace) {
  // The adapter starts a process of its own that ignores SIGTERM too.
  scenario({"ignore-term", "spawn-holder", R"(line {"payload":{"title":"A"}})", "hold"});
  service().start();
  // The title is sent after the first two steps, so once it shows, SIGTERM is already ignored and
  // the second process has been started.
  ASSERT_TRUE(waitFor([&] { return state().nowPlayingTitle() == "A"; }));
  ASSERT_TRUE(waitForInvocations(1));
  service().stop();
  loop().runUntilIdle();
  const pid_t adapter = invocations()[0].pid;
  EXPECT_TRUE(isAlive(adapter)) << "it ignores SIGTERM, and stop() went on without it";
  // One millisecond short of the grace the adapter must still run; the next millisecond brings the
  // forced end.
  loop().advanceBy(NowPlayingService::kTerminationGrace - platform::milliseconds(1));
  EXPECT_TRUE(isAlive(adapter));
  loop().advanceBy(platform::milliseconds(1));
  // The adapter's pid also names its process group, so this covers the process it spawned.
  EXPECT_TRUE(waitFor([&] { return !groupIsAlive(adapter); })) << "the group outlived the grace";
  loop().runUntilIdle();
  EXPECT_EQ(logLines().back(), kLaunched) << "its late end is no fallback";
}

TEST_F(AdapterStream, beforeTheProgramExitsEveryAdapterProcessAndItsGroupEnds) {
  scenario({"ignore-term", "spawn-holder", R"(line {"payload":{"title":"A"}})", "hold"});
  // togglePlay() starts a second adapter process for its command, and this is the scenario that
  // one plays.
  sendScenario({"ignore-term", "spawn-holder", "hold"});
  service().start();
  ASSERT_TRUE(waitFor([&] { return state().nowPlayingTitle() == "A"; }));
  service().togglePlay();
  ASSERT_TRUE(waitForInvocations(2));
  // Both adapters ignore SIGTERM and the loop's time is not advanced here, so their end cannot
  // depend on the grace running out.
  service().terminateAdapterProcesses();
  for (const auto& call : invocations()) {
    // The argument after the script and the framework is the adapter's command, which tells the
    // two processes apart.
    SCOPED_TRACE(call.arguments.at(2));
    EXPECT_TRUE(waitFor([&] { return !groupIsAlive(call.pid); }));
  }
}

TEST_F(AdapterStream, anEarlierAdapterEndingAfterARestartLeavesTheNewStreamAlone) {
  scenario({"ignore-term", R"(line {"payload":{"title":"A"}})", "hold"});
  service().start();
  ASSERT_TRUE(waitForInvocations(1));
  // The first adapter ignores SIGTERM, so it is still running when the second one starts and its
  // end comes later.
  service().stop();
  service().start();
  ASSERT_TRUE(waitForInvocations(2));
  ASSERT_TRUE(waitFor([&] { return state().nowPlayingTitle() == "A"; }));
  ::kill(invocations()[0].pid, SIGKILL);
  EXPECT_TRUE(waitFor([&] { return !isAlive(invocations()[0].pid); }));
  loop().runUntilIdle();
  // Long enough for a silence check to have fired if the old adapter's end had disturbed the new
  // stream.
  loop().advanceBy(seconds(3));
  EXPECT_EQ(logLines().back(), kLaunched);
  // This adapter plays the same scenario and ignores SIGTERM as well, so the test finishes it with
  // SIGKILL.
  EXPECT_TRUE(isAlive(invocations()[1].pid));
  ::kill(invocations()[1].pid, SIGKILL);
}

TEST_F(AdapterStream, destroyingTheServiceTerminatesTheAdapter) {
  scenario({"hold"});
  service().start();
  ASSERT_TRUE(waitForInvocations(1));
  // There is no stop() before this: destruction alone has to end the process.
  destroyService();
  EXPECT_TRUE(waitFor([&] { return !isAlive(invocations()[0].pid); }));
}

TEST_F(AdapterStream, aBurstOfAThousandLinesAndAMegabyteArtworkLineArriveInOrder) {
  // Noise hardly compresses, which keeps the PNG large, and base64 adds about a third. The single
  // artwork line thus brings the file over 1048576 bytes.
  const auto artwork = noisePng(512, 512);
  {
    // The inner scope closes the stream, so the whole file is on disk before its size is checked
    // and the adapter reads it.
    std::ofstream burst(scratch("burst.txt"));
    for (int i = 0; i < 1000; ++i) burst << R"({"payload":{"title":"Track )" << i << "\"}}\n";
    burst << R"({"payload":{"title":"Big","artworkData":")" << base64(artwork) << "\"}}\n";
  }
  ASSERT_GT(fs::file_size(scratch("burst.txt")), std::uintmax_t{1} << 20);
  scenario({"file " + scratch("burst.txt").string(), "hold"});
  std::vector<std::string> titles;
  std::vector<int> artworkWidths;
  auto watchTitles =
      state().nowPlayingTitle.publisher().sink([&](const std::string& t) { titles.push_back(t); });
  auto watchArtwork =
      state().nowPlayingArtwork.publisher().sink([&](const platform::ImageRef& image) {
        // A missing image is recorded as width 0, so stores without artwork are counted too.
        artworkWidths.push_back(image ? image->pixelWidth() : 0);
      });
  service().start();
  ASSERT_TRUE(waitFor([&] { return !titles.empty() && titles.back() == "Big"; }));
  // Artwork is decoded separately and may finish after the title has been published.
  ASSERT_TRUE(waitFor([&] { return !service().isDecodingArtwork(); }));
  // The initial empty title, 1000 tracks and "Big". The loop below therefore looks for track i at
  // index i + 1.
  ASSERT_EQ(titles.size(), 1002u);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(titles[static_cast<std::size_t>(i) + 1], "Track " + std::to_string(i));
  // One initial value, 1001 lines and one decoded image make 1003.
  ASSERT_EQ(artworkWidths.size(), 1003u) << "one store a line, and one for the decoded artwork";
  EXPECT_EQ(artworkWidths.back(), 112) << "the big line's artwork was decoded, at its drawn size";
  EXPECT_EQ(logLines().back(), kLaunched) << "no line failed";
}

}  // namespace
}  // namespace brimlet::testing_support
