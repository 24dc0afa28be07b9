// The "sql_database" channel: values, statements, transactions, errors and the databases' lives.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "SqlChannelHarness.h"

namespace {

// What is bound and what comes back differ only for booleans, which come back as the integers 1
// and 0.
struct RoundTripCase {
  const char* name;
  Value bound;
  Value readBack;
};

// One table and connection serve every case in turn.
TEST(SqlDatabaseValues, EachKindIsStoredAndReadBackAsItself) {
  const std::vector<RoundTripCase> cases = {
      {"zero", Value(0), Value(0)},
      {"largest 64-bit integer", Value(std::numeric_limits<std::int64_t>::max()),
       Value(std::numeric_limits<std::int64_t>::max())},
      {"smallest 64-bit integer", Value(std::numeric_limits<std::int64_t>::min()),
       Value(std::numeric_limits<std::int64_t>::min())},
      {"floating point", Value(3.25), Value(3.25)},
      {"floating point with a whole value", Value(2.0), Value(2.0)},
      {"infinity", Value(std::numeric_limits<double>::infinity()),
       Value(std::numeric_limits<double>::infinity())},
      {"text", Value("h\xC3\xA9llo \xE2\x9C\x93"), Value("h\xC3\xA9llo \xE2\x9C\x93")},
      {"empty text", Value(""), Value("")},
      {"text with a zero byte", Value(std::string("a\0b", 3)), Value(std::string("a\0b", 3))},
      {"text that reads like SQL", Value("'); DROP TABLE v; --"), Value("'); DROP TABLE v; --")},
      {"null", Value(), Value()},
      {"data", Value(Value::Data{0, 1, 255}), Value(Value::Data{0, 1, 255})},
      {"empty data", Value(Value::Data{}), Value(Value::Data{})},
      {"true", Value(true), Value(1)},
      {"false", Value(false), Value(0)},
  };
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  // A column without a declared type keeps every value as it was bound.
  sql.execute(id, "CREATE TABLE v(x)");
  // Emptying the table first leaves exactly one row, so the expected answer is always a single row
  // with a single column.
  for (const auto& row : cases) {
    sql.execute(id, "DELETE FROM v");
    sql.execute(id, "INSERT INTO v VALUES (?)", {row.bound});
    EXPECT_EQ(sql.rows(id, "SELECT x FROM v"), Value(Value::Array{Value::Array{row.readBack}}))
        << row.name;
    // Selecting the bound parameter straight back checks the binding and reading of a value
    // without a table column's storage in between.
    EXPECT_EQ(sql.rows(id, "SELECT ?", {row.bound}),
              Value(Value::Array{Value::Array{row.readBack}}))
        << row.name << ", bound and selected directly";
  }
}

// A blob cast to text is typed "text" by SQLite, as the second column shows, but its bytes are not
// UTF-8, so the answer carries them as data instead of as text.
TEST(SqlDatabaseValues, TextThatIsNotUTF8ComesBackAsItsBytes) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  Value rows = sql.rows(id, "SELECT CAST(x'61ff62' AS TEXT), typeof(CAST(x'61ff62' AS TEXT))");
  EXPECT_EQ(rows, Value(Value::Array{Value::Array{Value(Value::Data{0x61, 0xff, 0x62}), "text"}}));
}

// The column names are the result names, the alias "label" included, and rows come in the order
// the query gives them, not the order they were inserted.
TEST(SqlDatabaseValues, QueryAnswersColumnsAndRowsInOrder) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  sql.execute(id, "CREATE TABLE t(a INTEGER, b TEXT)");
  sql.execute(id, "INSERT INTO t VALUES (?, ?), (?, ?)", {2, "two", 1, "one"});
  EXPECT_EQ(sql.success("query",
                        SqlChannelHarness::statement(id, "SELECT a, b AS label FROM t ORDER BY a")),
            sqlMap({{"columns", Value::Array{"a", "label"}},
                    {"rows", Value::Array{Value::Array{1, "one"}, Value::Array{2, "two"}}}}));
  // A query with no rows still answers its column names, with an empty row list.
  EXPECT_EQ(sql.success("query", SqlChannelHarness::statement(id, "SELECT a FROM t WHERE a > 5")),
            sqlMap({{"columns", Value::Array{"a"}}, {"rows", Value::Array{}}}));
}

// changes counts rows of this statement only, while lastInsertRowId belongs to the connection and
// stays until another insert.
TEST(SqlDatabaseStatements, ExecuteCountsOnlyTheChangesOfItsOwnStatement) {
  struct Step {
    const char* sql;
    std::int64_t changes;
    std::int64_t lastInsertRowId;
  };
  // After the three-row insert the id is 3; the update changes 2 rows but keeps 3; CREATE, SELECT
  // and a DELETE that matches nothing report 0 changes, not the earlier 2; the insert into u
  // resets the id to 1.
  const std::vector<Step> steps = {
      {"CREATE TABLE t(x)", 0, 0},
      {"INSERT INTO t VALUES (1), (2), (3)", 3, 3},
      {"UPDATE t SET x = x + 10 WHERE x < 3", 2, 3},
      {"CREATE TABLE u(y)", 0, 3},
      {"SELECT * FROM t", 0, 3},
      {"DELETE FROM t WHERE x > 100", 0, 3},
      {"INSERT INTO u VALUES (7)", 1, 1},
  };
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  for (const auto& step : steps) {
    EXPECT_EQ(sql.execute(id, step.sql),
              sqlMap({{"changes", step.changes}, {"lastInsertRowId", step.lastInsertRowId}}))
        << step.sql;
  }
}

struct SingleStatementCase {
  const char* name;
  std::string sql;
  bool accepted;
};

// The whole SQL text must be a single statement; if it holds a second one, or none, nothing of it
// runs.
TEST(SqlDatabaseStatements, EachCallRunsExactlyOneStatement) {
  const std::vector<SingleStatementCase> cases = {
      {"two statements", "INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)", false},
      {"a second statement after a comment", "INSERT INTO t VALUES (1) -- one\n; DROP TABLE t",
       false},
      {"a second statement after empty ones", "INSERT INTO t VALUES (1);;; DELETE FROM t;", false},
      {"a second statement that does not parse", "INSERT INTO t VALUES (1); nonsense", false},
      {"a second statement after a zero byte", std::string("INSERT INTO t VALUES (1)\0; x", 28),
       false},
      {"no statement", "", false},
      {"only a comment", "  -- nothing here\n /* nor here */ ;", false},
      {"a trailing separator and whitespace", "INSERT INTO t VALUES (1);\n\t ", true},
      {"trailing comments", "INSERT INTO t VALUES (1); -- done\n/* really */ ;", true},
      {"a comment left open", "INSERT INTO t VALUES (1) /* open", true},
  };
  // A fresh harness per case, so table t starts empty each time.
  for (const auto& row : cases) {
    SqlChannelHarness sql;
    std::int64_t id = sql.open(":memory:");
    sql.execute(id, "CREATE TABLE t(x)");
    // Both methods go through the same check; query also runs an insert when it is accepted.
    for (const char* method : {"execute", "query"}) {
      FlutterReply reply = sql.call(method, SqlChannelHarness::statement(id, row.sql));
      if (row.accepted) {
        EXPECT_TRUE(std::holds_alternative<Value>(reply))
            << row.name << " / " << method << ": " << describeReply(reply);
      } else {
        auto* error = std::get_if<FlutterError>(&reply);
        ASSERT_NE(error, nullptr) << row.name << " / " << method << ": " << describeReply(reply);
        EXPECT_EQ(error->code(), "INVALID_ARGUMENT") << row.name << " / " << method;
      }
    }
    // An accepted insert has run twice, once per method, leaving two rows of 1; a refused one left
    // no row, so the refusal comes before anything runs.
    Value expected = row.accepted ? Value(Value::Array{Value::Array{1}, Value::Array{1}})
                                  : Value(Value::Array{});
    EXPECT_EQ(sql.rows(id, "SELECT x FROM t"), expected) << row.name << ": nothing of it ran";
  }
}

struct ShapeCase {
  const char* name;
  const char* method;
  Value arguments;
};

// Every malformed call is refused with INVALID_ARGUMENT and the same plug-in goes on answering
// well-formed calls.
TEST(SqlDatabaseArguments, UnusableShapesAreRefusedBeforeAnythingRuns) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  sql.execute(id, "CREATE TABLE t(a, b)");
  const char* insert = "INSERT INTO t VALUES (?, ?)";
  auto withArguments = [&](Value arguments) {
    return sqlMap({{"id", id}, {"sql", insert}, {"arguments", std::move(arguments)}});
  };
  // An id given as a floating-point number is refused even when its value equals an open id, and a
  // statement with parameters may not leave its arguments out.
  const std::vector<ShapeCase> cases = {
      {"no arguments at all", "execute", Value()},
      {"arguments that are a list", "execute", Value(Value::Array{id, insert})},
      {"no id", "execute", sqlMap({{"sql", insert}, {"arguments", Value::Array{1, 2}}})},
      {"an id that is text", "query", sqlMap({{"id", "1"}, {"sql", "SELECT 1"}})},
      {"an id that is floating point", "query", sqlMap({{"id", double(id)}, {"sql", "SELECT 1"}})},
      {"an unknown id", "query", sqlMap({{"id", id + 1000}, {"sql", "SELECT 1"}})},
      {"no sql", "execute", sqlMap({{"id", id}, {"arguments", Value::Array{1, 2}}})},
      {"sql that is not text", "query", sqlMap({{"id", id}, {"sql", 42}})},
      {"statement arguments that are a map", "execute", withArguments(sqlMap({{"a", 1}}))},
      {"statement arguments that are text", "execute", withArguments("1, 2")},
      {"an argument that is a map", "execute", withArguments(Value::Array{1, sqlMap({{"a", 1}})})},
      {"an argument that is a list", "execute", withArguments(Value::Array{Value::Array{1}, 2})},
      {"an argument that is a typed list", "execute",
       withArguments(Value::Array{1, Value(Value::Int32List{1, 2})})},
      {"too few arguments", "execute", withArguments(Value::Array{1})},
      {"too many arguments", "execute", withArguments(Value::Array{1, 2, 3})},
      {"arguments left out for a statement with parameters", "execute",
       sqlMap({{"id", id}, {"sql", insert}})},
      {"open without a path", "open", sqlMap({})},
      {"open with a path that is not text", "open", sqlMap({{"path", 7}})},
      {"open with arguments that are not a map", "open", Value(":memory:")},
      {"close without an id", "close", sqlMap({})},
      {"close with an unknown id", "close", sqlMap({{"id", id + 1000}})},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(sql.errorCode(row.method, row.arguments), "INVALID_ARGUMENT") << row.name;
  }
  EXPECT_EQ(sql.rows(id, "SELECT * FROM t"), Value(Value::Array{})) << "nothing was inserted";
  // The row id of 1 also shows that no refused insert took a row id.
  EXPECT_EQ(sql.execute(id, insert, {1, 2}), sqlMap({{"changes", 1}, {"lastInsertRowId", 1}}))
      << "the plug-in keeps serving";
}

// For a statement without parameters the arguments may be left out or be null.
TEST(SqlDatabaseArguments, StatementsWithoutParametersMayLeaveArgumentsOut) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  EXPECT_EQ(sql.success("query", sqlMap({{"id", id}, {"sql", "SELECT 1"}}))
                .objectForKey("rows")
                ->asArray()
                ->size(),
            1u);
  EXPECT_TRUE(std::holds_alternative<Value>(sql.call(
      "execute", sqlMap({{"id", id}, {"sql", "CREATE TABLE t(x)"}, {"arguments", Value()}}))));
}

TEST(SqlDatabaseArguments, UnknownMethodsAreNotImplemented) {
  SqlChannelHarness sql;
  EXPECT_TRUE(std::holds_alternative<FlutterMethodNotImplementedMarker>(
      sql.call("executeBatch", sqlMap({}))));
}

struct TransactionCase {
  const char* name;
  // Statements run in order; a statement starting with "!" must fail.
  std::vector<std::string> statements;
  Value::Array committedRows;
};

// A second connection to the same file sees only what the writer committed.
TEST(SqlDatabaseTransactions, CommitRollbackAndSavepointsAreHonoured) {
  const std::vector<TransactionCase> cases = {
      {"committed", {"BEGIN", "INSERT INTO t VALUES (1)", "COMMIT"}, {Value::Array{1}}},
      {"rolled back", {"BEGIN", "INSERT INTO t VALUES (1)", "ROLLBACK"}, {}},
      {"savepoint rolled back inside a transaction",
       {"BEGIN", "INSERT INTO t VALUES (1)", "SAVEPOINT s", "INSERT INTO t VALUES (2)",
        "ROLLBACK TO s", "RELEASE s", "INSERT INTO t VALUES (3)", "COMMIT"},
       {Value::Array{1}, Value::Array{3}}},
      {"savepoint released inside a transaction",
       {"BEGIN", "INSERT INTO t VALUES (1)", "SAVEPOINT s", "INSERT INTO t VALUES (2)", "RELEASE s",
        "COMMIT"},
       {Value::Array{1}, Value::Array{2}}},
      {"savepoints without a transaction, the outer one rolled back",
       {"SAVEPOINT outer", "INSERT INTO t VALUES (1)", "SAVEPOINT inner",
        "INSERT INTO t VALUES (2)", "ROLLBACK TO outer", "INSERT INTO t VALUES (3)",
        "RELEASE outer"},
       {Value::Array{3}}},
      {"a failed statement keeps the transaction and the work before it",
       {"BEGIN", "INSERT INTO t VALUES (1)", "!INSERT INTO t VALUES (1)",
        "INSERT INTO t VALUES (2)", "COMMIT"},
       {Value::Array{1}, Value::Array{2}}},
      {"a transaction left open is not committed", {"BEGIN", "INSERT INTO t VALUES (1)"}, {}},
  };
  for (const auto& row : cases) {
    SqlChannelHarness sql;
    // Each case builds a new harness, so the CREATE TABLE below must not meet a table from an
    // earlier case.
    std::int64_t writer = sql.open("transactions.db");
    std::int64_t reader = sql.open("transactions.db");
    sql.execute(writer, "CREATE TABLE t(x INTEGER PRIMARY KEY)");
    for (const auto& statement : row.statements) {
      // The "!" is only a marker; the statement without it is what runs, and it must fail with
      // SQLITE_ERROR.
      if (statement.front() == '!') {
        EXPECT_EQ(
            sql.errorCode("execute", SqlChannelHarness::statement(writer, statement.substr(1))),
            "SQLITE_ERROR")
            << row.name << ": " << statement;
      } else {
        EXPECT_TRUE(std::holds_alternative<Value>(
            sql.call("execute", SqlChannelHarness::statement(writer, statement))))
            << row.name << ": " << statement;
      }
    }
    // In the failed-statement case the duplicate key fails but the open transaction and the insert
    // before it survive; the case left open shows no row.
    EXPECT_EQ(sql.rows(reader, "SELECT x FROM t ORDER BY x"), Value(row.committedRows))
        << row.name << ", seen from another connection";
  }
}

struct FailureCase {
  const char* name;
  std::string sql;
  Value::Array arguments;
  std::string message;
  int resultCode;
};

// Each failure is checked with both methods; details carry SQLite's extended result code, not only
// its primary one.
TEST(SqlDatabaseErrors, SQLiteFailuresCarryItsMessageAndExtendedCode) {
  const std::vector<FailureCase> cases = {
      {"unique constraint",
       "INSERT INTO t VALUES (?, ?)",
       {2, "a"},
       "UNIQUE constraint failed: t.name",
       SQLITE_CONSTRAINT_UNIQUE},
      {"primary key constraint",
       "INSERT INTO t VALUES (?, ?)",
       {1, "b"},
       "UNIQUE constraint failed: t.id",
       SQLITE_CONSTRAINT_PRIMARYKEY},
      {"not-null constraint",
       "INSERT INTO t VALUES (?, ?)",
       {3, Value()},
       "NOT NULL constraint failed: t.name",
       SQLITE_CONSTRAINT_NOTNULL},
      {"a multi-row insert failing at its last row",
       "INSERT INTO t VALUES (5, 'e'), (6, 'a')",
       {},
       "UNIQUE constraint failed: t.name",
       SQLITE_CONSTRAINT_UNIQUE},
      {"syntax error", "SELEC 1", {}, "near \"SELEC\": syntax error", SQLITE_ERROR},
      {"missing table", "SELECT * FROM nowhere", {}, "no such table: nowhere", SQLITE_ERROR},
      {"commit without a transaction",
       "COMMIT",
       {},
       "cannot commit - no transaction is active",
       SQLITE_ERROR},
  };
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  // Row (1, 'a') gives each constraint case a clash: id 1, name 'a', or a null name.
  sql.execute(id, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)");
  sql.execute(id, "INSERT INTO t VALUES (1, 'a')");
  for (const auto& row : cases) {
    for (const char* method : {"execute", "query"}) {
      FlutterReply reply =
          sql.call(method, SqlChannelHarness::statement(id, row.sql, row.arguments));
      auto* error = std::get_if<FlutterError>(&reply);
      ASSERT_NE(error, nullptr) << row.name << " / " << method << ": " << describeReply(reply);
      EXPECT_EQ(error->code(), "SQLITE_ERROR") << row.name << " / " << method;
      EXPECT_EQ(error->message(), row.message) << row.name << " / " << method;
      EXPECT_EQ(error->details(), sqlMap({{"resultCode", row.resultCode}}))
          << row.name << " / " << method;
    }
  }
  // The multi-row insert fails at its second row, and its first row, (5, 'e'), is not kept: the
  // failed statement is undone as a whole.
  EXPECT_EQ(sql.rows(id, "SELECT * FROM t"), Value(Value::Array{Value::Array{1, "a"}}))
      << "no failed statement left a row behind";
}

// While one connection holds an exclusive transaction, a write from the other fails at once with
// SQLITE_BUSY instead of waiting.
TEST(SqlDatabaseErrors, ALockHeldByAnotherConnectionIsReportedAsBusy) {
  SqlChannelHarness sql;
  std::int64_t holder = sql.open("shared.db");
  std::int64_t waiter = sql.open("shared.db");
  sql.execute(holder, "CREATE TABLE t(x)");
  sql.execute(holder, "BEGIN EXCLUSIVE");
  FlutterReply reply =
      sql.call("execute", SqlChannelHarness::statement(waiter, "INSERT INTO t VALUES (1)"));
  auto* error = std::get_if<FlutterError>(&reply);
  ASSERT_NE(error, nullptr) << describeReply(reply);
  EXPECT_EQ(error->code(), "SQLITE_ERROR");
  EXPECT_EQ(error->message(), "database is locked");
  EXPECT_EQ(error->details(), sqlMap({{"resultCode", SQLITE_BUSY}}));

  sql.execute(holder, "COMMIT");
  // Row id 1 shows the failed attempt inserted nothing.
  EXPECT_EQ(sql.execute(waiter, "INSERT INTO t VALUES (1)"),
            sqlMap({{"changes", 1}, {"lastInsertRowId", 1}}))
      << "the same statement runs once the lock is gone";
}

// Two in-memory databases are separate: a table made in the first is unknown to the second, and
// the first lists only its own table.
TEST(SqlDatabaseLifetime, SeveralDatabasesAreOpenAtOnceEachWithItsOwnId) {
  SqlChannelHarness sql;
  std::int64_t first = sql.open(":memory:");
  std::int64_t second = sql.open(":memory:");
  std::int64_t file = sql.open("several.db");
  EXPECT_NE(first, second);
  EXPECT_NE(second, file);
  sql.execute(first, "CREATE TABLE only_in_first(x)");
  EXPECT_EQ(
      sql.errorCode("query", SqlChannelHarness::statement(second, "SELECT * FROM only_in_first")),
      "SQLITE_ERROR");
  sql.execute(file, "CREATE TABLE t(x)");
  EXPECT_EQ(sql.rows(first, "SELECT name FROM sqlite_master"),
            Value(Value::Array{Value::Array{"only_in_first"}}));
}

// Ids only grow and are never reused, not even after a close or by a new plug-in on a new engine,
// so a stale id always fails.
TEST(SqlDatabaseLifetime, AClosedIdIsGoneForGoodAcrossEngines) {
  SqlChannelHarness sql;
  std::int64_t closed = sql.open(":memory:");
  EXPECT_EQ(sql.success("close", sqlMap({{"id", closed}})), Value());
  EXPECT_EQ(sql.errorCode("query", SqlChannelHarness::statement(closed, "SELECT 1")),
            "INVALID_ARGUMENT");
  EXPECT_EQ(sql.errorCode("close", sqlMap({{"id", closed}})), "INVALID_ARGUMENT")
      << "closing twice";
  std::int64_t next = sql.open(":memory:");
  EXPECT_GT(next, closed);

  sql.startEngine();
  std::int64_t onNewEngine = sql.open(":memory:");
  EXPECT_GT(onNewEngine, next) << "a new plug-in does not start counting again";
  EXPECT_EQ(sql.errorCode("query", SqlChannelHarness::statement(next, "SELECT 1")),
            "INVALID_ARGUMENT")
      << "an id of the old engine names nothing on the new one";
}

// A connection of the test's own that fails at once, instead of waiting, when a lock is held.
class DirectConnection {
 public:
  explicit DirectConnection(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &connection_, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~DirectConnection() { sqlite3_close_v2(connection_); }
  int run(const char* sql) { return sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr); }
  // The number of rows in table, or -1 when the count query gives no row.
  std::int64_t count(const char* table) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection_, (std::string("SELECT count(*) FROM ") + table).c_str(), -1,
                       &statement, nullptr);
    std::int64_t rows =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* connection_ = nullptr;
};

// Destroying the engine closes every database the plug-in holds, which ends its open transaction
// and frees the lock.
TEST(SqlDatabaseLifetime, EveryDatabaseClosesWhenTheEngineGoes) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open("held.db");
  sql.execute(id, "CREATE TABLE t(x)");
  sql.execute(id, "BEGIN EXCLUSIVE");
  sql.execute(id, "INSERT INTO t VALUES (1)");
  // A second database is open when the engine goes, so more than one is closed.
  sql.open(":memory:");

  // The file opened as held.db lies in a databases folder under the bundle identifier's folder in
  // the harness's data home.
  DirectConnection direct(sql.host().dataHome() + "/app.quorvel.desktop/databases/held.db");
  EXPECT_EQ(direct.run("INSERT INTO t VALUES (2)"), SQLITE_BUSY) << "the plug-in holds the lock";
  sql.stopEngine();
  EXPECT_EQ(direct.run("INSERT INTO t VALUES (2)"), SQLITE_OK) << "closing let the lock go";
  // One row: the 2 inserted after the engine went, while the 1 of the transaction left open is
  // gone.
  EXPECT_EQ(direct.count("t"), 1) << "the transaction left open was rolled back";
}

}  // namespace
