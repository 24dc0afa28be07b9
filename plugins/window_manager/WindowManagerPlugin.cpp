/*
 * Serves three window calls on the first window in the application's list and keeps a once-only
 * hide step for each window. The step's mark is stored on the window itself. A process-wide set of
 * window addresses keeps the step from running again through the ordering that hiding causes.
 */
#include "WindowManagerPlugin.h"

#include <set>

#include "NSApplication.h"

namespace {

// The hide mark lives on the window itself under this key.
constexpr const char* kHideMarkKey = "window_manager.hiddenAtFirstOrdering";

// Only a stored boolean true counts; a missing value or a value of another kind leaves the window
// unmarked.
bool isMarked(const NSWindow& window) {
  const Value* mark = window.associatedValue(kHideMarkKey);
  return mark != nullptr && mark->asBoolean() != nullptr && *mark->asBoolean();
}

// Windows whose hide step is running, so that the ordering it causes does not start it again.
std::set<const NSWindow*>& windowsBeingHidden() {
  static std::set<const NSWindow*> windows;
  return windows;
}

}  // namespace

void WindowManagerPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  auto channel =
      FlutterMethodChannel::methodChannelWithName("window_manager", registrar->messenger());
  registrar->addMethodCallDelegate(std::make_shared<WindowManagerPlugin>(), channel);
}

void WindowManagerPlugin::hideAtFirstOrdering(NSWindow& window) {
  if (isMarked(window) || windowsBeingHidden().count(&window) != 0) return;
  // The address stays in the set only while setIsVisible runs, and the mark is set afterwards, so
  // the nested run stops at the set check.
  windowsBeingHidden().insert(&window);
  window.setIsVisible(false);
  windowsBeingHidden().erase(&window);
  window.setAssociatedValue(kHideMarkKey, Value(true));
}

void WindowManagerPlugin::handleMethodCall(const FlutterMethodCall& call, FlutterResult result) {
  const std::string& method = call.method();
  if (method != "show" && method != "hide" && method != "isVisible") {
    result(FlutterMethodNotImplemented);
    return;
  }
  auto windows = NSApplication::sharedApplication()->windows();
  if (windows.empty()) {
    result(FlutterError::errorWithCode("NO_WINDOW", "The application has no window"));
    return;
  }
  const auto& window = windows.front();
  if (method == "show") {
    window->makeKeyAndOrderFront(nullptr);
    result(nullptr);
  } else if (method == "hide") {
    window->orderWindow(NSWindowOut, 0);
    result(nullptr);
  } else {
    result(window->isVisible());
  }
}
