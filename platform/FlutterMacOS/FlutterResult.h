#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "FlutterBinaryReply.h"
#include "FlutterError.h"
#include "Value.h"

// The marker answer for a method the handler does not implement.
struct FlutterMethodNotImplementedMarker {
  bool operator==(const FlutterMethodNotImplementedMarker&) const = default;
};
inline constexpr FlutterMethodNotImplementedMarker FlutterMethodNotImplemented{};

// One answer to a method call: a value (null included), an error, or not-implemented.
using FlutterReply = std::variant<Value, FlutterError, FlutterMethodNotImplementedMarker>;

// The reply callback handed to a method-call handler. Move-only; it must be answered exactly
// once, before the handler returns. The answer is encoded with the standard method codec and
// handed to the binary reply, which keeps the contract (see FlutterBinaryReply): a second answer
// is ignored and recorded as a contract fault; a call left unanswered when its handler returns is
// recorded by the messenger that delivered it. A moved-from result answers nothing.
class FlutterResult {
 public:
  explicit FlutterResult(FlutterBinaryReply&& reply) : reply_(std::move(reply)) {}
  // Hands the encoded answer to `reply` and records contract faults with `faultRecorder`: for a
  // call handed to a handler directly rather than delivered by a messenger.
  FlutterResult(std::function<void(std::vector<std::uint8_t>)> reply,
                std::weak_ptr<FlutterBinaryMessenger> faultRecorder)
      : reply_(std::move(reply), std::move(faultRecorder)) {}
  FlutterResult(FlutterResult&& other) noexcept = default;
  FlutterResult& operator=(FlutterResult&& other) noexcept = default;
  FlutterResult(const FlutterResult&) = delete;
  FlutterResult& operator=(const FlutterResult&) = delete;
  ~FlutterResult() = default;

  void operator()(FlutterReply reply);
  void operator()(const Value& value);
  void operator()(const FlutterError& error);
  void operator()(FlutterMethodNotImplementedMarker marker);
  void operator()(bool boolean) { (*this)(Value(boolean)); }
  void operator()(std::nullptr_t) { (*this)(Value()); }

  bool answered() const { return reply_.answered(); }

 private:
  // True when this is the first answer; a second one goes to the binary reply, which records it.
  bool firstAnswer();

  FlutterBinaryReply reply_;
};
