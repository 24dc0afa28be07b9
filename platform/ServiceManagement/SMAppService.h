#pragma once

#include <memory>

// The login-item service: whether the application opens when the user logs in.
//
// The registration belongs to the operating system and outlives the process; the service keeps
// no state of its own and asks afresh on every call. Both operations run synchronously on the
// main thread and never throw.
class SMAppService {
 public:
  // The service for the main application, shared by the whole process. Unless a test has
  // installed another one, this is the autostart-entry service of `XDGAutostartAppService.h`.
  static std::shared_ptr<SMAppService> mainAppService();

  // Test seam: makes `service` the answer of `mainAppService` from now on; null goes back to the
  // real service. Main thread only.
  static void setMainAppServiceForTesting(std::shared_ptr<SMAppService> service);

  virtual ~SMAppService() = default;

  // True only when the application is registered to open at login and the registration is
  // complete. A registration that awaits the user's approval, or none at all, reads false.
  virtual bool isEnabled() const = 0;

  // Registers the application to open at login (`enabled` true) or unregisters it (false),
  // whatever the current state. A change that fails is not reported: the next `isEnabled`
  // tells what holds.
  virtual void setEnabled(bool enabled) = 0;
};
