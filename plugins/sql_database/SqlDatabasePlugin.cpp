#include "SqlDatabasePlugin.h"

#include <new>
#include <optional>

#include "SqlDatabase.h"
#include "SqlDatabaseLocation.h"

namespace {

// The id of the next database opened anywhere in the process.
std::int64_t takeNextDatabaseId() {
  static std::int64_t next = 1;
  return next++;
}

FlutterReply replyFor(SqlOutcome<Value> outcome) {
  if (auto* failure = std::get_if<FlutterError>(&outcome)) return std::move(*failure);
  return std::move(std::get<Value>(outcome));
}

}  // namespace

void SqlDatabasePlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  auto plugin = std::make_shared<SqlDatabasePlugin>();
  registrar->messenger()->setMessageHandlerOnChannel(
      "sql_database", [plugin](const std::vector<std::uint8_t>& message, FlutterBinaryReply reply) {
        plugin->handleMessage(message, std::move(reply));
      });
}

SqlDatabasePlugin::SqlDatabasePlugin() = default;
SqlDatabasePlugin::~SqlDatabasePlugin() = default;

void SqlDatabasePlugin::handleMessage(const std::vector<std::uint8_t>& message,
                                      FlutterBinaryReply reply) {
  // The two names as the codec writes them; a name written another way is still read as text.
  static constexpr std::uint8_t kExecute[] = {0x07, 0x07, 'e', 'x', 'e', 'c', 'u', 't', 'e'};
  static constexpr std::uint8_t kQuery[] = {0x07, 0x05, 'q', 'u', 'e', 'r', 'y'};
  FlutterStandardReader reader(message);
  if (reader.readIfNext(kExecute)) return reply(answerStatement(message, reader, false));
  if (reader.readIfNext(kQuery)) return reply(answerStatement(message, reader, true));
  std::string_view method;
  if (reader.readMethodName(method) && (method == "execute" || method == "query")) {
    return reply(answerStatement(message, reader, method == "query"));
  }
  FlutterMethodChannel::handleEncodedMethodCall(
      message, std::move(reply), [this](const FlutterMethodCall& call, FlutterResult result) {
        handleMethodCall(call, std::move(result));
      });
}

void SqlDatabasePlugin::handleMethodCall(const FlutterMethodCall& call, FlutterResult result) {
  const std::string& method = call.method();
  if (method == "execute" || method == "query") {
    // One way of running statements: the call is read as the channel would receive it.
    auto message = FlutterStandardMethodCodec::encodeMethodCall(call);
    FlutterStandardReader reader(message);
    std::string_view name;
    reader.readMethodName(name);
    auto envelope = FlutterStandardMethodCodec::decodeEnvelope(
        answerStatement(message, reader, method == "query"));
    if (auto* value = envelope ? std::get_if<Value>(&*envelope.value) : nullptr) {
      result(std::move(*value));
    } else if (envelope) {
      result(std::move(std::get<FlutterError>(*envelope.value)));
    } else {
      result(sqlOutOfMemory());
    }
    return;
  }
  if (method != "open" && method != "close") {
    result(FlutterMethodNotImplemented);
    return;
  }
  result(replyFor(answer(method, call.arguments())));
}

SqlOutcome<Value> SqlDatabasePlugin::answer(const std::string& method, const Value& arguments) {
  // Whatever was built for the answer is gone by the time the failure is answered, and every
  // statement in use is reset on the way out.
  try {
    if (method == "open") return open(arguments);
    return close(arguments);
  } catch (const std::bad_alloc&) {
    return sqlOutOfMemory();
  }
}

SqlOutcome<Value> SqlDatabasePlugin::open(const Value& arguments) {
  const Value* name = arguments.objectForKey("path");
  if (name == nullptr || name->asString() == nullptr) {
    return sqlInvalidArgument("\"open\" takes a map with the text \"path\"");
  }
  auto location = databaseLocationForName(*name->asString());
  if (auto* failure = std::get_if<FlutterError>(&location)) return std::move(*failure);
  auto opened = SqlDatabase::open(std::get<std::string>(location));
  if (auto* failure = std::get_if<FlutterError>(&opened)) return std::move(*failure);

  std::int64_t id = takeNextDatabaseId();
  databases_.emplace(id, std::move(std::get<std::unique_ptr<SqlDatabase>>(opened)));
  return Value(id);
}

SqlOutcome<Value> SqlDatabasePlugin::close(const Value& arguments) {
  const Value* id = arguments.objectForKey("id");
  auto database =
      databaseFor(arguments.asDictionary() != nullptr, id != nullptr ? id->asInteger() : nullptr);
  if (auto* failure = std::get_if<FlutterError>(&database)) return std::move(*failure);
  databases_.erase(*id->asInteger());
  return Value();
}

std::vector<std::uint8_t> SqlDatabasePlugin::answerStatement(std::span<const std::uint8_t> message,
                                                             FlutterStandardReader& reader,
                                                             bool answersRows) {
  // Its argument list keeps its room from one call to the next, unless a call made it large.
  struct Release {
    ~Release() {
      if (call.arguments.capacity() > kKeptArgumentRoom) call.arguments = {};
    }
    SqlStatementCall& call;
  } release{statementCall_};
  SqlStatementCall& call = statementCall_;
  // A query's answer is handed over whole; the short answer of "execute" is written into room
  // kept from one call to the next, and handed over as a copy.
  std::optional<FlutterStandardWriter> rows;
  if (answersRows) rows.emplace();
  FlutterStandardWriter& answer = answersRows ? *rows : changesAnswer_;
  answer.clear();
  std::optional<FlutterError> failure;
  // Whatever was written for the answer is dropped when it fails, and every statement in use is
  // reset on the way out.
  try {
    if (!readSqlStatementCall(message, reader, call)) {
      return FlutterMethodChannel::malformedMessageReply(reader.error());
    }
    failure = runStatement(call, answersRows, answer);
  } catch (const std::bad_alloc&) {
    failure = sqlOutOfMemory();
  }
  if (failure) return FlutterStandardMethodCodec::encodeErrorEnvelope(*failure);
  if (answersRows) return answer.takeBytes();
  return {answer.bytes().begin(), answer.bytes().end()};
}

std::optional<FlutterError> SqlDatabasePlugin::runStatement(const SqlStatementCall& call,
                                                            bool answersRows,
                                                            FlutterStandardWriter& answer) {
  auto database = databaseFor(call.argumentsAreAMap, call.idIsAnInteger ? &call.id : nullptr);
  if (auto* failure = std::get_if<FlutterError>(&database)) return std::move(*failure);
  if (!call.sqlIsText) return sqlInvalidArgument("\"sql\" must be text");
  if (!call.argumentsAreAList) return sqlInvalidArgument("\"arguments\" must be a list");

  SqlDatabase* target = std::get<SqlDatabase*>(database);
  // The success envelope; the database writes the value.
  answer.writeByte(0);
  return answersRows ? target->query(call.sql, call.arguments, answer)
                     : target->execute(call.sql, call.arguments, answer);
}

SqlOutcome<SqlDatabase*> SqlDatabasePlugin::databaseFor(bool argumentsAreAMap,
                                                        const std::int64_t* id) {
  if (!argumentsAreAMap) return sqlInvalidArgument("The arguments must be a map");
  if (id == nullptr) return sqlInvalidArgument("\"id\" must be an integer");
  auto found = databases_.find(*id);
  if (found == databases_.end()) {
    return sqlInvalidArgument("No open database has the id " + std::to_string(*id));
  }
  return found->second.get();
}
