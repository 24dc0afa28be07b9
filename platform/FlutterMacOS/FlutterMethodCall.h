#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "Value.h"

// One incoming or outgoing method call: a method name and its arguments (null for none).
class FlutterMethodCall {
 public:
  static FlutterMethodCall methodCallWithMethodName(std::string method, Value arguments = {}) {
    return FlutterMethodCall(std::move(method), std::move(arguments));
  }
  // `method` is anything a std::string is made from (a string, a view, a literal), so that the
  // name is copied at most once.
  template <typename Method,
            std::enable_if_t<std::is_constructible_v<std::string, Method&&>, int> = 0>
  FlutterMethodCall(Method&& method, Value arguments)
      : method_(std::forward<Method>(method)), arguments_(std::move(arguments)) {}
  // A call with null arguments.
  template <typename Method,
            std::enable_if_t<std::is_constructible_v<std::string, Method&&>, int> = 0>
  explicit FlutterMethodCall(Method&& method) : method_(std::forward<Method>(method)) {}

  const std::string& method() const { return method_; }
  const Value& arguments() const { return arguments_; }

  bool operator==(const FlutterMethodCall&) const = default;

 private:
  // The codec reads the arguments of a decoded call straight into the call.
  friend class FlutterStandardMethodCodec;

  std::string method_;
  Value arguments_;
};
