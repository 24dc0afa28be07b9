#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "FlutterError.h"
#include "FlutterMethodCall.h"
#include "Value.h"

// The outcome of decoding untrusted bytes: a value, or the reason the bytes were refused.
template <typename T>
struct FlutterDecoded {
  std::optional<T> value;
  std::string error;  // empty when `value` holds

  explicit operator bool() const { return value.has_value(); }
  static FlutterDecoded failure(std::string reason) { return {std::nullopt, std::move(reason)}; }
};

// The engine's standard message codec, byte-compatible with the published format: little endian,
// type bytes 0 to 14, sizes in 1, 3 or 5 bytes, float64 and typed lists aligned from the first
// byte of the message. A Date goes out as a float64 of its seconds since the reference date.
class FlutterStandardMessageCodec {
 public:
  static std::vector<std::uint8_t> encode(const Value& value);

  // Decodes exactly one value filling all of `bytes`. Truncation, an unknown type byte, a size
  // past the end, nesting deeper than `kMaximumValueNesting`, invalid UTF-8 in a text and trailing
  // bytes are refused. Never reads outside `bytes`.
  static FlutterDecoded<Value> decode(std::span<const std::uint8_t> bytes);
};

// A decoded reply envelope: a success value or an error.
using FlutterEnvelope = std::variant<Value, FlutterError>;

// The engine's standard method codec on top of the message codec.
class FlutterStandardMethodCodec {
 public:
  // The method name (text) followed by the arguments.
  static std::vector<std::uint8_t> encodeMethodCall(const FlutterMethodCall& call);
  // Refuses a name that is not text, missing arguments and trailing bytes as well.
  static FlutterDecoded<FlutterMethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes);

  // `00` then the value.
  static std::vector<std::uint8_t> encodeSuccessEnvelope(const Value& value);
  // `01`, the code, the message (text or null), the details.
  static std::vector<std::uint8_t> encodeErrorEnvelope(const FlutterError& error);
  // Either envelope; an error envelope may carry a fourth value (a stack trace, text or null),
  // which is read and dropped. The empty reply is not an envelope and is refused here.
  static FlutterDecoded<FlutterEnvelope> decodeEnvelope(std::span<const std::uint8_t> bytes);
};
