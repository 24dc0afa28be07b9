#include "SqlDatabase.h"

#include "SqlAnswerBudget.h"
#include "SqlConnectionSafety.h"
#include "SqlValueBinding.h"

namespace {

// Resets a statement when a use of it ends, however it ends, so that a kept statement holds no
// lock. Its bindings are left as they are: every use binds every parameter again before the first
// step, so a text or data binding that still points into an earlier call's message is never read.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() { sqlite3_reset(statement_); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

SqlOutcome<std::unique_ptr<SqlDatabase>> SqlDatabase::open(const std::string& location) {
  sqlite3* opened = nullptr;
  // Only the main thread uses the connection, so it goes without SQLite's own lock around each
  // call (multi-thread mode), which would otherwise be taken for every bind, step and column.
  int status =
      sqlite3_open_v2(location.c_str(), &opened,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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

SqlOutcome<sqlite3_stmt*> SqlDatabase::boundStatement(
    std::string_view sql, std::span<const FlutterStandardItem> arguments) {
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

std::optional<FlutterError> SqlDatabase::execute(std::string_view sql,
                                                 std::span<const FlutterStandardItem> arguments,
                                                 FlutterStandardWriter& answer) {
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
  // {"changes": N, "lastInsertRowId": N}, the fixed bytes written whole.
  static constexpr std::uint8_t kChangesKey[] = {0x0d, 0x02, 0x07, 0x07, 'c', 'h',
                                                 'a',  'n',  'g',  'e',  's'};
  static constexpr std::uint8_t kRowIdKey[] = {0x07, 0x0f, 'l', 'a', 's', 't', 'I', 'n', 's',
                                               'e',  'r',  't', 'R', 'o', 'w', 'I', 'd'};
  answer.writeRaw(kChangesKey);
  answer.writeInteger(changes);
  answer.writeRaw(kRowIdKey);
  answer.writeInteger(sqlite3_last_insert_rowid(connection));
  return std::nullopt;
}

std::optional<FlutterError> SqlDatabase::query(std::string_view sql,
                                               std::span<const FlutterStandardItem> arguments,
                                               FlutterStandardWriter& answer) {
  auto bound = boundStatement(sql, arguments);
  if (auto* failure = std::get_if<FlutterError>(&bound)) return std::move(*failure);
  sqlite3_stmt* statement = std::get<sqlite3_stmt*>(bound);
  StatementUse use(statement);
  SqlStatementDeadline::Guard deadline(deadline_);
  // Charged as the answer would cost as a tree of values, so the limit means what it always did.
  SqlAnswerBudget budget;

  // The first step prepares the statement again when the schema changed since it was cached, so
  // the columns are read after it.
  int status = sqlite3_step(statement);
  int columnCount = sqlite3_column_count(statement);
  answer.writeMapHead(2);
  answer.writeText("columns");
  answer.writeListHead(static_cast<std::size_t>(columnCount));
  for (int column = 0; column < columnCount; ++column) {
    const char* name = sqlite3_column_name(statement, column);
    std::string_view text = name != nullptr ? std::string_view(name) : std::string_view();
    if (!budget.charge(sizeof(Value) + text.size())) return budget.exceededError();
    answer.writeText(text);
  }

  answer.writeText("rows");
  std::size_t rows = answer.beginListOfUnknownCount();
  std::size_t rowCount = 0;
  for (; status == SQLITE_ROW; status = sqlite3_step(statement)) {
    if (!budget.charge(sizeof(Value))) return budget.exceededError();
    answer.writeListHead(static_cast<std::size_t>(columnCount));
    for (int column = 0; column < columnCount; ++column) {
      if (!writeColumnValue(answer, statement, column, budget)) return budget.exceededError();
    }
    ++rowCount;
  }
  if (status != SQLITE_DONE) return sqliteFailure(connection_.get());
  answer.endListOfUnknownCount(rows, rowCount);
  return std::nullopt;
}
