// 100,000 single-row inserts in one transaction, then one query reading them all back: through the
// "sql_database" channel (encoded method calls through the messenger) and through SQLite's C API
// with one prepared statement, each side on a file database of its own. The two sides run as
// interleaved pairs, channel then direct, so both meet the same load on a shared machine; the
// figures are the median and quartiles of the pair ratios, for the whole work and for the query
// alone.

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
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
constexpr const char* kCreate =
    "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, amount REAL)";
constexpr const char* kInsert = "INSERT INTO items(name, amount) VALUES (?, ?)";
constexpr const char* kSelect = "SELECT id, name, amount FROM items";
constexpr const char* kChannelDatabase = "benchmark-channel.db";
constexpr const char* kDirectDatabase = "benchmark-direct.db";
constexpr int kPairs = 31;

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

// The path of the database `name` in the data folder pointed at `benchmarkFolder()`.
std::string databasePath(const char* name) {
  static const bool pointed = [] {
    ::setenv("XDG_DATA_HOME", benchmarkFolder().c_str(), 1);
    // The databases folder is named by the bundle identifier, which the built bundle holds.
    NSBundle::setMainBundlePathForTesting(QUORVEL_BUNDLE_DIR);
    return true;
  }();
  (void)pointed;
  return std::get<std::string>(databaseLocationForName(name));
}

void removeDatabase(const char* name) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    ::unlink((databasePath(name) + suffix).c_str());
  }
}

using Clock = std::chrono::steady_clock;

// How long one round took, whole and its query alone.
struct RoundTime {
  double whole = 0;
  double query = 0;
  bool failed = false;
};

double secondsBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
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

// The channel side: every call encoded before the clock runs, as the interface layer would have
// it ready.
class ChannelSide {
 public:
  bool open() {
    removeDatabase(kChannelDatabase);
    Value opened = Channel::value(
        channel_.send("open", Value(Value::Dictionary{{Value("path"), Value(kChannelDatabase)}})));
    if (opened.asInteger() == nullptr) return false;
    std::int64_t id = *opened.asInteger();
    inserts_.reserve(kRows);
    for (int row = 0; row < kRows; ++row) {
      inserts_.push_back(
          encoded("execute", statement(id, kInsert, {Value(rowName(row)), Value(rowAmount(row))})));
    }
    drop_ = encoded("execute", statement(id, "DROP TABLE IF EXISTS items"));
    create_ = encoded("execute", statement(id, kCreate));
    begin_ = encoded("execute", statement(id, "BEGIN"));
    commit_ = encoded("execute", statement(id, "COMMIT"));
    select_ = encoded("query", statement(id, kSelect));
    return true;
  }

  RoundTime round() {
    RoundTime time;
    auto start = Clock::now();
    channel_.send(drop_);
    channel_.send(create_);
    channel_.send(begin_);
    for (const auto& insert : inserts_) time.failed |= channel_.send(insert).front() != 0;
    channel_.send(commit_);
    auto queryStart = Clock::now();
    auto rows = channel_.send(select_);
    auto end = Clock::now();
    time.failed |= rows.empty() || rows.front() != 0;
    replyBytes_ = rows.size();
    benchmark::DoNotOptimize(rows.data());
    time.whole = secondsBetween(start, end);
    time.query = secondsBetween(queryStart, end);
    return time;
  }

  std::size_t replyBytes() const { return replyBytes_; }

 private:
  static std::vector<std::uint8_t> encoded(const char* method, const Value& arguments) {
    return FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments));
  }

  Channel channel_;
  std::vector<std::vector<std::uint8_t>> inserts_;
  std::vector<std::uint8_t> drop_, create_, begin_, commit_, select_;
  std::size_t replyBytes_ = 0;
};

struct Item {
  std::int64_t id;
  std::string name;
  double amount;
};

// The direct side: SQLite's C API, one prepared statement for the inserts and one for the query,
// the rows copied out into plain structures.
class DirectSide {
 public:
  ~DirectSide() { sqlite3_close_v2(connection_); }

  bool open() {
    removeDatabase(kDirectDatabase);
    names_.reserve(kRows);
    for (int row = 0; row < kRows; ++row) names_.push_back(rowName(row));
    // Opened as the plug-in opens its connections, so both sides pay the same for each call.
    return sqlite3_open_v2(databasePath(kDirectDatabase).c_str(), &connection_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr) == SQLITE_OK;
  }

  RoundTime round() {
    RoundTime time;
    auto start = Clock::now();
    sqlite3_exec(connection_, "DROP TABLE IF EXISTS items", nullptr, nullptr, nullptr);
    sqlite3_exec(connection_, kCreate, nullptr, nullptr, nullptr);
    sqlite3_exec(connection_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(connection_, kInsert, -1, &insert, nullptr);
    for (int row = 0; row < kRows; ++row) {
      sqlite3_bind_text(insert, 1, names_[row].data(), static_cast<int>(names_[row].size()),
                        SQLITE_STATIC);
      sqlite3_bind_double(insert, 2, rowAmount(row));
      time.failed |= sqlite3_step(insert) != SQLITE_DONE;
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(connection_, "COMMIT", nullptr, nullptr, nullptr);

    auto queryStart = Clock::now();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(connection_, kSelect, -1, &select, nullptr);
    std::vector<Item> items;
    while (sqlite3_step(select) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      items.push_back(
          Item{sqlite3_column_int64(select, 0),
               std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 1))),
               sqlite3_column_double(select, 2)});
    }
    sqlite3_finalize(select);
    auto end = Clock::now();
    time.failed |= items.size() != kRows;
    benchmark::DoNotOptimize(items.data());
    time.whole = secondsBetween(start, end);
    time.query = secondsBetween(queryStart, end);
    return time;
  }

 private:
  sqlite3* connection_ = nullptr;
  std::vector<std::string> names_;
};

void BM_SqlChannelAgainstDirect(benchmark::State& state) {
  ChannelSide channel;
  DirectSide direct;
  if (!channel.open() || !direct.open()) {
    state.SkipWithError("a database did not open");
    return;
  }
  bench::InterleavedPairs whole("channel / SQLite C API, 100,000 inserts and a query (aim <= 1.2)");
  bench::InterleavedPairs query("channel / SQLite C API, the query alone (aim <= 1.3)");
  for (auto _ : state) {
    RoundTime throughChannel = channel.round();
    RoundTime throughSqlite = direct.round();
    if (throughChannel.failed || throughSqlite.failed) {
      state.SkipWithError("a statement failed");
      break;
    }
    whole.add(throughChannel.whole, throughSqlite.whole);
    query.add(throughChannel.query, throughSqlite.query);
  }
  whole.report(state);
  query.report(state, "query");
  state.counters["queryReplyBytes"] = static_cast<double>(channel.replyBytes());
}
BENCHMARK(BM_SqlChannelAgainstDirect)->Unit(benchmark::kMillisecond)->Iterations(kPairs);

}  // namespace

int main(int argc, char** argv) {
  int status = bench::runWithRatios(argc, argv, {});
  if (benchmarkFolder() != "/tmp") {
    std::error_code ignored;
    std::filesystem::remove_all(benchmarkFolder(), ignored);
  }
  return status;
}
