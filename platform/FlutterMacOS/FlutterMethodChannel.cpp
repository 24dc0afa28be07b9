/*
 * Ties a channel name to a weakly held messenger. The handler it installs decodes each message
 * with the standard method codec and passes the call on with a result that wraps the reply.
 * invokeMethod encodes a call and sends it without waiting for an answer.
 */
#include "FlutterMethodChannel.h"

#include "FlutterCodecs.h"
#include "PlatformTrace.h"

std::shared_ptr<FlutterMethodChannel> FlutterMethodChannel::methodChannelWithName(
    const std::string& name, const std::shared_ptr<FlutterBinaryMessenger>& messenger) {
  return std::make_shared<FlutterMethodChannel>(name, messenger);
}

FlutterMethodChannel::FlutterMethodChannel(std::string name,
                                           const std::shared_ptr<FlutterBinaryMessenger>& messenger)
    : name_(std::move(name)), messenger_(messenger) {}

void FlutterMethodChannel::setMethodCallHandler(FlutterMethodCallHandler handler) {
  PlatformTrace::record("FlutterMethodChannel.setMethodCallHandler ", name_);
  auto messenger = messenger_.lock();
  // Once the messenger is gone, both installing and removing a handler do nothing.
  if (!messenger) return;
  if (!handler) {
    messenger->setMessageHandlerOnChannel(name_, nullptr);
    return;
  }
  messenger->setMessageHandlerOnChannel(
      name_, [handler = std::move(handler)](const std::vector<std::uint8_t>& message,
                                            FlutterBinaryReply reply) {
        handleEncodedMethodCall(message, std::move(reply), handler);
      });
}

void FlutterMethodChannel::handleEncodedMethodCall(const std::vector<std::uint8_t>& message,
                                                   FlutterBinaryReply reply,
                                                   const FlutterMethodCallHandler& handler) {
  auto call = FlutterStandardMethodCodec::decodeMethodCall(message);
  if (!call) {
    // The reply is answered here, and the handler is never called for these bytes.
    reply(malformedMessageReply(call.error));
    return;
  }
  // The reply moves into the FlutterResult, which the handler must answer once.
  handler(*call.value, FlutterResult(std::move(reply)));
}

std::vector<std::uint8_t> FlutterMethodChannel::malformedMessageReply(const std::string& reason) {
  return FlutterStandardMethodCodec::encodeErrorEnvelope(
      FlutterError::errorWithCode("MALFORMED_MESSAGE", reason));
}

void FlutterMethodChannel::invokeMethod(const std::string& method, const Value& arguments) {
  // Once the messenger is gone, the call is dropped.
  if (auto messenger = messenger_.lock()) {
    messenger->sendOnChannel(
        name_, FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments)));
  }
}
