/*
 * Routes the "proxy" channel's single method to the window's system-proxy probe.
 */
#include "MainFlutterWindow.h"

void MainFlutterWindow::setupProxyMethodChannel(
    const std::shared_ptr<FlutterViewController>& flutterViewController) {
  setupWeakWindowChannel(proxyMethodChannel, "proxy", flutterViewController, &answerProxyCall);
}

void MainFlutterWindow::answerProxyCall(MainFlutterWindow& window, const FlutterMethodCall& call,
                                        FlutterResult& result) {
  // The arguments are never read; any other name, even a different capitalisation, is not
  // implemented.
  if (call.method() != "HasProxyValue") {
    result(FlutterMethodNotImplemented);
    return;
  }
  result(window.hasSystemProxyValue());
}
