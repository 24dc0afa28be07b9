#pragma once

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "FlutterStandardWriter.h"
#include "SqlErrors.h"
#include "SqlStatementCache.h"
#include "SqlStatementCall.h"
#include "SqlStatementDeadline.h"

// One open SQLite connection with its cache of prepared statements. Main thread only.
//
// Every statement runs to its end (or its failure) within the call that runs it and is reset
// afterwards, so between calls the connection holds no statement in progress. What a failed
// statement leaves behind is what SQLite itself keeps: a failed statement is undone, an open
// transaction stays open, except that a statement that writes and is interrupted rolls the whole
// transaction back.
class SqlDatabase {
 public:
  // How long a statement waits for a lock another connection holds before it fails with
  // SQLITE_BUSY. Short, because the caller runs on the main thread.
  static constexpr int kBusyTimeoutMilliseconds = 1000;

  // Opens the database at `location` (a file path, or ":memory:") for reading and writing,
  // creating the file when missing, set up for untrusted SQL (SqlConnectionSafety.h). Fails with
  // SQLITE_ERROR when SQLite cannot open it or the connection cannot be set up; nothing stays open
  // then.
  static SqlOutcome<std::unique_ptr<SqlDatabase>> open(const std::string& location);

  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;
  // Finalizes the cached statements and closes the connection, rolling back a transaction left
  // open.
  ~SqlDatabase() = default;

  // Runs the one statement in `sql` with `arguments` bound by position, their text and data where
  // they lie in their message, stepping through any rows it yields, and writes the answer to
  // `answer`: {"changes": rows this statement inserted, updated or deleted (0 for a statement of
  // another kind), "lastInsertRowId": the connection's most recent insert row id}. Answers nothing
  // on success. Fails with INVALID_ARGUMENT for SQL text that is not exactly one statement, an
  // argument count that differs from the statement's parameter count, or an argument SQLite cannot
  // bind; with SQLITE_ERROR when SQLite fails, a statement the connection's setup refuses
  // (SQLITE_AUTH), and a statement that runs past SqlStatementDeadline's limit (SQLITE_INTERRUPT).
  // On failure, what was written to `answer` is to be dropped.
  std::optional<FlutterError> execute(std::string_view sql,
                                      std::span<const FlutterStandardItem> arguments,
                                      FlutterStandardWriter& answer);

  // Runs the one statement in `sql` like `execute` and writes {"columns": [names], "rows":
  // [[values], ...]} to `answer`, each row as SQLite steps to it. Fails as `execute` does, and with
  // SqlAnswerBudget's error once the answer grows past its limit (the statement stops there); what
  // was written before a failure is to be dropped.
  std::optional<FlutterError> query(std::string_view sql,
                                    std::span<const FlutterStandardItem> arguments,
                                    FlutterStandardWriter& answer);

 private:
  struct Closer {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
  };

  explicit SqlDatabase(sqlite3* connection);

  // The cached statement for `sql` with `arguments` bound, ready to step.
  SqlOutcome<sqlite3_stmt*> boundStatement(std::string_view sql,
                                           std::span<const FlutterStandardItem> arguments);

  // Declared before the cache, so that the statements are finalized before the connection closes.
  std::unique_ptr<sqlite3, Closer> connection_;
  SqlStatementDeadline deadline_;
  SqlStatementCache statements_;
};
