// 100,000 single-row inserts in one transaction, then one query reading them all back: once
// through the "sql_database" channel (encoded method calls through the messenger) and once through
// SQLite's C API with one prepared statement. Both write the same file database.

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkRatios.h"
#include "FlutterMacOS.h"
#include "NSBundle.h"
#include "SqlDatabaseLocation.h"
#include "SqlDatabasePlugin.h"

namespace {

constexpr int kRows = 100000;
// Long enough for several rounds of the slower side; the library adds it to the names.
constexpr double kMinimumSeconds = 2.0;
constexpr const char* kCreate =
    "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, amount REAL)";
constexpr const char* kInsert = "INSERT INTO items(name, amount) VALUES (?, ?)";
constexpr const char* kSelect = "SELECT id, name, amount FROM items";
constexpr const char* kDatabaseName = "benchmark.db";

std::string rowName(int row) {
  return "item " + std::to_string(row);
}
double rowAmount(int row) {
  return row * 0.25;
}

// A fresh temporary folder, made at the first ask and removed when the program ends.
const std::string& benchmarkFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/quorvel-sql-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

// The database file both sides write, in the data folder pointed at `benchmarkFolder()`.
std::string databasePath() {
  static const std::string path = [] {
    ::setenv("XDG_DATA_HOME", benchmarkFolder().c_str(), 1);
    // The databases folder is named by the bundle identifier, which the built bundle holds.
    NSBundle::setMainBundlePathForTesting(QUORVEL_BUNDLE_DIR);
    auto location = databaseLocationForName(kDatabaseName);
    return std::get<std::string>(location);
  }();
  return path;
}

void removeDatabase() {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    ::unlink((databasePath() + suffix).c_str());
  }
}

class Channel {
 public:
  Channel() : engine_(std::make_shared<FlutterEngine>()), messenger_(engine_->binaryMessenger()) {
    SqlDatabasePlugin::registerWithRegistrar(engine_->registrarForPlugin("SqlDatabasePlugin"));
  }

  std::vector<std::uint8_t> send(const std::vector<std::uint8_t>& message) {
    return messenger_->deliverFromInterfaceLayer("sql_database", message);
  }
  std::vector<std::uint8_t> send(const std::string& method, const Value& arguments) {
    return send(FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments)));
  }
  // The success value of `reply`, or null.
  static Value value(const std::vector<std::uint8_t>& reply) {
    auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
    if (!envelope) return Value();
    auto* success = std::get_if<Value>(&*envelope.value);
    return success ? *success : Value();
  }

 private:
  std::shared_ptr<FlutterEngine> engine_;
  std::shared_ptr<FlutterBinaryMessenger> messenger_;
};

Value statement(std::int64_t id, const char* sql, Value::Array arguments = {}) {
  return Value(Value::Dictionary{{Value("id"), Value(id)},
                                 {Value("sql"), Value(sql)},
                                 {Value("arguments"), Value(std::move(arguments))}});
}

void BM_SqlThroughChannel(benchmark::State& state) {
  removeDatabase();
  Channel channel;
  Value opened = Channel::value(
      channel.send("open", Value(Value::Dictionary{{Value("path"), Value(kDatabaseName)}})));
  if (opened.asInteger() == nullptr) {
    state.SkipWithError("the database did not open");
    return;
  }
  std::int64_t id = *opened.asInteger();
  // What the interface layer sends is encoded before the clock runs.
  std::vector<std::vector<std::uint8_t>> inserts;
  inserts.reserve(kRows);
  for (int row = 0; row < kRows; ++row) {
    inserts.push_back(FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(
        "execute", statement(id, kInsert, {Value(rowName(row)), Value(rowAmount(row))}))));
  }
  auto encoded = [](const char* method, const Value& arguments) {
    return FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments));
  };
  const auto drop = encoded("execute", statement(id, "DROP TABLE IF EXISTS items"));
  const auto create = encoded("execute", statement(id, kCreate));
  const auto begin = encoded("execute", statement(id, "BEGIN"));
  const auto commit = encoded("execute", statement(id, "COMMIT"));
  const auto select = encoded("query", statement(id, kSelect));

  std::size_t replyBytes = 0;
  for (auto _ : state) {
    channel.send(drop);
    channel.send(create);
    channel.send(begin);
    bool failed = false;
    for (const auto& insert : inserts) failed |= channel.send(insert).front() != 0;
    channel.send(commit);
    auto rows = channel.send(select);
    replyBytes = rows.size();
    if (failed || rows.front() != 0) {
      state.SkipWithError("a call failed");
      break;
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["queryReplyBytes"] = static_cast<double>(replyBytes);
  channel.send("close", Value(Value::Dictionary{{Value("id"), Value(id)}}));
}
BENCHMARK(BM_SqlThroughChannel)->Unit(benchmark::kMillisecond)->MinTime(kMinimumSeconds);

struct Item {
  std::int64_t id;
  std::string name;
  double amount;
};

void BM_SqlDirect(benchmark::State& state) {
  removeDatabase();
  sqlite3* connection = nullptr;
  if (sqlite3_open_v2(databasePath().c_str(), &connection,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    state.SkipWithError("the database did not open");
    sqlite3_close_v2(connection);
    return;
  }
  std::vector<std::string> names;
  names.reserve(kRows);
  for (int row = 0; row < kRows; ++row) names.push_back(rowName(row));

  for (auto _ : state) {
    sqlite3_exec(connection, "DROP TABLE IF EXISTS items", nullptr, nullptr, nullptr);
    sqlite3_exec(connection, kCreate, nullptr, nullptr, nullptr);
    sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(connection, kInsert, -1, &insert, nullptr);
    bool failed = false;
    for (int row = 0; row < kRows; ++row) {
      sqlite3_bind_text(insert, 1, names[row].data(), static_cast<int>(names[row].size()),
                        SQLITE_STATIC);
      sqlite3_bind_double(insert, 2, rowAmount(row));
      failed |= sqlite3_step(insert) != SQLITE_DONE;
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);

    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(connection, kSelect, -1, &select, nullptr);
    std::vector<Item> items;
    while (sqlite3_step(select) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      items.push_back(
          Item{sqlite3_column_int64(select, 0),
               std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 1))),
               sqlite3_column_double(select, 2)});
    }
    sqlite3_finalize(select);
    if (failed || items.size() != kRows) {
      state.SkipWithError("a statement failed");
      break;
    }
    benchmark::DoNotOptimize(items.data());
  }
  sqlite3_close_v2(connection);
}
BENCHMARK(BM_SqlDirect)->Unit(benchmark::kMillisecond)->MinTime(kMinimumSeconds);

}  // namespace

int main(int argc, char** argv) {
  int status = bench::runWithRatios(
      argc, argv,
      {{"channel / direct SQLite (aim <= 1.5)", "BM_SqlThroughChannel/min_time:2.000",
        "BM_SqlDirect/min_time:2.000"}});
  if (benchmarkFolder() != "/tmp") {
    std::error_code ignored;
    std::filesystem::remove_all(benchmarkFolder(), ignored);
  }
  return status;
}
