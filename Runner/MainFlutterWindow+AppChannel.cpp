#include "MainFlutterWindow.h"

#include "ChannelArguments.h"

namespace {

// The icon choice carried by the arguments of "setLauncherIcon": a map with text keys only,
// holding "useLightIcon" with a value that is strictly a Boolean. Nothing for any other shape.
std::optional<bool> lightIconChoice(const Value& arguments) {
  const Value::Dictionary* map = textKeyedMap(arguments);
  if (map == nullptr || map->empty()) return std::nullopt;
  const Value* choice = arguments.objectForKey("useLightIcon");
  if (choice == nullptr) return std::nullopt;
  return strictBooleanValue(*choice);
}

}  // namespace

void MainFlutterWindow::setupAppMethodChannel(
    const std::shared_ptr<FlutterViewController>& flutterViewController) {
  setupWeakWindowChannel(appMethodChannel, "app", flutterViewController, &answerAppCall);
}

void MainFlutterWindow::answerAppCall(MainFlutterWindow& window, const FlutterMethodCall& call,
                                      FlutterResult& result) {
  if (call.method() != "setLauncherIcon") {
    result(FlutterMethodNotImplemented);
    return;
  }
  std::optional<bool> useLightIcon = lightIconChoice(call.arguments());
  if (!useLightIcon) {
    result(FlutterError::errorWithCode("INVALID_ARGUMENT", "Missing useLightIcon argument"));
    return;
  }
  result(window.setDockIcon(*useLightIcon));
}
