/*
 * Checks where the play, next and previous buttons send their commands. While the adapter streams,
 * each press launches a separate send process; on the legacy backend, after a fallback, after
 * stop() or when that launch fails, the command goes to MediaRemote. The tests compare the
 * recorded process launches with the commands the scripted MediaRemote received, so a command sent
 * both ways or to the wrong side shows up.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "process/Process.h"
#include "services/tests/NowPlayingFixture.h"

namespace brimlet::testing_support {
namespace {

using platform::mediaremote::ScriptedMediaRemote;

class Transport : public NowPlayingFixture {
 protected:
  // Starts the adapter and waits until its stream has been recorded and has sent a line.
  void startStreaming() {
    scenario({R"(line {"payload":{"title":"A"}})", "hold"});
    service().start();
    ASSERT_TRUE(waitForInvocations(1));
    // The title proves that a line came through, so the adapter is in use before a button is
    // pressed.
    ASSERT_TRUE(waitFor([&] { return state().nowPlayingTitle() == "A"; }));
  }

  ScriptedMediaRemote mediaRemote;
};

TEST_F(Transport, withTheAdapterRunningEachButtonRunsItsSendCommand) {
  startStreaming();
  service().togglePlay();
  service().nextTrack();
  service().previousTrack();
  ASSERT_TRUE(waitForInvocations(4));
  // Launch 0 is the stream itself, so the three button presses are launches 1 to 3.
  for (std::size_t i = 1; i < 4; ++i) {
    const auto& call = invocations()[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(call.arguments.size(), 4u);
    EXPECT_EQ(call.arguments[0], script().string());
    EXPECT_EQ(call.arguments[1], framework().string());
    EXPECT_EQ(call.arguments[2], "send");
    EXPECT_EQ(call.stdinTarget, "/dev/null");
    EXPECT_EQ(call.stdoutTarget, "/dev/null");
  }
  std::vector<std::string> numbers;
  for (std::size_t i = 1; i < 4; ++i) numbers.push_back(invocations()[i].arguments[3]);
  std::sort(numbers.begin(), numbers.end());  // the three commands run side by side
  EXPECT_EQ(numbers, (std::vector<std::string>{"2", "4", "5"}));
  EXPECT_TRUE(mediaRemote.sentCommands().empty());
}

TEST_F(Transport, aSendCommandThatFailsToLaunchGoesToMediaRemote) {
  startStreaming();
  {
    // Set after the stream is up, so the send is the launch that fails and not the adapter's own.
    platform::ScopedLaunchFailure outOfProcesses(EAGAIN);
    service().togglePlay();
  }
  EXPECT_EQ(logLines().back(),
            "adapter command send failed: couldn't launch /usr/bin/perl: Resource temporarily "
            "unavailable");
  EXPECT_EQ(mediaRemote.sentCommands(), std::vector<int>{2});
}

TEST_F(Transport, onTheLegacyBackendTheCommandsGoToMediaRemote) {
  fs::remove(script());
  service().start();
  service().togglePlay();
  service().nextTrack();
  service().previousTrack();
  // Checked before the loop runs: on this backend the calls reach MediaRemote directly and in
  // order.
  EXPECT_EQ(mediaRemote.sentCommands(), (std::vector<int>{2, 4, 5}));
  loop().runUntilIdle();
  EXPECT_TRUE(invocations().empty());
}

TEST_F(Transport, afterAFallbackTheCommandsGoToMediaRemote) {
  scenario({"exit 1"});
  service().start();
  ASSERT_TRUE(waitForLog("using legacy MediaRemote fallback"));
  ASSERT_TRUE(waitForInvocations(1));
  service().nextTrack();
  EXPECT_EQ(mediaRemote.sentCommands(), std::vector<int>{4});
  // Gives a late launch the chance to show up before the count is checked; the one launch is the
  // adapter that exited.
  loop().runUntilIdle();
  EXPECT_EQ(invocations().size(), 1u);
}

TEST_F(Transport, beforeTheFirstStartNothingIsSentAnywhere) {
  scenario({"hold"});
  service().togglePlay();
  service().nextTrack();
  service().previousTrack();
  loop().runUntilIdle();
  EXPECT_TRUE(mediaRemote.sentCommands().empty());
  EXPECT_TRUE(invocations().empty());
  EXPECT_TRUE(logLines().empty());
}

TEST_F(Transport, afterStopTheLoadedMediaRemoteStillTakesTheCommands) {
  startStreaming();
  service().stop();
  service().previousTrack();
  EXPECT_EQ(mediaRemote.sentCommands(), std::vector<int>{5});
  loop().runUntilIdle();
  EXPECT_EQ(invocations().size(), 1u);
}

}  // namespace
}  // namespace brimlet::testing_support
