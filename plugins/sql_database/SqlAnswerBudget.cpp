/*
 * Keeps the process-wide answer-size limit, which each new budget copies when made, and builds the
 * error a budget reports once it is exceeded.
 */
#include "SqlAnswerBudget.h"

#include <sqlite3.h>

#include <string>

namespace {

constexpr std::size_t kDefaultLimit = SqlAnswerBudget::kDefaultLimitBytes;

// A function-local static, set on first call, then one value shared by the whole process.
std::size_t& currentLimit() {
  static std::size_t limit = kDefaultLimit;
  return limit;
}

}  // namespace

std::size_t SqlAnswerBudget::limit() {
  return currentLimit();
}

void SqlAnswerBudget::setLimitForTesting(std::size_t bytes) {
  currentLimit() = bytes > 0 ? bytes : kDefaultLimit;
}

SqlAnswerBudget::SqlAnswerBudget() : limit_(limit()) {}

FlutterError SqlAnswerBudget::exceededError() const {
  return FlutterError::errorWithCode(
      "SQLITE_ERROR", "The answer is larger than " + std::to_string(limit_) + " bytes",
      Value(Value::Dictionary{{Value("resultCode"), Value(SQLITE_TOOBIG)}}));
}
