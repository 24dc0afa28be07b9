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

  // What the handler that `setMethodCallHandler` installs does with one encoded message: bytes that
  // are not a well-formed method call are answered with the error "MALFORMED_MESSAGE" and the
  // decoder's reason; a call goes to `handler` with a result that answers through `reply`. For a
  // plug-in that takes a channel's raw messages and leaves some of them to its method-call handler.
  static void handleEncodedMethodCall(const std::vector<std::uint8_t>& message,
                                      FlutterBinaryReply reply,
                                      const FlutterMethodCallHandler& handler);
  // The error envelope "MALFORMED_MESSAGE" with `reason` as its message.
  static std::vector<std::uint8_t> malformedMessageReply(const std::string& reason);

  // Sends a method call to the interface layer; no answer is awaited.
  void invokeMethod(const std::string& method, const Value& arguments = {});

 private:
  std::string name_;
  std::weak_ptr<FlutterBinaryMessenger> messenger_;
};
