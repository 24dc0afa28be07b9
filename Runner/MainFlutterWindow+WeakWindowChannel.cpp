/*
 * Builds method channels whose handlers reach the window only through a weak reference, so a
 * channel kept by the engine never keeps the window alive.
 */
#include "MainFlutterWindow.h"

namespace {

// The handler's only capture: one weak reference to the window.
struct WeakWindowBox {
  std::weak_ptr<NSWindow> window;
};

}  // namespace

void MainFlutterWindow::setupWeakWindowChannel(
    std::shared_ptr<FlutterMethodChannel>& property, const std::string& name,
    const std::shared_ptr<FlutterViewController>& flutterViewController, WindowCallAnswer answer) {
  auto messenger = flutterViewController->engine()->binaryMessenger();
  property = FlutterMethodChannel::methodChannelWithName(name, messenger);
  if (!property) return;

  // weak_from_this is non-empty only because the window is owned by a shared pointer; every copy
  // of the handler shares this one box.
  auto box = std::make_shared<WeakWindowBox>(WeakWindowBox{weak_from_this()});
  property->setMethodCallHandler(
      [box, answer](const FlutterMethodCall& call, FlutterResult result) {
        // The cast holds because the weak reference came from this object, which is a
        // MainFlutterWindow.
        auto window = std::static_pointer_cast<MainFlutterWindow>(box->window.lock());
        if (!window) {
          result(FlutterError::errorWithCode("UNAVAILABLE", "Window unavailable"));
          return;
        }
        answer(*window, call, result);
      });
}
