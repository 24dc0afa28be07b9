// The standard codecs on untrusted bytes: message, method call and reply envelope. Whatever
// decodes must encode to bytes that decode to the same thing again. The in-place reader must
// accept and refuse exactly what the value-tree decode does, with the same reason, and a list
// written with its count filled in afterwards must come out as the tree encode writes it.

#include <cstdlib>

#include "FlutterCodecs.h"
#include "FlutterStandardReader.h"
#include "FlutterStandardWriter.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);

  auto message = FlutterStandardMessageCodec::decode(bytes);
  FlutterStandardReader skipping(bytes);
  check((skipping.skipValue(0) && skipping.readEnd()) == static_cast<bool>(message));
  check(skipping.error() == message.error);
  if (message) {
    auto again =
        FlutterStandardMessageCodec::decode(FlutterStandardMessageCodec::encode(*message.value));
    check(again && FlutterStandardMessageCodec::encode(*again.value) ==
                       FlutterStandardMessageCodec::encode(*message.value));
    if (const auto* elements = message.value->asArray()) {
      FlutterStandardWriter writer;
      std::size_t mark = writer.beginListOfUnknownCount();
      for (const auto& element : *elements) writer.writeValue(element);
      writer.endListOfUnknownCount(mark, elements->size());
      check(writer.takeBytes() == FlutterStandardMessageCodec::encode(*message.value));
    }
  }

  auto decodedCall = FlutterStandardMethodCodec::decodeMethodCall(bytes);
  FlutterStandardReader callReader(bytes);
  std::string_view method;
  bool readInPlace =
      callReader.readMethodName(method) && callReader.skipValue(0) && callReader.readEnd();
  check(readInPlace == static_cast<bool>(decodedCall));
  check(callReader.error() == decodedCall.error);
  check(!readInPlace || method == decodedCall.value->method());

  if (auto& call = decodedCall) {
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
