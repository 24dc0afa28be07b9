// Hostile SQL through the "sql_database" channel: code addresses through the tokenizer, schema
// writes, files reached by name, endless statements and huge answers. Each is refused with its own
// answer, the connection stays usable and nothing appears outside the folders the test owns.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SqlChannelHarness.h"

namespace {

namespace fs = std::filesystem;

// Makes `folder` the working folder for the life of the object, so that a relative name SQLite
// resolves on its own would land where the test looks.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~ScopedWorkingDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

const std::string kEndless =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

struct HostileCase {
  const char* name;
  const char* method;
  std::string sql;
  Value::Array arguments;
  // Empty when the statement must succeed.
  std::string code;
  int resultCode;
};

TEST(SqlHostileStatements, EachIsAnsweredAndTheConnectionGoesOn) {
  LoweredSqlLimits limits;
  SqlChannelHarness sql;
  std::string outside = sql.host().folder() / "outside";
  std::string working = sql.host().folder() / "working";
  fs::create_directories(outside);
  fs::create_directories(working);
  ScopedWorkingDirectory workingDirectory(working);
  const Value tokenizerAddress(Value::Data{0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41});

  const std::vector<HostileCase> cases = {
      {"tokenizer lookup handing out an address",
       "query",
       "SELECT fts3_tokenizer('simple')",
       {},
       "SQLITE_ERROR",
       SQLITE_ERROR},
      {"tokenizer install, literal address",
       "query",
       "SELECT fts3_tokenizer('evil', x'4141414141414141')",
       {},
       "SQLITE_ERROR",
       SQLITE_ERROR},
      {"tokenizer install, bound address",
       "query",
       "SELECT fts3_tokenizer(?, ?)",
       {"evil", tokenizerAddress},
       "SQLITE_ERROR",
       SQLITE_ERROR},
      {"tokenizer in another spelling",
       "query",
       "SELECT FTS3_Tokenizer('simple')",
       {},
       "SQLITE_ERROR",
       SQLITE_ERROR},
      {"a table on a tokenizer never installed",
       "execute",
       "CREATE VIRTUAL TABLE v USING fts3(tokenize=evil)",
       {},
       "SQLITE_ERROR",
       SQLITE_ERROR},
      {"a table on a built-in tokenizer",
       "execute",
       "CREATE VIRTUAL TABLE w USING fts3(body, tokenize=simple)",
       {},
       "",
       0},
      {"extension loading",
       "query",
       "SELECT load_extension('/nonexistent/extension')",
       {},
       "SQLITE_ERROR",
       SQLITE_ERROR},
      {"switching schema writes on is ignored", "execute", "PRAGMA writable_schema=ON", {}, "", 0},
      {"a schema write",
       "execute",
       "UPDATE sqlite_master SET sql = 'CREATE TABLE t(y)' WHERE name = 't'",
       {},
       "SQLITE_ERROR",
       SQLITE_ERROR},
      {"attach by absolute path",
       "execute",
       "ATTACH DATABASE '" + outside + "/abs.db' AS y",
       {},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"attach by URI creating the file",
       "execute",
       "ATTACH 'file:" + outside + "/uri.db?mode=rwc' AS y",
       {},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"attach by a name leading up",
       "execute",
       "ATTACH '../up.db' AS y",
       {},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"attach by a plain name, resolved against the working folder",
       "execute",
       "ATTACH 'plain.db' AS y",
       {},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"attach by a bound name",
       "execute",
       "ATTACH ? AS y",
       {outside + "/bound.db"},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"attach by a computed name",
       "execute",
       "ATTACH '" + outside + "/' || 'computed.db' AS y",
       {},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"attach of a memory database", "execute", "ATTACH ':memory:' AS scratch", {}, "", 0},
      {"attach of a private temporary database", "execute", "ATTACH '' AS temporary", {}, "", 0},
      {"vacuum into an absolute path",
       "execute",
       "VACUUM INTO '" + outside + "/copy.db'",
       {},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"vacuum into a bound path",
       "execute",
       "VACUUM INTO ?",
       {outside + "/bound-copy.db"},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"vacuum into a plain name",
       "execute",
       "VACUUM INTO 'copy.db'",
       {},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"vacuum in place", "execute", "VACUUM", {}, "", 0},
      {"a folder for temporary files",
       "execute",
       "PRAGMA temp_store_directory = '" + outside + "'",
       {},
       "SQLITE_ERROR",
       SQLITE_AUTH},
      {"an endless query", "query", kEndless, {}, "SQLITE_ERROR", SQLITE_INTERRUPT},
      {"an endless statement run through execute",
       "execute",
       kEndless,
       {},
       "SQLITE_ERROR",
       SQLITE_INTERRUPT},
      {"an answer of many rows",
       "query",
       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x, "
       "randomblob(100) FROM c",
       {},
       "SQLITE_ERROR",
       SQLITE_TOOBIG},
      {"an answer of one huge value",
       "query",
       "SELECT zeroblob(?)",
       {std::int64_t{2} << 20},
       "SQLITE_ERROR",
       SQLITE_TOOBIG},
  };

  std::int64_t id = sql.open("hostile.db");
  sql.execute(id, "CREATE TABLE t(x)");
  sql.execute(id, "INSERT INTO t VALUES (1)");
  for (const auto& row : cases) {
    FlutterReply reply =
        sql.call(row.method, SqlChannelHarness::statement(id, row.sql, row.arguments));
    if (row.code.empty()) {
      EXPECT_TRUE(std::holds_alternative<Value>(reply)) << row.name << ": " << describeReply(reply);
    } else {
      auto* error = std::get_if<FlutterError>(&reply);
      EXPECT_NE(error, nullptr) << row.name << ": " << describeReply(reply);
      if (error != nullptr) {
        EXPECT_EQ(error->code(), row.code) << row.name;
        EXPECT_EQ(error->details(), sqlMap({{"resultCode", row.resultCode}}))
            << row.name << ": " << describeReply(reply);
      }
    }
    EXPECT_EQ(sql.rows(id, "SELECT x FROM t"), Value(Value::Array{Value::Array{1}}))
        << row.name << ": the connection still answers";
  }

  EXPECT_EQ(sql.rows(id, "SELECT sql FROM sqlite_master WHERE name = 't'"),
            Value(Value::Array{Value::Array{"CREATE TABLE t(x)"}}))
      << "the schema is as it was made";
  EXPECT_EQ(everythingIn(outside), std::vector<fs::path>{}) << "nothing was created outside";
  EXPECT_EQ(everythingIn(working), std::vector<fs::path>{})
      << "nothing was created in the working folder";
  EXPECT_EQ(
      everythingIn(sql.host().dataHome() + "/app.quorvel.desktop/databases"),
      std::vector<fs::path>{sql.host().dataHome() + "/app.quorvel.desktop/databases/hostile.db"})
      << "the databases folder holds only the database opened";
}

struct InterruptionCase {
  const char* name;
  const char* method;
  std::string sql;
  int resultCode;
  // Whether the transaction open before the statement is still open after it.
  bool transactionStaysOpen;
};

TEST(SqlHostileStatements, AValueLargerThanAnyAnswerIsRefusedBeforeSQLiteBuildsIt) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  FlutterReply reply = sql.call(
      "query", SqlChannelHarness::statement(id, "SELECT randomblob(?), randomblob(?)",
                                            {std::int64_t{300} << 20, std::int64_t{300} << 20}));
  auto* error = std::get_if<FlutterError>(&reply);
  ASSERT_NE(error, nullptr) << describeReply(reply);
  EXPECT_EQ(error->code(), "SQLITE_ERROR");
  EXPECT_EQ(error->message(), "string or blob too big")
      << "refused by SQLite's own length limit, not after the row was built";
  FlutterReply next = sql.call("query", SqlChannelHarness::statement(id, "SELECT 1"));
  EXPECT_TRUE(std::holds_alternative<Value>(next)) << describeReply(next);
}

TEST(SqlHostileStatements, AnOpenTransactionIsInAKnownStateAfterAStatementIsStopped) {
  const std::vector<InterruptionCase> cases = {
      {"an endless read", "query", kEndless, SQLITE_INTERRUPT, true},
      {"an endless write", "execute",
       "INSERT INTO t WITH RECURSIVE c(x) AS (SELECT 10 UNION ALL SELECT x + 1 FROM c) "
       "SELECT x FROM c",
       SQLITE_INTERRUPT, false},
      {"an answer past the size limit", "query",
       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT randomblob(1000) "
       "FROM c",
       SQLITE_TOOBIG, true},
  };
  LoweredSqlLimits limits;
  for (const auto& row : cases) {
    SqlChannelHarness sql;
    std::int64_t id = sql.open("transaction.db");
    std::int64_t reader = sql.open("transaction.db");
    sql.execute(id, "CREATE TABLE t(x)");
    sql.execute(id, "BEGIN");
    sql.execute(id, "INSERT INTO t VALUES (1)");
    FlutterReply reply = sql.call(row.method, SqlChannelHarness::statement(id, row.sql));
    auto* error = std::get_if<FlutterError>(&reply);
    ASSERT_NE(error, nullptr) << row.name << ": " << describeReply(reply);
    EXPECT_EQ(error->details(), sqlMap({{"resultCode", row.resultCode}})) << row.name;

    FlutterReply commit = sql.call("execute", SqlChannelHarness::statement(id, "COMMIT"));
    EXPECT_EQ(std::holds_alternative<Value>(commit), row.transactionStaysOpen)
        << row.name << ": " << describeReply(commit);
    Value expected =
        row.transactionStaysOpen ? Value(Value::Array{Value::Array{1}}) : Value(Value::Array{});
    EXPECT_EQ(sql.rows(reader, "SELECT x FROM t"), expected)
        << row.name << ": the work before it is committed with the transaction, or rolled back "
        << "with it, never half";
    EXPECT_EQ(sql.execute(id, "INSERT INTO t VALUES (2)"),
              sqlMap({{"changes", 1}, {"lastInsertRowId", row.transactionStaysOpen ? 2 : 1}}))
        << row.name << ": the connection goes on";
  }
}

}  // namespace
