#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "FlutterMacOS.h"
#include "FlutterStandardReader.h"
#include "FlutterStandardWriter.h"
#include "SqlErrors.h"
#include "SqlStatementCall.h"

class SqlDatabase;

// The SQL database plug-in: channel "sql_database", on SQLite.
//
//   "open"    {"path": name}                     -> the new database's id (an integer)
//   "execute" {"id", "sql", "arguments": [...]}  -> {"changes": N, "lastInsertRowId": N}
//   "query"   {"id", "sql", "arguments": [...]}  -> {"columns": [...], "rows": [[...], ...]}
//   "close"   {"id"}                             -> null
//
// The name is ":memory:" or a path relative to the application's databases folder (see
// SqlDatabaseLocation.h). "arguments" may be left out or null for a statement without parameters.
// Unusable input (arguments that are not a map, a missing or mistyped field, an unknown id, SQL
// text that is not exactly one statement, an argument SQLite cannot bind) is answered with
// "INVALID_ARGUMENT" before anything runs; an SQLite failure with "SQLITE_ERROR", SQLite's message
// and the details {"resultCode": extended result code}; memory that runs out while a call is
// answered is the same error with SQLITE_NOMEM's code. Other methods are not implemented.
//
// "execute" and "query" are read where their bytes lie in the message, their text and data bound
// from there, and their rows written into the answer as SQLite steps them, so the plug-in takes
// the channel's raw messages; the other methods, and bytes that are not a method call, take the
// method-call path. Both answer exactly what the method-call path answers for the same bytes.
//
// The plug-in owns its open databases and closes them all when it goes, which is when the engine's
// messenger drops its handler. Ids count up across the whole process, so an id once closed never
// names another database. Main thread only.
class SqlDatabasePlugin : public FlutterPlugin {
 public:
  // Installs a new plug-in as the binary message handler of "sql_database" on the registrar's
  // messenger, which then owns it.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);

  // Answers one encoded message through `reply`, exactly once, before returning.
  void handleMessage(const std::vector<std::uint8_t>& message, FlutterBinaryReply reply);

  SqlDatabasePlugin();
  // Closes every database still open.
  ~SqlDatabasePlugin() override;

  void handleMethodCall(const FlutterMethodCall& call, FlutterResult result) override;

 private:
  // The outcome of one of the four methods above.
  SqlOutcome<Value> answer(const std::string& method, const Value& arguments);
  SqlOutcome<Value> open(const Value& arguments);
  SqlOutcome<Value> close(const Value& arguments);
  // The encoded reply to an "execute" or "query" call whose arguments `reader` stands on.
  std::vector<std::uint8_t> answerStatement(std::span<const std::uint8_t> message,
                                            FlutterStandardReader& reader, bool answersRows);
  std::optional<FlutterError> runStatement(const SqlStatementCall& call, bool answersRows,
                                           FlutterStandardWriter& answer);
  // The database an id names; `id` is null when the arguments hold no integer "id".
  SqlOutcome<SqlDatabase*> databaseFor(bool argumentsAreAMap, const std::int64_t* id);

  // Argument heads kept between calls; more than this many are let go after their call.
  static constexpr std::size_t kKeptArgumentRoom = 256;

  std::map<std::int64_t, std::unique_ptr<SqlDatabase>> databases_;
  // The call being answered, its room kept for the next one (one call is answered at a time).
  SqlStatementCall statementCall_;
  // Where the answers of "execute" are written.
  FlutterStandardWriter changesAnswer_;
};
