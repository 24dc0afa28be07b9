/*
 * Encodes and decodes plain values, method calls and reply envelopes with the standard writer and
 * reader. Each encoder writes into a fresh writer and returns its bytes. Each decoder reads one
 * reader over the whole span and on any failure returns the reader's or its own reason with no
 * value. Where the decoders call readEnd, no bytes may be left over.
 */
#include "FlutterCodecs.h"

#include "FlutterStandardReader.h"
#include "FlutterStandardWriter.h"

std::vector<std::uint8_t> FlutterStandardMessageCodec::encode(const Value& value) {
  FlutterStandardWriter writer;
  writer.writeValue(value);
  return writer.takeBytes();
}

FlutterDecoded<Value> FlutterStandardMessageCodec::decode(std::span<const std::uint8_t> bytes) {
  FlutterStandardReader reader(bytes);
  FlutterDecoded<Value> result;
  // The value is read straight into the optional and reset on failure, so a partly read value
  // never comes back beside an error.
  if (!reader.readValue(result.value.emplace(), 0) || !reader.readEnd()) {
    result.value.reset();
    result.error = reader.error();
  }
  return result;
}

std::vector<std::uint8_t> FlutterStandardMethodCodec::encodeMethodCall(
    const FlutterMethodCall& call) {
  FlutterStandardWriter writer;
  writer.writeText(call.method());
  writer.writeValue(call.arguments());
  return writer.takeBytes();
}

FlutterDecoded<FlutterMethodCall> FlutterStandardMethodCodec::decodeMethodCall(
    std::span<const std::uint8_t> bytes) {
  FlutterStandardReader reader(bytes);
  FlutterDecoded<FlutterMethodCall> result;
  std::string_view method;
  if (reader.readMethodName(method)) {
    // The name and the arguments go straight into the call that is answered.
    auto& call = result.value.emplace(method);
    // Returns only when both the arguments and the end check succeed; any failure resets the call
    // and falls through to report the reader's error.
    if (reader.readValue(call.arguments_, 0) && reader.readEnd()) return result;
    result.value.reset();
  }
  result.error = reader.error();
  return result;
}

std::vector<std::uint8_t> FlutterStandardMethodCodec::encodeSuccessEnvelope(const Value& value) {
  FlutterStandardWriter writer;
  writer.writeByte(0);
  writer.writeValue(value);
  return writer.takeBytes();
}

std::vector<std::uint8_t> FlutterStandardMethodCodec::encodeErrorEnvelope(
    const FlutterError& error) {
  FlutterStandardWriter writer;
  writer.writeByte(1);
  writer.writeText(error.code());
  if (error.message()) {
    writer.writeText(*error.message());
  } else {
    writer.writeNull();
  }
  writer.writeValue(error.details());
  return writer.takeBytes();
}

FlutterDecoded<FlutterEnvelope> FlutterStandardMethodCodec::decodeEnvelope(
    std::span<const std::uint8_t> bytes) {
  using Result = FlutterDecoded<FlutterEnvelope>;
  FlutterStandardReader reader(bytes);
  std::uint8_t kind = 0;
  // The first byte picks the envelope: 0 is success, 1 is error, anything else is refused, and an
  // empty reply already fails here.
  if (!reader.readByte(kind)) return Result::failure("an empty reply is not an envelope");
  if (kind == 0) {
    Value value;
    if (!reader.readValue(value, 0) || !reader.readEnd()) return Result::failure(reader.error());
    return {FlutterEnvelope(std::move(value)), {}};
  }
  if (kind != 1) return Result::failure("unknown envelope kind " + std::to_string(kind));
  Value code;
  Value message;
  Value details;
  if (!reader.readValue(code, 0) || !reader.readValue(message, 0) ||
      !reader.readValue(details, 0)) {
    return Result::failure(reader.error());
  }
  // For example, the bytes 01, the text "E", null, null decode to the error code "E" with no
  // message and null details.
  if (code.asString() == nullptr) return Result::failure("an error code that is not text");
  if (!message.isNull() && message.asString() == nullptr) {
    return Result::failure("an error message that is neither text nor null");
  }
  // An optional fourth value is skipped without being kept, and nothing may follow it.
  if (!reader.atEnd()) {
    if (!reader.skipValue(0) || !reader.readEnd()) return Result::failure(reader.error());
  }
  std::optional<std::string> text;
  if (message.asString() != nullptr) text = *message.asString();
  return {FlutterEnvelope(FlutterError(*code.asString(), std::move(text), std::move(details))), {}};
}
