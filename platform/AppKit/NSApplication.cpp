/*
 * Implements the shared application held in `NSApp`. It lists live windows from the window server,
 * runs the event loop over the installed event source, asks the delegate before terminating, and
 * keeps the loaded interface's top-level objects alive. `NSApplicationMain` runs the registered
 * set-up steps, then `NSApplicationLaunch`, then the loop. Closing the last visible window can end
 * that loop through `terminate`.
 */
#include "NSApplication.h"

#include <algorithm>

#include "NSBundle.h"
#include "NSNib.h"
#include "NSWindow.h"
#include "WindowServer.h"

std::shared_ptr<NSApplication> NSApp;

std::shared_ptr<NSApplication> NSApplication::sharedApplication() {
  // Created once; later calls answer the same object until `resetForTesting` replaces it.
  if (!NSApp) NSApp = std::make_shared<NSApplication>();
  return NSApp;
}

void NSApplication::resetForTesting() {
  NSApp = std::make_shared<NSApplication>();
}

std::vector<std::shared_ptr<NSWindow>> NSApplication::windows() const {
  std::vector<std::shared_ptr<NSWindow>> snapshot;
  for (NSWindow* window : WindowServer::shared().liveWindows()) {
    // A window still being constructed, or one not owned by a shared pointer, is not listed.
    if (auto strong = window->weak_from_this().lock()) snapshot.push_back(std::move(strong));
  }
  return snapshot;
}

void NSApplication::activateIgnoringOtherApps(bool /*flag*/) {
  ++activationCount_;
}

void NSApplication::run() {
  running_ = true;
  // Cleared on entry, so a stop requested before the loop started does not end it at once. The
  // flag is checked before each event, so a stop made while handling one takes effect after that
  // event. Without a source the loop ends immediately.
  stopRequested_ = false;
  while (!stopRequested_ && eventSource_ && eventSource_->handleNextEvent()) {
  }
  running_ = false;
  if (eventSource_) eventSource_->eventLoopDidEnd();
}

void NSApplication::stop(const void* /*sender*/) {
  stopRequested_ = true;
}

NSApplicationTerminateReply NSApplication::terminate(const void* sender) {
  auto currentDelegate = delegate();
  NSApplicationTerminateReply reply =
      currentDelegate ? currentDelegate->applicationShouldTerminate(*this) : NSTerminateNow;
  // Cancel and later replies leave the loop running.
  if (reply == NSTerminateNow) stop(sender);
  return reply;
}

void NSApplication::holdTopLevelObjects(std::vector<std::shared_ptr<void>> objects) {
  for (auto& object : objects) topLevelObjects_.push_back(std::move(object));
}

// Drops every held entry at that address; an address that is not held changes nothing.
void NSApplication::releaseTopLevelObject(const void* object) {
  topLevelObjects_.erase(
      std::remove_if(topLevelObjects_.begin(), topLevelObjects_.end(),
                     [object](const std::shared_ptr<void>& held) { return held.get() == object; }),
      topLevelObjects_.end());
}

void NSApplication::windowDidClose(NSWindow& window) {
  if (window.isReleasedWhenClosed()) releaseTopLevelObject(&window);
  for (const auto& remaining : windows()) {
    if (remaining->isVisible()) return;
  }
  auto currentDelegate = delegate();
  if (currentDelegate && currentDelegate->applicationShouldTerminateAfterLastWindowClosed(*this)) {
    terminate(nullptr);
  }
}

namespace {
// A function-local static, so steps registered from static initialisers in other files find it
// constructed whatever the initialisation order.
std::vector<std::function<void(NSApplication&)>>& mainSetupSteps() {
  static std::vector<std::function<void(NSApplication&)>> steps;
  return steps;
}
}  // namespace

NSApplicationMainSetup::NSApplicationMainSetup(std::function<void(NSApplication&)> step) {
  mainSetupSteps().push_back(std::move(step));
}

std::optional<NSNibTopLevelObjects> NSApplicationLaunch(bool orderVisibleWindowsFront) {
  auto application = NSApplication::sharedApplication();
  const Value* nibName = NSBundle::mainBundle()->infoDictionary().objectForKey("NSMainNibFile");
  const NSNibDescription* description = nibName != nullptr && nibName->asString() != nullptr
                                            ? NSNib::named(*nibName->asString())
                                            : nullptr;
  if (description == nullptr) return std::nullopt;

  NSNibTopLevelObjects objects = NSNib::instantiate(*description);
  // The delegate is held here because `NSApp` holds it only weakly; without this entry it would
  // die with the returned objects. A missing delegate is held as an empty entry.
  std::vector<std::shared_ptr<void>> held{objects.delegate};
  for (const auto& window : objects.windows) held.push_back(window);
  application->holdTopLevelObjects(std::move(held));

  if (orderVisibleWindowsFront) {
    for (std::size_t i = 0; i < objects.windows.size(); ++i) {
      // Index i pairs each window with its description, since `instantiate` makes one window per
      // description, in order.
      if (description->windows[i].visibleAtLaunch) {
        objects.windows[i]->makeKeyAndOrderFront(nullptr);
      }
    }
  }
  if (objects.delegate) objects.delegate->applicationDidFinishLaunching(*application);
  return objects;
}

int NSApplicationMain(int /*argc*/, const char* /*argv*/[]) {
  auto application = NSApplication::sharedApplication();
  for (const auto& step : mainSetupSteps()) step(*application);
  if (!NSApplicationLaunch()) return 1;
  // The loop runs with only the application holding the loaded objects.
  application->run();
  return 0;
}
