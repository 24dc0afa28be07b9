#include "MainFlutterWindow.h"

void MainFlutterWindow::setupAppMethodChannel(
    const std::shared_ptr<FlutterViewController>& flutterViewController) {
  setupWeakWindowChannel(appMethodChannel, "app", flutterViewController, &answerAppCall);
}

void MainFlutterWindow::answerAppCall(MainFlutterWindow& /*window*/,
                                      const FlutterMethodCall& /*call*/, FlutterResult& result) {
  result(FlutterMethodNotImplemented);
}
