/*
 * Connects one method channel both ways. Registration builds the channel and the plug-in, records
 * the plug-in in a process-wide weak slot, and hands ownership to the registrar. The application
 * reaches the plug-in through sharedInstance to send termination events out, and an incoming
 * "quit" stops the event loop.
 */
#include "WindowExtensionPlugin.h"

#include "NSApplication.h"

namespace {

std::weak_ptr<WindowExtensionPlugin>& sharedInstanceSlot() {
  static std::weak_ptr<WindowExtensionPlugin> instance;
  return instance;
}

}  // namespace

void WindowExtensionPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  auto channel =
      FlutterMethodChannel::methodChannelWithName("window_extension", registrar->messenger());
  auto plugin = std::make_shared<WindowExtensionPlugin>(channel);
  // A later registration overwrites the slot, so the newest plug-in becomes the shared instance.
  sharedInstanceSlot() = plugin;
  registrar->addMethodCallDelegate(plugin, channel);
}

std::shared_ptr<WindowExtensionPlugin> WindowExtensionPlugin::sharedInstance() {
  return sharedInstanceSlot().lock();
}

WindowExtensionPlugin::WindowExtensionPlugin(std::shared_ptr<FlutterMethodChannel> channel)
    : channel_(std::move(channel)) {}

void WindowExtensionPlugin::handleTerminateRequest() {
  channel_->invokeMethod("onTerminateRequested");
}

void WindowExtensionPlugin::handleMethodCall(const FlutterMethodCall& call, FlutterResult result) {
  if (call.method() == "quit") {
    NSApplication::sharedApplication()->stop(this);
    result(nullptr);
    return;
  }
  result(FlutterMethodNotImplemented);
}
