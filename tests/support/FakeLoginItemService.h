#pragma once

#include <vector>

#include "SMAppService.h"

// A login-item service in memory, with the user's approval step: switching on registers the
// application but leaves it waiting for approval (reading false) until `approve` is called, unless
// approval was already given. Switching off drops the registration and the approval with it.
// Every state change asked for is recorded, whether or not it took effect.
class FakeLoginItemService : public SMAppService {
 public:
  enum class State { NotRegistered, AwaitingApproval, Enabled };

  bool isEnabled() const override { return state_ == State::Enabled; }
  void setEnabled(bool enabled) override;

  // The user approves a registration that waits for it; does nothing in the other states.
  void approve();
  // Puts the service straight into `state`, as a registration made before the test would.
  void setState(State state) { state_ = state; }
  State state() const { return state_; }

  // When true, state changes are recorded but refused, as a system that says no would.
  bool refusesChanges = false;
  // The Booleans handed to `setEnabled`, in order.
  std::vector<bool> stateChanges;

 private:
  State state_ = State::NotRegistered;
};
