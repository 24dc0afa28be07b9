#include "SqlDatabasePlugin.h"

#include <new>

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
  auto channel =
      FlutterMethodChannel::methodChannelWithName("sql_database", registrar->messenger());
  registrar->addMethodCallDelegate(std::make_shared<SqlDatabasePlugin>(), channel);
}

SqlDatabasePlugin::SqlDatabasePlugin() = default;
SqlDatabasePlugin::~SqlDatabasePlugin() = default;

void SqlDatabasePlugin::handleMethodCall(const FlutterMethodCall& call, FlutterResult result) {
  const std::string& method = call.method();
  if (method != "execute" && method != "query" && method != "open" && method != "close") {
    result(FlutterMethodNotImplemented);
    return;
  }
  result(replyFor(answer(method, call.arguments())));
}

SqlOutcome<Value> SqlDatabasePlugin::answer(const std::string& method, const Value& arguments) {
  // Whatever was built for the answer is gone by the time the failure is answered, and every
  // statement in use is reset on the way out.
  try {
    if (method == "execute") return runStatement(arguments, false);
    if (method == "query") return runStatement(arguments, true);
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
  auto database = databaseFor(arguments);
  if (auto* failure = std::get_if<FlutterError>(&database)) return std::move(*failure);
  databases_.erase(*arguments.objectForKey("id")->asInteger());
  return Value();
}

SqlOutcome<Value> SqlDatabasePlugin::runStatement(const Value& arguments, bool answersRows) {
  auto database = databaseFor(arguments);
  if (auto* failure = std::get_if<FlutterError>(&database)) return std::move(*failure);

  const Value* sql = arguments.objectForKey("sql");
  if (sql == nullptr || sql->asString() == nullptr) {
    return sqlInvalidArgument("\"sql\" must be text");
  }
  static const Value::Array kNoArguments;
  const Value::Array* statementArguments = &kNoArguments;
  if (const Value* given = arguments.objectForKey("arguments"); given && !given->isNull()) {
    statementArguments = given->asArray();
    if (statementArguments == nullptr) return sqlInvalidArgument("\"arguments\" must be a list");
  }

  SqlDatabase* target = std::get<SqlDatabase*>(database);
  return answersRows ? target->query(*sql->asString(), *statementArguments)
                     : target->execute(*sql->asString(), *statementArguments);
}

SqlOutcome<SqlDatabase*> SqlDatabasePlugin::databaseFor(const Value& arguments) {
  if (arguments.asDictionary() == nullptr) {
    return sqlInvalidArgument("The arguments must be a map");
  }
  const Value* id = arguments.objectForKey("id");
  if (id == nullptr || id->asInteger() == nullptr) {
    return sqlInvalidArgument("\"id\" must be an integer");
  }
  auto found = databases_.find(*id->asInteger());
  if (found == databases_.end()) {
    return sqlInvalidArgument("No open database has the id " + std::to_string(*id->asInteger()));
  }
  return found->second.get();
}
