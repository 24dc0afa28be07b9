#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "FlutterBinaryMessenger.h"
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
// handed to the binary reply given at construction. A second answer is ignored and recorded as a
// contract fault with the messenger given at construction; a call left unanswered when its
// handler returns is recorded by the messenger that delivered it.
class FlutterResult {
 public:
  FlutterResult(FlutterBinaryReply reply, std::weak_ptr<FlutterBinaryMessenger> faultRecorder);
  FlutterResult(FlutterResult&& other) noexcept;
  FlutterResult& operator=(FlutterResult&& other) noexcept;
  FlutterResult(const FlutterResult&) = delete;
  FlutterResult& operator=(const FlutterResult&) = delete;
  ~FlutterResult() = default;

  void operator()(FlutterReply reply);
  void operator()(Value value) { (*this)(FlutterReply(std::move(value))); }
  void operator()(FlutterError error) { (*this)(FlutterReply(std::move(error))); }
  void operator()(FlutterMethodNotImplementedMarker marker) { (*this)(FlutterReply(marker)); }
  void operator()(bool boolean) { (*this)(FlutterReply(Value(boolean))); }
  void operator()(std::nullptr_t) { (*this)(FlutterReply(Value())); }

  bool answered() const { return answered_; }

 private:
  void recordFault(const std::string& fault) const;

  FlutterBinaryReply reply_;
  std::weak_ptr<FlutterBinaryMessenger> faultRecorder_;
  bool active_ = true;  // false once moved from
  bool answered_ = false;
};
