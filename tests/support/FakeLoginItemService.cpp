/*
 * Implements the fake's state changes; a refused change is still recorded first.
 */
#include "FakeLoginItemService.h"

void FakeLoginItemService::setEnabled(bool enabled) {
  stateChanges.push_back(enabled);
  if (refusesChanges) return;
  if (!enabled) {
    state_ = State::NotRegistered;
  } else if (state_ == State::NotRegistered) {
    state_ = State::AwaitingApproval;
  }
}

void FakeLoginItemService::approve() {
  if (state_ == State::AwaitingApproval) state_ = State::Enabled;
}
