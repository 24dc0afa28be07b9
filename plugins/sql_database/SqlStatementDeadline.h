#pragma once

#include <sqlite3.h>

#include <chrono>

// Interrupts a statement on one connection once it has run longer than the time limit, so that an
// endless statement cannot hold the main thread. The statement then fails with SQLITE_INTERRUPT
// ("interrupted"); what SQLite undoes then is its own rule: an interrupted statement that writes
// rolls back the open transaction, an interrupted read leaves it open.
//
// The deadline counts only while a `Guard` is alive: install one around the steps of each
// statement. Main thread only; the connection must outlive this object, which must not move while
// the connection runs (SQLite holds its address).
class SqlStatementDeadline {
 public:
  // How long a statement may run: 5 seconds unless a test set it lower.
  static std::chrono::milliseconds limit();
  // Test seam: the limit for statements guarded from now on; zero or less goes back to 5 seconds.
  static void setLimitForTesting(std::chrono::milliseconds limit);

  // Installs the progress handler on `connection`.
  explicit SqlStatementDeadline(sqlite3* connection);
  ~SqlStatementDeadline();
  SqlStatementDeadline(const SqlStatementDeadline&) = delete;
  SqlStatementDeadline& operator=(const SqlStatementDeadline&) = delete;

  // Starts the clock for one statement on construction and stops it when it goes. Guards do not
  // nest: the innermost one decides.
  class Guard {
   public:
    explicit Guard(SqlStatementDeadline& deadline);
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    SqlStatementDeadline& deadline_;
  };

 private:
  static int isPast(void* deadline);

  sqlite3* connection_;
  bool armed_ = false;
  bool started_ = false;
  std::chrono::milliseconds guardedLimit_{0};
  std::chrono::steady_clock::time_point expiry_;
};
