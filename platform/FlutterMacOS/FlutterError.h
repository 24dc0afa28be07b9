/*
 * An error answer held as a value: a code, an optional message and details that default to a null
 * Value, compared member by member.
 */
#pragma once

#include <optional>
#include <string>

#include "Value.h"

// An error answer on a method channel: a code, an optional message and details.
class FlutterError {
 public:
  static FlutterError errorWithCode(std::string code, std::optional<std::string> message,
                                    Value details = {}) {
    return FlutterError(std::move(code), std::move(message), std::move(details));
  }
  FlutterError(std::string code, std::optional<std::string> message, Value details)
      : code_(std::move(code)), message_(std::move(message)), details_(std::move(details)) {}

  const std::string& code() const { return code_; }
  const std::optional<std::string>& message() const { return message_; }
  const Value& details() const { return details_; }

  // The defaulted equality compares code, message and details in that order.
  bool operator==(const FlutterError&) const = default;

 private:
  std::string code_;
  std::optional<std::string> message_;
  Value details_;
};
