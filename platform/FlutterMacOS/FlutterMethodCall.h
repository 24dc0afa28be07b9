#pragma once

#include <string>

#include "Value.h"

// One incoming or outgoing method call: a method name and its arguments (null for none).
class FlutterMethodCall {
 public:
  static FlutterMethodCall methodCallWithMethodName(std::string method, Value arguments = {}) {
    return FlutterMethodCall(std::move(method), std::move(arguments));
  }
  FlutterMethodCall(std::string method, Value arguments)
      : method_(std::move(method)), arguments_(std::move(arguments)) {}

  const std::string& method() const { return method_; }
  const Value& arguments() const { return arguments_; }

  bool operator==(const FlutterMethodCall&) const = default;

 private:
  std::string method_;
  Value arguments_;
};
