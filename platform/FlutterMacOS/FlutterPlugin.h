#pragma once

#include <memory>
#include <string>

#include "FlutterBinaryMessenger.h"
#include "FlutterMethodChannel.h"

// A plug-in that answers method calls itself; the registrar keeps it alive through the handler
// it installs.
class FlutterPlugin : public std::enable_shared_from_this<FlutterPlugin> {
 public:
  virtual ~FlutterPlugin() = default;
  virtual void handleMethodCall(const FlutterMethodCall& call, FlutterResult result) = 0;
};

// What a plug-in receives to set itself up: the engine's messenger.
class FlutterPluginRegistrar {
 public:
  virtual ~FlutterPluginRegistrar() = default;
  virtual std::shared_ptr<FlutterBinaryMessenger> messenger() = 0;

  // Makes `delegate` answer the calls on `channel`. The messenger then holds the delegate for as
  // long as the handler stays installed.
  void addMethodCallDelegate(const std::shared_ptr<FlutterPlugin>& delegate,
                             const std::shared_ptr<FlutterMethodChannel>& channel);
};

// Hands out one registrar per plug-in key.
class FlutterPluginRegistry {
 public:
  virtual ~FlutterPluginRegistry() = default;
  // Always answers a registrar. Each key is meant to be asked for once.
  virtual std::shared_ptr<FlutterPluginRegistrar> registrarForPlugin(
      const std::string& pluginKey) = 0;
};
