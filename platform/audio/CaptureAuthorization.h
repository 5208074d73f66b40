#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "runloop/SerialQueue.h"

namespace platform {

enum class MediaType { audio, video };

enum class AuthorizationStatus { notDetermined, restricted, denied, authorized };

// The user's capture permissions for this application, as the privacy settings hold them, and
// the system prompt that asks for one. A fresh process finds both media types authorized (the
// stand-in machine's user has allowed them); tests set any status and play the user who
// answers the prompt.
//
// Threading: main thread only. Completions run later on the permission thread, never inside
// `requestAccess`.
class CaptureAuthorization {
 public:
  using Completion = std::function<void(bool granted)>;

  static CaptureAuthorization& shared();

  AuthorizationStatus authorizationStatus(MediaType type) const;
  // Asks the user when nothing has been decided, otherwise answers with the decision.
  void requestAccess(MediaType type, Completion completion);

  // The stand-in's controls.
  void setAuthorizationStatus(MediaType type, AuthorizationStatus status);
  // Prompts the user has not answered yet.
  std::size_t pendingRequestCount(MediaType type) const;
  // The user answers the prompt: the status becomes authorized or denied and every waiting
  // completion runs. Returns once they have run.
  void answerPendingRequests(MediaType type, bool granted);
  // Back to a fresh process's state; unanswered prompts are dropped.
  void reset();

 private:
  void complete(Completion completion, bool granted);
  void waitForCompletions();

  std::map<MediaType, AuthorizationStatus> statuses_;
  std::map<MediaType, std::vector<Completion>> pending_;
  std::unique_ptr<SerialQueue> permissionThread_;  // started by the first completion
};

}  // namespace platform
