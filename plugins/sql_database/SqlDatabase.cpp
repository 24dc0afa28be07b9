#include "SqlDatabase.h"

#include "SqlAnswerBudget.h"
#include "SqlConnectionSafety.h"
#include "SqlValueBinding.h"

namespace {

// Resets a statement and clears its bindings when a use of it ends, however it ends, so that a
// kept statement holds neither a lock nor a reference to the caller's arguments.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

SqlOutcome<std::unique_ptr<SqlDatabase>> SqlDatabase::open(const std::string& location) {
  sqlite3* opened = nullptr;
  int status = sqlite3_open_v2(location.c_str(), &opened,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite hands out a connection even when opening fails; it carries the error and must be closed.
  std::unique_ptr<sqlite3, Closer> connection(opened);
  if (!connection) return sqlOutOfMemory();
  sqlite3_extended_result_codes(connection.get(), 1);
  if (status != SQLITE_OK) return sqliteFailure(connection.get());
  if (auto failure = configureForUntrustedSql(connection.get())) return std::move(*failure);
  sqlite3_busy_timeout(connection.get(), kBusyTimeoutMilliseconds);
  return std::unique_ptr<SqlDatabase>(new SqlDatabase(connection.release()));
}

SqlDatabase::SqlDatabase(sqlite3* connection)
    : connection_(connection), deadline_(connection), statements_(connection) {}

SqlOutcome<sqlite3_stmt*> SqlDatabase::boundStatement(const std::string& sql,
                                                      const Value::Array& arguments) {
  auto prepared = statements_.statementFor(sql);
  if (auto* failure = std::get_if<FlutterError>(&prepared)) return std::move(*failure);
  sqlite3_stmt* statement = std::get<sqlite3_stmt*>(prepared);

  auto expected = static_cast<std::size_t>(sqlite3_bind_parameter_count(statement));
  if (arguments.size() != expected) {
    return sqlInvalidArgument("The statement takes " + std::to_string(expected) +
                              " arguments but " + std::to_string(arguments.size()) + " were given");
  }
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    if (auto failure = bindArgument(statement, static_cast<int>(index + 1), arguments[index])) {
      sqlite3_clear_bindings(statement);
      return std::move(*failure);
    }
  }
  return statement;
}

SqlOutcome<Value> SqlDatabase::execute(const std::string& sql, const Value::Array& arguments) {
  auto bound = boundStatement(sql, arguments);
  if (auto* failure = std::get_if<FlutterError>(&bound)) return std::move(*failure);
  sqlite3_stmt* statement = std::get<sqlite3_stmt*>(bound);
  StatementUse use(statement);

  sqlite3* connection = connection_.get();
  // The connection's change count is left alone by statements that change no rows directly, so it
  // counts for this statement only when the running total moved.
  sqlite3_int64 totalBefore = sqlite3_total_changes64(connection);
  SqlStatementDeadline::Guard deadline(deadline_);
  int status;
  while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  if (status != SQLITE_DONE) return sqliteFailure(connection);
  sqlite3_int64 changes =
      sqlite3_total_changes64(connection) == totalBefore ? 0 : sqlite3_changes64(connection);
  // Built pair by pair: an initializer list copies its elements.
  Value::Dictionary answer;
  answer.reserve(2);
  answer.emplace_back(Value("changes"), Value(static_cast<std::int64_t>(changes)));
  answer.emplace_back(Value("lastInsertRowId"),
                      Value(static_cast<std::int64_t>(sqlite3_last_insert_rowid(connection))));
  return Value(std::move(answer));
}

SqlOutcome<Value> SqlDatabase::query(const std::string& sql, const Value::Array& arguments) {
  auto bound = boundStatement(sql, arguments);
  if (auto* failure = std::get_if<FlutterError>(&bound)) return std::move(*failure);
  sqlite3_stmt* statement = std::get<sqlite3_stmt*>(bound);
  StatementUse use(statement);
  SqlStatementDeadline::Guard deadline(deadline_);
  SqlAnswerBudget budget;

  // The first step prepares the statement again when the schema changed since it was cached, so
  // the columns are read after it.
  int status = sqlite3_step(statement);
  int columnCount = sqlite3_column_count(statement);
  Value::Array columns;
  columns.reserve(static_cast<std::size_t>(columnCount));
  for (int column = 0; column < columnCount; ++column) {
    const char* name = sqlite3_column_name(statement, column);
    std::string text = name != nullptr ? std::string(name) : std::string();
    if (!budget.charge(sizeof(Value) + text.size())) return budget.exceededError();
    columns.emplace_back(std::move(text));
  }

  Value::Array rows;
  for (; status == SQLITE_ROW; status = sqlite3_step(statement)) {
    if (!budget.charge(sizeof(Value))) return budget.exceededError();
    Value::Array row;
    row.reserve(static_cast<std::size_t>(columnCount));
    for (int column = 0; column < columnCount; ++column) {
      // Counted before the value is copied out of SQLite.
      if (!budget.charge(sizeof(Value) + columnValueSize(statement, column))) {
        return budget.exceededError();
      }
      row.push_back(columnValue(statement, column));
    }
    rows.emplace_back(std::move(row));
  }
  if (status != SQLITE_DONE) return sqliteFailure(connection_.get());
  // Built pair by pair, as above: an initializer list would copy every row.
  Value::Dictionary answer;
  answer.reserve(2);
  answer.emplace_back(Value("columns"), Value(std::move(columns)));
  answer.emplace_back(Value("rows"), Value(std::move(rows)));
  return Value(std::move(answer));
}
