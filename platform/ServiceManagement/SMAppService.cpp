/*
 * Picks the process-wide login-item service: the one a test stored in installedServiceSlot when
 * set, otherwise a single XDGAutostartAppService created on first use.
 */
#include "SMAppService.h"

#include "XDGAutostartAppService.h"

namespace {

std::shared_ptr<SMAppService>& installedServiceSlot() {
  static std::shared_ptr<SMAppService> service;
  return service;
}

}  // namespace

std::shared_ptr<SMAppService> SMAppService::mainAppService() {
  auto& installed = installedServiceSlot();
  if (installed) return installed;
  static const auto realService = std::make_shared<XDGAutostartAppService>();
  return realService;
}

void SMAppService::setMainAppServiceForTesting(std::shared_ptr<SMAppService> service) {
  // Storing null empties the slot, so mainAppService returns the real service again.
  installedServiceSlot() = std::move(service);
}
