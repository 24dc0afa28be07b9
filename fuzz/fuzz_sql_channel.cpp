// The "sql_database" channel on statements and bound arguments taken from the input. Each input
// is a script run on a fresh database in memory:
//
//   ? i 42 | ? f 1.5 | ? t text | ? x 00ff | ? n | ? b 1   adds an argument for the next statement
//   ! SQL                                                  runs SQL through "query"
//   SQL                                                    runs SQL through "execute"
//
// The statement time and answer size limits are set low and SQLite's heap is bounded, so that no
// input hangs or exhausts memory; each input runs in a temporary folder as the working folder, so
// that a file an input manages to create by a relative name lands there, never elsewhere. Every
// call must be answered.

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "FlutterMacOS.h"
#include "InProcessHostEnvironment.h"
#include "SqlAnswerBudget.h"
#include "SqlDatabasePlugin.h"
#include "SqlStatementDeadline.h"

namespace {

constexpr std::size_t kStatementsPerInput = 16;

struct Channel {
  std::shared_ptr<FlutterEngine> engine;
  std::string root;

  Channel() {
    root = prepareInProcessHostEnvironment();
    SqlStatementDeadline::setLimitForTesting(std::chrono::milliseconds(20));
    SqlAnswerBudget::setLimitForTesting(std::size_t{1} << 20);
    sqlite3_hard_heap_limit64(std::int64_t{256} << 20);
    engine = std::make_shared<FlutterEngine>();
    SqlDatabasePlugin::registerWithRegistrar(engine->registrarForPlugin("SqlDatabasePlugin"));
  }

  // The decoded reply to one call; aborts when the call is not answered with a value or an error.
  FlutterReply call(const std::string& method, const Value& arguments) {
    auto reply = engine->binaryMessenger()->deliverFromInterfaceLayer(
        "sql_database",
        FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments)));
    auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
    if (!envelope) std::abort();
    if (auto* value = std::get_if<Value>(&*envelope.value)) return std::move(*value);
    return std::get<FlutterError>(*envelope.value);
  }
};

// Runs in the temporary folder for the life of the object. The fuzzer's own relative paths (its
// corpus folders) are read between inputs, in the folder it started in.
class InTemporaryFolder {
 public:
  explicit InTemporaryFolder(const std::string& folder) {
    if (::getcwd(previous_, sizeof previous_) == nullptr || ::chdir(folder.c_str()) != 0) {
      std::abort();
    }
  }
  ~InTemporaryFolder() {
    if (::chdir(previous_) != 0) std::abort();
  }

 private:
  char previous_[4096];
};

Value map(std::initializer_list<std::pair<const char*, Value>> pairs) {
  Value::Dictionary dictionary;
  for (const auto& [key, value] : pairs) dictionary.emplace_back(Value(key), value);
  return Value(std::move(dictionary));
}

int hexDigit(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

Value argumentFrom(std::string_view text) {
  char kind = text.empty() ? 'n' : text.front();
  std::string_view rest = text.size() > 2 ? text.substr(2) : std::string_view();
  switch (kind) {
    case 'i':
      return Value(static_cast<std::int64_t>(std::strtoll(std::string(rest).c_str(), nullptr, 10)));
    case 'f':
      return Value(std::strtod(std::string(rest).c_str(), nullptr));
    case 't':
      return Value(std::string(rest));
    case 'x': {
      Value::Data data;
      for (std::size_t at = 0; at + 1 < rest.size(); at += 2) {
        int high = hexDigit(rest[at]);
        int low = hexDigit(rest[at + 1]);
        if (high < 0 || low < 0) break;
        data.push_back(static_cast<std::uint8_t>(high * 16 + low));
      }
      return Value(std::move(data));
    }
    case 'b':
      return Value(rest == "1");
    case 'l':
      // A list, which SQLite cannot bind.
      return Value(Value::Array{Value(std::string(rest))});
    default:
      return Value();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Channel* channel = new Channel();
  InTemporaryFolder inTemporaryFolder(channel->root);
  FlutterReply opened = channel->call("open", map({{"path", ":memory:"}}));
  const Value* id = std::get_if<Value>(&opened);
  if (id == nullptr || id->asInteger() == nullptr) std::abort();

  std::string_view script(reinterpret_cast<const char*>(data), size);
  Value::Array arguments;
  std::size_t statements = 0;
  while (!script.empty() && statements < kStatementsPerInput) {
    std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
    if (line.substr(0, 2) == "? ") {
      arguments.push_back(argumentFrom(line.substr(2)));
      continue;
    }
    if (line.empty()) continue;
    bool isQuery = line.front() == '!';
    std::string sql(isQuery ? line.substr(1) : line);
    channel->call(isQuery ? "query" : "execute",
                  map({{"id", *id}, {"sql", sql}, {"arguments", Value(std::move(arguments))}}));
    arguments = {};
    ++statements;
  }

  FlutterReply closed = channel->call("close", map({{"id", *id}}));
  if (!std::holds_alternative<Value>(closed)) std::abort();
  return 0;
}
