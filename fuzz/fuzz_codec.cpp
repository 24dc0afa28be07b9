// The standard codecs on untrusted bytes: message, method call and reply envelope. Whatever
// decodes must encode to bytes that decode to the same thing again.

#include <cstdlib>

#include "FlutterCodecs.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);

  if (auto message = FlutterStandardMessageCodec::decode(bytes)) {
    auto again =
        FlutterStandardMessageCodec::decode(FlutterStandardMessageCodec::encode(*message.value));
    check(again && FlutterStandardMessageCodec::encode(*again.value) ==
                       FlutterStandardMessageCodec::encode(*message.value));
  }

  if (auto call = FlutterStandardMethodCodec::decodeMethodCall(bytes)) {
    auto encoded = FlutterStandardMethodCodec::encodeMethodCall(*call.value);
    auto again = FlutterStandardMethodCodec::decodeMethodCall(encoded);
    check(again && again.value->method() == call.value->method() &&
          FlutterStandardMethodCodec::encodeMethodCall(*again.value) == encoded);
  }

  if (auto envelope = FlutterStandardMethodCodec::decodeEnvelope(bytes)) {
    auto encode = [](const FlutterEnvelope& decoded) {
      if (const auto* value = std::get_if<Value>(&decoded)) {
        return FlutterStandardMethodCodec::encodeSuccessEnvelope(*value);
      }
      return FlutterStandardMethodCodec::encodeErrorEnvelope(std::get<FlutterError>(decoded));
    };
    auto encoded = encode(*envelope.value);
    auto again = FlutterStandardMethodCodec::decodeEnvelope(encoded);
    check(again && encode(*again.value) == encoded);
  }
  return 0;
}
