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
// once. The answer is encoded with the standard method codec and handed to the binary reply
// given at construction. A second answer is ignored, and both it and a callback dropped without
// an answer are recorded as contract faults with the messenger given at construction.
class FlutterResult {
 public:
  FlutterResult(FlutterBinaryReply reply, std::weak_ptr<FlutterBinaryMessenger> faultRecorder);
  FlutterResult(FlutterResult&& other) noexcept;
  FlutterResult& operator=(FlutterResult&& other) noexcept;
  FlutterResult(const FlutterResult&) = delete;
  FlutterResult& operator=(const FlutterResult&) = delete;
  ~FlutterResult();

  void operator()(FlutterReply reply);
  void operator()(Value value) { (*this)(FlutterReply(std::move(value))); }
  void operator()(FlutterError error) { (*this)(FlutterReply(std::move(error))); }
  void operator()(FlutterMethodNotImplementedMarker marker) { (*this)(FlutterReply(marker)); }
  void operator()(bool boolean) { (*this)(FlutterReply(Value(boolean))); }
  void operator()(std::nullptr_t) { (*this)(FlutterReply(Value())); }

  bool answered() const { return answered_; }

 private:
  void recordFault(const std::string& fault) const;
  void abandon();

  FlutterBinaryReply reply_;
  std::weak_ptr<FlutterBinaryMessenger> faultRecorder_;
  bool active_ = true;  // false once moved from
  bool answered_ = false;
};
