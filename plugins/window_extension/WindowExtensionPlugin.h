#pragma once

#include <memory>

#include "FlutterMethodChannel.h"
#include "FlutterPlugin.h"

// The window-extension plug-in: channel "window_extension".
//
// Once registered, the plug-in has a shared instance through which the application hands
// termination requests to the interface layer: `handleTerminateRequest` sends it the method call
// "onTerminateRequested" (no arguments) on the plug-in's channel. When the interface layer is
// ready to end, it calls "quit", which stops the application's event loop, so that the process
// exits with status 0; "quit" answers null. Every other method is not implemented.
//
// The registrar's messenger owns the plug-in through its channel handler; the plug-in holds its
// channel, and the channel holds the messenger only weakly, so nothing forms a cycle. The shared
// instance is a weak reference: it is empty before the first registration and again once the
// engine that holds the handler is gone. Main thread only.
class WindowExtensionPlugin : public FlutterPlugin {
 public:
  // Installs a new plug-in as the handler of "window_extension" on the registrar's messenger and
  // makes it the shared instance. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);

  // The plug-in of the latest registration while its handler is installed; empty otherwise. A
  // caller that uses it across a call that may end the engine holds on to the answer.
  static std::shared_ptr<WindowExtensionPlugin> sharedInstance();

  // A plug-in that sends its events on `channel`.
  explicit WindowExtensionPlugin(std::shared_ptr<FlutterMethodChannel> channel);

  // The termination operation: tells the interface layer that the application was asked to
  // terminate. The event is dropped when no interface layer is connected; nothing is reported.
  void handleTerminateRequest();

  void handleMethodCall(const FlutterMethodCall& call, FlutterResult result) override;

 private:
  std::shared_ptr<FlutterMethodChannel> channel_;
};
