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
  if (!messenger) return;
  if (!handler) {
    messenger->setMessageHandlerOnChannel(name_, nullptr);
    return;
  }
  std::weak_ptr<FlutterBinaryMessenger> weakMessenger = messenger;
  messenger->setMessageHandlerOnChannel(
      name_, [handler = std::move(handler), weakMessenger](const std::vector<std::uint8_t>& message,
                                                           FlutterBinaryReply reply) {
        auto call = FlutterStandardMethodCodec::decodeMethodCall(message);
        if (!call) {
          reply(FlutterStandardMethodCodec::encodeErrorEnvelope(
              FlutterError::errorWithCode("MALFORMED_MESSAGE", call.error)));
          return;
        }
        FlutterResult result(std::move(reply), weakMessenger);
        handler(*call.value, std::move(result));
      });
}

void FlutterMethodChannel::invokeMethod(const std::string& method, const Value& arguments) {
  if (auto messenger = messenger_.lock()) {
    messenger->sendOnChannel(
        name_, FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments)));
  }
}
