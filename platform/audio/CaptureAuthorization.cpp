/*
 * Answers capture requests from a status kept per media type, or parks them while that status is
 * undecided. Immediate answers and answered prompts both go through `complete`, which posts the
 * completion to one queue created on first use, so no completion runs on the caller's stack.
 */
#include "audio/CaptureAuthorization.h"

#include <utility>

namespace platform {

CaptureAuthorization& CaptureAuthorization::shared() {
  static CaptureAuthorization authorization;
  return authorization;
}

AuthorizationStatus CaptureAuthorization::authorizationStatus(MediaType type) const {
  const auto found = statuses_.find(type);
  // A type without an entry counts as authorized, so clearing the map is enough to return to a
  // fresh state.
  return found == statuses_.end() ? AuthorizationStatus::authorized : found->second;
}

void CaptureAuthorization::requestAccess(MediaType type, Completion completion) {
  const AuthorizationStatus status = authorizationStatus(type);
  if (status == AuthorizationStatus::notDetermined) {
    pending_[type].push_back(std::move(completion));
    return;
  }
  complete(std::move(completion), status == AuthorizationStatus::authorized);
}

void CaptureAuthorization::setAuthorizationStatus(MediaType type, AuthorizationStatus status) {
  statuses_[type] = status;
}

std::size_t CaptureAuthorization::pendingRequestCount(MediaType type) const {
  const auto found = pending_.find(type);
  return found == pending_.end() ? 0 : found->second.size();
}

void CaptureAuthorization::answerPendingRequests(MediaType type, bool granted) {
  statuses_[type] = granted ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
  // Empties the entry before running anything, so a second answer finds no completion to call
  // again.
  auto waiting = std::exchange(pending_[type], {});
  for (auto& completion : waiting) complete(std::move(completion), granted);
  waitForCompletions();
}

void CaptureAuthorization::reset() {
  // Completions already posted finish before the state is wiped, so none of them runs on into the
  // next test.
  waitForCompletions();
  statuses_.clear();
  pending_.clear();
}

void CaptureAuthorization::complete(Completion completion, bool granted) {
  if (!permissionThread_) permissionThread_ = std::make_unique<SerialQueue>("permissions");
  permissionThread_->async([completion = std::move(completion), granted] { completion(granted); });
}

void CaptureAuthorization::waitForCompletions() {
  if (permissionThread_) permissionThread_->drain();
}

}  // namespace platform
