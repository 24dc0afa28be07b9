// The exact bytes the "sql_database" channel answers: every reply must be what the standard codec
// writes for the expected answer, so that an answer written straight from SQLite's rows stays
// byte for byte the encoding of the answer as a value.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SqlChannelHarness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of the table test: the message bytes sent on the channel and the reply whose standard
// encoding the answer must equal byte for byte.
struct BytesCase {
  const char* name;
  Bytes message;
  FlutterReply expected;
};

Bytes encodedCall(const std::string& method, const Value& arguments) {
  return FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments));
}

// An empty result stands for the not-implemented marker, the only reply that is neither a value
// nor an error, and it matches the empty reply the channel gives for an unknown method.
Bytes expectedBytes(const FlutterReply& reply) {
  if (const auto* value = std::get_if<Value>(&reply)) {
    return FlutterStandardMethodCodec::encodeSuccessEnvelope(*value);
  }
  if (const auto* error = std::get_if<FlutterError>(&reply)) {
    return FlutterStandardMethodCodec::encodeErrorEnvelope(*error);
  }
  return {};
}

FlutterError invalid(const std::string& message) {
  return FlutterError::errorWithCode("INVALID_ARGUMENT", message);
}

FlutterError sqliteError(const std::string& message, int resultCode) {
  return FlutterError::errorWithCode("SQLITE_ERROR", message, sqlMap({{"resultCode", resultCode}}));
}

FlutterError malformed(const std::string& reason) {
  return FlutterError::errorWithCode("MALFORMED_MESSAGE", reason);
}

Value changes(std::int64_t count, std::int64_t lastInsertRowId) {
  return sqlMap({{"changes", count}, {"lastInsertRowId", lastInsertRowId}});
}

Value answer(Value::Array columns, Value::Array rows) {
  return sqlMap({{"columns", Value(std::move(columns))}, {"rows", Value(std::move(rows))}});
}

// 300 rows of an integer, a floating-point number and a text: more rows than a one-byte count
// holds, each row shifting the alignment of the next one's float.
Value::Array countedRows(int count) {
  Value::Array rows;
  for (int x = 1; x <= count; ++x) {
    rows.push_back(Value::Array{x, x * 0.5, "r" + std::to_string(x)});
  }
  return rows;
}

// The cases share one connection and run in order, so the row ids and changes they expect build on
// the cases before them.
TEST(SqlChannelBytes, EveryAnswerIsTheCodecsEncodingOfTheExpectedAnswer) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  sql.execute(id, "CREATE TABLE t(a, b)");
  auto statement = [&](const std::string& text, Value::Array arguments = {}) {
    return SqlChannelHarness::statement(id, text, std::move(arguments));
  };
  // A recursive query that counts x from 1 to 300; each row also holds x times 0.5 and the text
  // "r" joined to x.
  const std::string counted =
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) "
      "SELECT x, x * 0.5, 'r' || x FROM c";
  // One extra zero byte after a complete call; the expected error names its offset, the size minus
  // one, which is the first byte past the call.
  Bytes trailing = encodedCall("execute", statement("INSERT INTO t VALUES (1, 2)"));
  trailing.push_back(0x00);
  // Dropping the last byte makes the reader run out of data, and the expected error names the size
  // of the shortened message as its offset.
  Bytes truncated = encodedCall("query", statement("SELECT 1"));
  truncated.pop_back();
  // The last key, "arguments", followed by its empty list (0c 00), loses a letter to a bad byte.
  Bytes notUTF8 = encodedCall("query", statement("SELECT 'x'"));
  // The expected error names the offset just past the end of the bad text: the bad byte is at size
  // minus 4, the text ends one byte later, so the reply names size minus 2, where the value of the
  // key begins.
  notUTF8[notUTF8.size() - 4] = 0xff;
  // The x of the SQL text, followed by its closing quote and the last pair (13 bytes).
  Bytes sqlNotUTF8 = encodedCall("query", statement("SELECT 'x'"));
  // Here the bad byte is at size minus 15 and the quote after it at size minus 14, so the expected
  // offset is size minus 13, again just past the text.
  sqlNotUTF8[sqlNotUTF8.size() - 15] = 0xff;
  // The method name and every text with its size in the three-byte form, which the codec never
  // writes for short texts but reads all the same.
  auto longText = [](const std::string& text) {
    // The size byte is cast from text.size() and the next byte is zero, so only texts shorter than
    // 256 bytes fit; every text passed here is short.
    Bytes bytes{0x07, 0xfe, static_cast<std::uint8_t>(text.size()), 0x00};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
  };
  Bytes longSizes = longText("execute");
  Bytes idValue{0x03};
  // An integer tag, then the four low bytes of the id, lowest first; the id must fit in 32 bits
  // for this to equal the open id.
  for (int shift = 0; shift < 32; shift += 8) idValue.push_back((id >> shift) & 0xff);
  for (const Bytes& part : {Bytes{0x0d, 0x03}, longText("id"), idValue, longText("sql"),
                            longText("SELECT 1"), longText("arguments"), Bytes{0x0c, 0x00}}) {
    longSizes.insert(longSizes.end(), part.begin(), part.end());
  }
  // 300 arguments make a list whose count is too large for one byte, so the count must be read in
  // a longer form before the number of arguments is compared.
  Value::Array manyArguments(300, Value(1));

  // The expected lastInsertRowId of 5000000000 in later cases comes from the second insert: a
  // statement that inserts nothing leaves the connection's last insert row id as it was.
  const std::vector<BytesCase> cases = {
      {"insert", encodedCall("execute", statement("INSERT INTO t VALUES (?, ?)", {1, "one"})),
       changes(1, 1)},
      {"row id past 32 bits",
       encodedCall("execute", statement("INSERT INTO t(rowid, a, b) VALUES (5000000000, ?, ?)",
                                        {2.5, Value()})),
       changes(1, 5000000000)},
      {"statement without arguments",
       encodedCall("execute", sqlMap({{"id", id}, {"sql", "SELECT 1"}})), changes(0, 5000000000)},
      {"name and keys with long sizes", longSizes, changes(0, 5000000000)},
      {"every kind bound and read back",
       encodedCall("query", statement("SELECT ? AS n, ? AS b, ? AS i, ? AS d, ? AS t, ? AS x",
                                      {Value(), true, std::int64_t{1} << 40, 0.1, "h\xc3\xa9",
                                       Value(Value::Data{0, 255})})),
       answer({"n", "b", "i", "d", "t", "x"},
              {Value::Array{Value(), 1, std::int64_t{1} << 40, 0.1, "h\xc3\xa9",
                            Value(Value::Data{0, 255})}})},
      {"rows past a one-byte count", encodedCall("query", statement(counted)),
       answer({"x", "x * 0.5", "'r' || x"}, countedRows(300))},
      {"no rows", encodedCall("query", statement("SELECT a FROM t WHERE a > 100")),
       answer({"a"}, {})},
      {"text that is not UTF-8",
       encodedCall("query", statement("SELECT CAST(x'61ff' AS TEXT) AS v")),
       answer({"v"}, {Value::Array{Value(Value::Data{0x61, 0xff})}})},
      {"arguments that are not a map", encodedCall("execute", Value("x")),
       invalid("The arguments must be a map")},
      {"no id", encodedCall("query", sqlMap({{"sql", "SELECT 1"}})),
       invalid("\"id\" must be an integer")},
      {"unknown id", encodedCall("query", sqlMap({{"id", id + 1000}, {"sql", "SELECT 1"}})),
       invalid("No open database has the id " + std::to_string(id + 1000))},
      {"sql that is not text", encodedCall("execute", sqlMap({{"id", id}, {"sql", 3}})),
       invalid("\"sql\" must be text")},
      {"statement arguments that are not a list",
       encodedCall("execute", sqlMap({{"id", id}, {"sql", "SELECT 1"}, {"arguments", "1"}})),
       invalid("\"arguments\" must be a list")},
      {"the first of two ids counts",
       encodedCall("query", sqlMap({{"id", "no"}, {"id", id}, {"sql", "SELECT 1"}})),
       invalid("\"id\" must be an integer")},
      {"too few arguments", encodedCall("execute", statement("INSERT INTO t VALUES (?, ?)", {1})),
       invalid("The statement takes 2 arguments but 1 were given")},
      {"far too many arguments",
       encodedCall("execute", statement("INSERT INTO t VALUES (?, ?)", manyArguments)),
       invalid("The statement takes 2 arguments but 300 were given")},
      {"an argument that is a list",
       encodedCall("execute", statement("INSERT INTO t VALUES (?, ?)", {1, Value::Array{2}})),
       invalid("Argument 2 is of a kind SQLite cannot store (only null, booleans, integers, "
               "floating-point numbers, text and data bind)")},
      {"two statements", encodedCall("execute", statement("SELECT 1; SELECT 2")),
       invalid("The SQL text holds more than one statement")},
      {"syntax error", encodedCall("query", statement("SELEC 1")),
       sqliteError("near \"SELEC\": syntax error", SQLITE_ERROR)},
      {"constraint", encodedCall("execute", statement("SELECT abs(-9223372036854775808)")),
       sqliteError("integer overflow", SQLITE_ERROR)},
      {"trailing bytes", trailing,
       malformed("trailing bytes at byte " + std::to_string(trailing.size() - 1))},
      {"truncated", truncated,
       malformed("truncated message at byte " + std::to_string(truncated.size()))},
      {"a key that is not UTF-8", notUTF8,
       malformed("text that is not UTF-8 at byte " + std::to_string(notUTF8.size() - 2))},
      {"SQL text that is not UTF-8", sqlNotUTF8,
       malformed("text that is not UTF-8 at byte " + std::to_string(sqlNotUTF8.size() - 13))},
      {"unknown method", encodedCall("vacuum", statement("SELECT 1")), FlutterMethodNotImplemented},
  };
  // Each message goes in as raw bytes, so the plug-in's own decoding of the call and writing of
  // the reply are both under test.
  for (const auto& row : cases) {
    Bytes reply =
        sql.engine()->binaryMessenger()->deliverFromInterfaceLayer("sql_database", row.message);
    // Bytes are compared, not values; on a mismatch the reply is decoded only to print it, an
    // empty reply shown as not implemented and an undecodable one as an error.
    EXPECT_TRUE(reply == expectedBytes(row.expected))
        << row.name << ": answered " << describeReply([&]() -> FlutterReply {
             if (reply.empty()) return FlutterMethodNotImplemented;
             auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
             if (!envelope) return FlutterError::errorWithCode("UNDECODABLE", envelope.error);
             if (auto* value = std::get_if<Value>(&*envelope.value)) return *value;
             return std::get<FlutterError>(*envelope.value);
           }());
  }
}

// A plug-in instance outside the engine answers through a result callback; its replies must be the
// same bytes the channel gives for the same calls.
TEST(SqlChannelBytes, AMethodCallHandedToThePlugInDirectlyIsAnsweredAsOnTheChannel) {
  SqlChannelHarness sql;
  std::int64_t id = sql.open(":memory:");
  auto messenger = sql.engine()->binaryMessenger();
  SqlDatabasePlugin plugin;
  // The direct plug-in has its own databases, so it needs an id of its own; -1 until its open
  // answers.
  std::int64_t direct = -1;
  {
    // A database of the directly called plug-in, opened through it.
    Bytes reply;
    plugin.handleMethodCall(
        FlutterMethodCall("open", sqlMap({{"path", ":memory:"}})),
        FlutterResult([&](Bytes bytes) { reply = std::move(bytes); }, messenger));
    auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
    ASSERT_TRUE(envelope);
    // The success envelope of open holds the new database's id as an integer.
    direct = *std::get<Value>(*envelope.value).asInteger();
  }
  // A query answer, an execute answer and an SQLite error; none of these replies holds the id, so
  // the two ids in use can differ while the bytes stay equal.
  const std::vector<std::pair<const char*, std::string>> calls = {
      {"query", "SELECT 1 AS one, 'two' AS two, 2.5 AS three"},
      {"execute", "SELECT 1"},
      {"query", "SELEC 1"},
  };
  for (const auto& [method, text] : calls) {
    Bytes throughChannel = messenger->deliverFromInterfaceLayer(
        "sql_database", encodedCall(method, SqlChannelHarness::statement(id, text)));
    Bytes handedOver;
    plugin.handleMethodCall(
        FlutterMethodCall(method, SqlChannelHarness::statement(direct, text)),
        FlutterResult([&](Bytes bytes) { handedOver = std::move(bytes); }, messenger));
    EXPECT_TRUE(handedOver == throughChannel) << method << " " << text;
  }
  // Neither path may have left a fault recorded on the messenger.
  EXPECT_TRUE(messenger->contractFaults().empty());
}

}  // namespace
