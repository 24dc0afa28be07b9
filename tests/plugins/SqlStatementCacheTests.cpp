// Prepared statements kept for reuse: what reuse must not change.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "SqlChannelHarness.h"
#include "SqlStatementCache.h"

namespace {

class MemoryConnection {
 public:
  MemoryConnection() { sqlite3_open(":memory:", &connection_); }
  ~MemoryConnection() { sqlite3_close_v2(connection_); }
  sqlite3* get() const { return connection_; }

 private:
  sqlite3* connection_ = nullptr;
};

sqlite3_stmt* statementOrNull(SqlStatementCache& cache, const std::string& sql) {
  auto outcome = cache.statementFor(sql);
  auto* statement = std::get_if<sqlite3_stmt*>(&outcome);
  return statement ? *statement : nullptr;
}

TEST(SqlStatementCache, ReusesByTextAndMakesRoomByLeastRecentUse) {
  MemoryConnection connection;
  SqlStatementCache cache(connection.get());
  sqlite3_stmt* first = statementOrNull(cache, "SELECT 0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(statementOrNull(cache, "SELECT 0"), first);
  EXPECT_NE(statementOrNull(cache, "SELECT 0 "), first) << "another text is another statement";

  for (std::size_t index = 1; index < SqlStatementCache::kCapacity * 2; ++index) {
    statementOrNull(cache, "SELECT 0");
    ASSERT_NE(statementOrNull(cache, "SELECT " + std::to_string(index)), nullptr);
    EXPECT_LE(cache.size(), SqlStatementCache::kCapacity);
  }
  EXPECT_EQ(statementOrNull(cache, "SELECT 0"), first) << "the statement in use every time stays";

  std::size_t kept = cache.size();
  EXPECT_EQ(statementOrNull(cache, "SELECT 1; SELECT 2"), nullptr);
  EXPECT_EQ(statementOrNull(cache, "SELEC 1"), nullptr);
  EXPECT_EQ(cache.size(), kept) << "refused texts are not kept";
}

TEST(SqlStatementCache, AReusedQuerySeesTheSchemaAsItIsNow) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  sql.execute(id, "CREATE TABLE t(a)");
  sql.execute(id, "INSERT INTO t VALUES (1)");
  const char* all = "SELECT * FROM t";
  EXPECT_EQ(sql.success("query", SqlChannelHarness::statement(id, all)),
            sqlMap({{"columns", Value::Array{"a"}}, {"rows", Value::Array{Value::Array{1}}}}));
  sql.execute(id, "ALTER TABLE t ADD COLUMN b DEFAULT 'new'");
  EXPECT_EQ(sql.success("query", SqlChannelHarness::statement(id, all)),
            sqlMap({{"columns", Value::Array{"a", "b"}},
                    {"rows", Value::Array{Value::Array{1, "new"}}}}));
}

TEST(SqlStatementCache, AStatementFailingHalfwayHoldsNothingAfterwards) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open("halfway.db");
  sql.execute(id, "CREATE TABLE t(x)");
  sql.execute(id, "INSERT INTO t VALUES (1), (2), (3), (4)");
  // The third row overflows: two rows have been read when the statement fails.
  const char* failing =
      "SELECT CASE WHEN x = 3 THEN abs(-9223372036854775807 - 1) ELSE x END FROM t";
  for (int attempt = 0; attempt < 2; ++attempt) {
    FlutterReply reply = sql.call("query", SqlChannelHarness::statement(id, failing));
    auto* error = std::get_if<FlutterError>(&reply);
    ASSERT_NE(error, nullptr) << describeReply(reply);
    EXPECT_EQ(error->message(), "integer overflow") << "attempt " << attempt;
  }
  EXPECT_EQ(sql.rows(id, "SELECT count(*) FROM t"), Value(Value::Array{Value::Array{4}}));
  EXPECT_TRUE(std::holds_alternative<Value>(
      sql.call("execute", SqlChannelHarness::statement(id, "DROP TABLE t"))))
      << "no statement of the connection still reads the table";
}

TEST(SqlStatementCache, ReusedStatementsTakeTheirNewArguments) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  sql.execute(id, "CREATE TABLE t(x)");
  for (Value argument : {Value(1), Value("two"), Value(), Value(Value::Data{3})}) {
    sql.execute(id, "INSERT INTO t VALUES (?)", {argument});
  }
  EXPECT_EQ(sql.rows(id, "SELECT x FROM t WHERE rowid >= ?", {3}),
            Value(Value::Array{Value::Array{Value()}, Value::Array{Value(Value::Data{3})}}));
  EXPECT_EQ(sql.rows(id, "SELECT x FROM t WHERE rowid >= ?", {2}).asArray()->size(), 3u);
}

}  // namespace
