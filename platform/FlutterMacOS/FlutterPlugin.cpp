/*
 * Connects a plug-in to a channel: the installed handler keeps a shared reference to the plug-in
 * and hands it each call along with its move-only result.
 */
#include "FlutterPlugin.h"

void FlutterPluginRegistrar::addMethodCallDelegate(
    const std::shared_ptr<FlutterPlugin>& delegate,
    const std::shared_ptr<FlutterMethodChannel>& channel) {
  channel->setMethodCallHandler([delegate](const FlutterMethodCall& call, FlutterResult result) {
    delegate->handleMethodCall(call, std::move(result));
  });
}
