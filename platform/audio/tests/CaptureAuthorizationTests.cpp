/*
 * Plays both the application asking for capture access and the user answering the prompt. All
 * tests share the process-wide object, so the fixture resets it after each one. `request` turns
 * the asynchronous answer into an optional value, which lets a missing answer be told apart from a
 * refusal.
 */
#include "audio/CaptureAuthorization.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace platform {
namespace {

class CaptureAuthorizationTest : public ::testing::Test {
 protected:
  ~CaptureAuthorizationTest() override { authorization.reset(); }

  // Requests access and waits for the answer; none when it has not come within `wait`.
  std::optional<bool> request(std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) {
    // The completion shares ownership of the promise, so a late answer still has one to set after
    // `request` has given up waiting. Sharing also makes the lambda copyable, as `std::function`
    // requires.
    auto answered = std::make_shared<std::promise<bool>>();
    auto answer = answered->get_future();
    const auto caller = std::this_thread::get_id();
    authorization.requestAccess(MediaType::audio, [answered, caller, this](bool granted) {
      // Stored before the promise is set, so the flag is up to date once the answer arrives.
      completedOnCallerThread = std::this_thread::get_id() == caller;
      answered->set_value(granted);
    });
    if (answer.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return answer.get();
  }

  CaptureAuthorization& authorization = CaptureAuthorization::shared();
  std::atomic<bool> completedOnCallerThread{false};
};

TEST_F(CaptureAuthorizationTest, freshProcessIsAuthorizedAndAnswersOnAnotherThread) {
  EXPECT_EQ(authorization.authorizationStatus(MediaType::audio), AuthorizationStatus::authorized);
  // An empty optional is not equal to `true`, so a timeout fails here as well.
  EXPECT_EQ(request(), true);
  EXPECT_FALSE(completedOnCallerThread);
}

TEST_F(CaptureAuthorizationTest, decidedStatusAnswersWithoutAskingTheUser) {
  for (auto [status, granted] : {std::pair{AuthorizationStatus::denied, false},
                                 std::pair{AuthorizationStatus::restricted, false},
                                 std::pair{AuthorizationStatus::authorized, true}}) {
    authorization.setAuthorizationStatus(MediaType::audio, status);
    EXPECT_EQ(request(), granted);
    // Nothing is left pending, so a decided status never leads to a prompt.
    EXPECT_EQ(authorization.pendingRequestCount(MediaType::audio), 0u);
  }
}

TEST_F(CaptureAuthorizationTest, undecidedStatusWaitsForTheUsersAnswerAndKeepsIt) {
  authorization.setAuthorizationStatus(MediaType::audio, AuthorizationStatus::notDetermined);
  // The completions may refer to these locals because `answerPendingRequests` returns only after
  // they have run.
  std::atomic<int> answers{0};
  std::atomic<bool> grantedAll{true};
  for (int i = 0; i < 2; ++i)
    authorization.requestAccess(MediaType::audio, [&](bool granted) {
      grantedAll = grantedAll && granted;
      ++answers;
    });
  // Both requests wait, and they are counted under their own media type only.
  EXPECT_EQ(authorization.pendingRequestCount(MediaType::audio), 2u);
  EXPECT_EQ(authorization.pendingRequestCount(MediaType::video), 0u);

  authorization.answerPendingRequests(MediaType::audio, false);
  // No further waiting is needed, for the same reason.
  EXPECT_EQ(answers, 2);
  EXPECT_FALSE(grantedAll);
  EXPECT_EQ(authorization.authorizationStatus(MediaType::audio), AuthorizationStatus::denied);
  // The refusal was stored, so a new request is answered at once without another prompt.
  EXPECT_EQ(request(), false);
  EXPECT_EQ(authorization.pendingRequestCount(MediaType::audio), 0u);
}

}  // namespace
}  // namespace platform
