#pragma once

#include <functional>
#include <memory>
#include <string>

#include "FlutterBinaryMessenger.h"
#include "FlutterMethodCall.h"
#include "FlutterResult.h"

// Handles one method call; must answer `result` exactly once, before it returns.
using FlutterMethodCallHandler =
    std::function<void(const FlutterMethodCall& call, FlutterResult result)>;

// A named method channel on a messenger, using the standard method codec.
//
// The channel refers to its messenger weakly; the handler it installs belongs to the messenger
// and stays registered under the channel's name after the channel object is released.
class FlutterMethodChannel {
 public:
  static std::shared_ptr<FlutterMethodChannel> methodChannelWithName(
      const std::string& name, const std::shared_ptr<FlutterBinaryMessenger>& messenger);

  FlutterMethodChannel(std::string name, const std::shared_ptr<FlutterBinaryMessenger>& messenger);

  const std::string& name() const { return name_; }

  // Installs `handler` with the messenger; an empty handler removes it. Incoming bytes that are
  // not a well-formed method call are answered with the error "MALFORMED_MESSAGE" and never reach
  // the handler.
  void setMethodCallHandler(FlutterMethodCallHandler handler);

  // Sends a method call to the interface layer; no answer is awaited.
  void invokeMethod(const std::string& method, const Value& arguments = {});

 private:
  std::string name_;
  std::weak_ptr<FlutterBinaryMessenger> messenger_;
};
