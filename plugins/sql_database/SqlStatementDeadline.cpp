#include "SqlStatementDeadline.h"

namespace {

constexpr std::chrono::milliseconds kDefaultLimit{5000};
// Virtual machine steps between two looks at the clock: a few microseconds of work.
constexpr int kStepsBetweenChecks = 1000;

std::chrono::milliseconds& currentLimit() {
  static std::chrono::milliseconds limit = kDefaultLimit;
  return limit;
}

}  // namespace

std::chrono::milliseconds SqlStatementDeadline::limit() {
  return currentLimit();
}

void SqlStatementDeadline::setLimitForTesting(std::chrono::milliseconds limit) {
  currentLimit() = limit > std::chrono::milliseconds::zero() ? limit : kDefaultLimit;
}

SqlStatementDeadline::SqlStatementDeadline(sqlite3* connection) : connection_(connection) {
  sqlite3_progress_handler(connection_, kStepsBetweenChecks, &SqlStatementDeadline::isPast, this);
}

SqlStatementDeadline::~SqlStatementDeadline() {
  sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
}

int SqlStatementDeadline::isPast(void* deadline) {
  auto* self = static_cast<SqlStatementDeadline*>(deadline);
  if (!self->armed_) return 0;
  auto now = std::chrono::steady_clock::now();
  // The clock starts at the first look, a few microseconds into the statement: most statements
  // end before it, and so never read the clock at all.
  if (!self->started_) {
    self->expiry_ = now + self->guardedLimit_;
    self->started_ = true;
  }
  return now >= self->expiry_ ? 1 : 0;
}

SqlStatementDeadline::Guard::Guard(SqlStatementDeadline& deadline) : deadline_(deadline) {
  deadline_.guardedLimit_ = limit();
  deadline_.started_ = false;
  deadline_.armed_ = true;
}

SqlStatementDeadline::Guard::~Guard() {
  deadline_.armed_ = false;
}
