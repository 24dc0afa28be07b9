#pragma once

#include <memory>
#include <string>

#include "FlutterMethodChannel.h"
#include "FlutterPlugin.h"

// A plug-in whose features belong to the interface layer's world: it answers every method on its
// channel with not-implemented.
//
// Header-only, because the plug-ins packaged as separate libraries link nothing but what the
// executable exports and so cannot share a static helper library.
class NotImplementedPlugin : public FlutterPlugin {
 public:
  // Installs a new plug-in as the handler of `channelName` on the registrar's messenger, which then
  // owns it for as long as the handler stays installed. Keeps no reference to the registrar.
  static void registerChannel(const std::shared_ptr<FlutterPluginRegistrar>& registrar,
                              const std::string& channelName) {
    auto channel = FlutterMethodChannel::methodChannelWithName(channelName, registrar->messenger());
    registrar->addMethodCallDelegate(std::make_shared<NotImplementedPlugin>(), channel);
  }

  void handleMethodCall(const FlutterMethodCall& /*call*/, FlutterResult result) override {
    result(FlutterMethodNotImplemented);
  }
};
