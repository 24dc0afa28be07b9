#pragma once

// An engine of its own with only the SQL database plug-in registered, inside a host harness that
// supplies the bundle (its identifier) and temporary XDG folders.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FlutterMacOS.h"
#include "HostHarness.h"
#include "SqlAnswerBudget.h"
#include "SqlDatabasePlugin.h"
#include "SqlStatementDeadline.h"

// A map with text keys, in the given order.
inline Value sqlMap(std::initializer_list<std::pair<const char*, Value>> pairs) {
  Value::Dictionary dictionary;
  for (const auto& [key, value] : pairs) dictionary.emplace_back(Value(key), value);
  return Value(std::move(dictionary));
}

// Every file and folder below `folder`, to show that nothing appeared where it must not.
inline std::vector<std::filesystem::path> everythingIn(const std::string& folder) {
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    entries.push_back(entry.path());
  }
  return entries;
}

// Lowers the statement time limit and the answer size limit for the life of the object, so that
// tests of them stay fast; the defaults come back afterwards.
class LoweredSqlLimits {
 public:
  explicit LoweredSqlLimits(
      std::chrono::milliseconds statementTime = std::chrono::milliseconds(100),
      std::size_t answerBytes = std::size_t{1} << 20) {
    SqlStatementDeadline::setLimitForTesting(statementTime);
    SqlAnswerBudget::setLimitForTesting(answerBytes);
  }
  ~LoweredSqlLimits() {
    SqlStatementDeadline::setLimitForTesting(std::chrono::milliseconds::zero());
    SqlAnswerBudget::setLimitForTesting(0);
  }
  LoweredSqlLimits(const LoweredSqlLimits&) = delete;
  LoweredSqlLimits& operator=(const LoweredSqlLimits&) = delete;
};

class SqlChannelHarness {
 public:
  SqlChannelHarness() { startEngine(); }

  // Replaces the engine with a new one; the old engine and its plug-in go.
  void startEngine() {
    engine_ = std::make_shared<FlutterEngine>();
    SqlDatabasePlugin::registerWithRegistrar(engine_->registrarForPlugin("SqlDatabasePlugin"));
  }
  void stopEngine() { engine_.reset(); }

  FlutterReply call(const std::string& method, const Value& arguments) {
    auto reply = engine_->binaryMessenger()->deliverFromInterfaceLayer(
        "sql_database",
        FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments)));
    if (reply.empty()) return FlutterMethodNotImplemented;
    auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
    if (!envelope) return FlutterError::errorWithCode("TEST_UNDECODABLE_REPLY", envelope.error);
    if (auto* value = std::get_if<Value>(&*envelope.value)) return std::move(*value);
    return std::get<FlutterError>(*envelope.value);
  }

  // The value of a call that must succeed; null (and a test failure) otherwise.
  Value success(const std::string& method, const Value& arguments) {
    FlutterReply reply = call(method, arguments);
    if (auto* value = std::get_if<Value>(&reply)) return std::move(*value);
    ADD_FAILURE() << method << " failed: " << describeReply(reply);
    return Value();
  }

  // The error code of a call that must fail; "" (and a test failure) otherwise.
  std::string errorCode(const std::string& method, const Value& arguments) {
    FlutterReply reply = call(method, arguments);
    if (auto* error = std::get_if<FlutterError>(&reply)) return error->code();
    ADD_FAILURE() << method << " did not fail: " << describeReply(reply);
    return "";
  }

  std::int64_t open(const std::string& name) {
    Value id = success("open", sqlMap({{"path", name}}));
    return id.asInteger() ? *id.asInteger() : -1;
  }

  Value execute(std::int64_t id, const std::string& sql, Value::Array arguments = {}) {
    return success("execute", statement(id, sql, std::move(arguments)));
  }
  // The rows a query answers.
  Value rows(std::int64_t id, const std::string& sql, Value::Array arguments = {}) {
    Value answer = success("query", statement(id, sql, std::move(arguments)));
    const Value* rows = answer.objectForKey("rows");
    return rows ? *rows : Value();
  }

  static Value statement(std::int64_t id, const std::string& sql, Value::Array arguments = {}) {
    return sqlMap({{"id", id}, {"sql", sql}, {"arguments", Value(std::move(arguments))}});
  }

  HostHarness& host() { return host_; }
  std::shared_ptr<FlutterEngine> engine() const { return engine_; }

 private:
  HostHarness host_;
  std::shared_ptr<FlutterEngine> engine_;
};
