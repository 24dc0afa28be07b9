// The "sql_database" channel driven through the console of the built bundle.

#include <gtest/gtest.h>

#include <string>

#include "ConsoleProcess.h"
#include "TemporaryDirectory.h"

namespace {

using JSON = ConsoleProcess::JSON;

// Builds a "sql_database" request. The arguments are moved into it.
JSON call(const std::string& method, JSON arguments) {
  return {{"channel", "sql_database"}, {"method", method}, {"arguments", std::move(arguments)}};
}

// Runs one statement through "execute" and answers its response.
JSON execute(ConsoleProcess& host, std::int64_t id, const std::string& sql,
             JSON arguments = JSON::array()) {
  // Without explicit bind values, the statement runs with an empty argument array.
  return host.request(call("execute", {{"id", id}, {"sql", sql}, {"arguments", arguments}}));
}

// Opens a database by name and returns its integer id. If no integer result comes back, a failed
// expectation is recorded and -1 is returned.
std::int64_t open(ConsoleProcess& host, const std::string& name) {
  JSON response = host.request(call("open", {{"path", name}}));
  EXPECT_TRUE(response.contains("result") && response["result"].is_number_integer())
      << response.dump();
  return response.value("result", JSON(-1)).get<std::int64_t>();
}

TEST(SqlDatabaseProcess, AFileDatabaseSurvivesARestartWithOnlyCommittedWork) {
  TemporaryDirectory home;
  {
    ConsoleProcess host(home.path());
    std::int64_t id = open(host, "journal.db");
    // The savepoint rollback drops the second insert. COMMIT keeps only the 'kept' row, with id 1,
    // and the last BEGIN is rolled back, so nothing else remains.
    for (const char* sql : {"CREATE TABLE entries(id INTEGER PRIMARY KEY, body TEXT, blob BLOB)",
                            "BEGIN", "INSERT INTO entries(body) VALUES ('kept')", "SAVEPOINT draft",
                            "INSERT INTO entries(body) VALUES ('dropped with the savepoint')",
                            "ROLLBACK TO draft", "RELEASE draft", "COMMIT", "BEGIN",
                            "INSERT INTO entries(body) VALUES ('rolled back')", "ROLLBACK"}) {
      EXPECT_TRUE(execute(host, id, sql).contains("result")) << sql;
    }
    // Row 1 is the highest id left, so the new row gets id 2. The text is bound from the argument
    // array and the blob is a literal.
    EXPECT_EQ(execute(host, id, "INSERT INTO entries(body, blob) VALUES (?, x'00ff')",
                      JSON::array({"bound"})),
              JSON::parse(R"({"result": {"changes": 1, "lastInsertRowId": 2}})"));
    // This transaction is still open when the input ends, so its row must not appear after the
    // restart.
    EXPECT_TRUE(execute(host, id, "BEGIN").contains("result"));
    EXPECT_TRUE(
        execute(host, id, "INSERT INTO entries(body) VALUES ('left open')").contains("result"));
    host.closeInput();
    EXPECT_EQ(host.waitForExit(), 0);
  }

  // The same home and the same name reach the same file, now in a new process.
  ConsoleProcess restarted(home.path());
  std::int64_t id = open(restarted, "journal.db");
  JSON response = restarted.request(
      call("query", {{"id", id}, {"sql", "SELECT id, body, blob FROM entries ORDER BY id"}}));
  // Blob columns come back as an object holding the bytes in hex under "$data", and an unset blob
  // comes back as null.
  EXPECT_EQ(response, JSON::parse(R"({"result": {"columns": ["id", "body", "blob"], "rows": [
                [1, "kept", null], [2, "bound", {"$data": "00ff"}]]}})"));
}

TEST(SqlDatabaseProcess, BadInputGetsAClearErrorAndTheConsoleGoesOn) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());
  std::int64_t id = open(host, ":memory:");
  EXPECT_TRUE(execute(host, id, "CREATE TABLE t(x UNIQUE)").contains("result"));
  EXPECT_TRUE(execute(host, id, "INSERT INTO t VALUES (1)").contains("result"));

  // The second 1 breaks the UNIQUE constraint. The code is always "SQLITE_ERROR"; the extended
  // result code 2067 (SQLITE_CONSTRAINT_UNIQUE) is carried in details.
  JSON violation = execute(host, id, "INSERT INTO t VALUES (?)", JSON::array({1}));
  EXPECT_EQ(violation["error"]["code"], "SQLITE_ERROR") << violation.dump();
  EXPECT_EQ(violation["error"]["message"], "UNIQUE constraint failed: t.x");
  EXPECT_EQ(violation["error"]["details"], JSON::parse(R"({"resultCode": 2067})"));

  // The path climbs out with "..", the SQL holds two statements, the id was never opened, and the
  // last call binds a "$data" argument. Each is refused as INVALID_ARGUMENT rather than passed on
  // to SQLite.
  for (const JSON& bad : {call("open", {{"path", "../outside.db"}}),
                          call("execute", {{"id", id}, {"sql", "SELECT 1; SELECT 2"}}),
                          call("execute", {{"id", id + 100}, {"sql", "SELECT 1"}}),
                          call("execute", {{"id", id},
                                           {"sql", "INSERT INTO t VALUES (?)"},
                                           {"arguments", JSON::array({{{"$data", "00"}}})}})}) {
    EXPECT_EQ(host.request(bad)["error"]["code"], "INVALID_ARGUMENT") << bad.dump();
  }
  // The table still holds only the first row, so none of the refused calls wrote anything.
  EXPECT_EQ(host.request(call("query", {{"id", id}, {"sql", "SELECT x FROM t"}})),
            JSON::parse(R"({"result": {"columns": ["x"], "rows": [[1]]}})"));
  EXPECT_EQ(host.request(call("close", {{"id", id}})), JSON::parse(R"({"result": null})"));
}

TEST(SqlDatabaseProcess, HostileStatementsAreAnsweredAndTheHostStaysUsable) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());
  std::int64_t id = open(host, ":memory:");
  auto query = [&](const std::string& sql, JSON arguments = JSON::array()) {
    return host.request(call("query", {{"id", id}, {"sql", sql}, {"arguments", arguments}}));
  };

  // The two-argument form of fts3_tokenizer is refused with an SQLite error.
  JSON install =
      query("SELECT fts3_tokenizer(?, ?)", JSON::array({"evil", {{"$data", "4141414141414141"}}}));
  EXPECT_EQ(install["error"]["code"], "SQLITE_ERROR") << install.dump();
  // A virtual table naming that tokenizer fails too, so no tokenizer was installed.
  JSON use = execute(host, id, "CREATE VIRTUAL TABLE v USING fts3(tokenize=evil)");
  EXPECT_EQ(use["error"]["code"], "SQLITE_ERROR") << use.dump();

  // Runs into the statement time limit as the host has it, with nothing lowered.
  JSON endless = query(
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
  // Result code 9 is SQLITE_INTERRUPT: the host's own time limit stopped the endless recursion.
  EXPECT_EQ(endless["error"]["code"], "SQLITE_ERROR") << endless.dump();
  EXPECT_EQ(endless["error"]["details"], JSON::parse(R"({"resultCode": 9})"));

  // After the interrupt the connection still works. The column is named after the expression text,
  // "1".
  EXPECT_EQ(query("SELECT 1"), JSON::parse(R"({"result": {"columns": ["1"], "rows": [[1]]}})"));
  host.closeInput();
  EXPECT_EQ(host.waitForExit(), 0);
}

}  // namespace
