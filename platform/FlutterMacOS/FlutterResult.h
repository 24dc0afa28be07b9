#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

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
// once. A second answer is ignored, and both it and a callback dropped without an answer are
// reported as contract faults to the function given at construction (the engine records them
// for tests to see).
class FlutterResult {
 public:
  using Sink = std::function<void(FlutterReply)>;
  using FaultReporter = std::function<void(const std::string&)>;

  FlutterResult(Sink sink, FaultReporter reportFault);
  FlutterResult(FlutterResult&&) noexcept = default;
  FlutterResult& operator=(FlutterResult&&) noexcept = default;
  FlutterResult(const FlutterResult&) = delete;
  FlutterResult& operator=(const FlutterResult&) = delete;
  ~FlutterResult();

  void operator()(FlutterReply reply);
  void operator()(Value value) { (*this)(FlutterReply(std::move(value))); }
  void operator()(FlutterError error) { (*this)(FlutterReply(std::move(error))); }
  void operator()(FlutterMethodNotImplementedMarker marker) { (*this)(FlutterReply(marker)); }
  void operator()(bool boolean) { (*this)(FlutterReply(Value(boolean))); }
  void operator()(std::nullptr_t) { (*this)(FlutterReply(Value())); }

  bool answered() const { return state_ && state_->answered; }

 private:
  struct State {
    Sink sink;
    FaultReporter reportFault;
    bool answered = false;
  };
  std::unique_ptr<State> state_;
};
