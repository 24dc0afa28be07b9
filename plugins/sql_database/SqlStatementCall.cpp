#include "SqlStatementCall.h"

bool readSqlStatementCall(FlutterStandardReader& reader, std::span<const std::uint8_t> message,
                          SqlStatementCall& call) {
  FlutterStandardItem arguments;
  if (!reader.readItem(arguments, 0)) return false;
  call.argumentsAreAMap = arguments.kind == Value::Kind::Dictionary;
  if (!call.argumentsAreAMap) return reader.skipContents(arguments, 0) && reader.readEnd();

  bool seenId = false;
  bool seenSql = false;
  bool seenArguments = false;
  FlutterStandardItem key;
  FlutterStandardItem value;
  for (std::size_t pair = 0; pair < arguments.count; ++pair) {
    if (!reader.readItem(key, 1)) return false;
    bool isText = key.kind == Value::Kind::String;
    bool* seen = !isText                                     ? nullptr
                 : !seenId && key.text == "id"               ? &seenId
                 : !seenSql && key.text == "sql"             ? &seenSql
                 : !seenArguments && key.text == "arguments" ? &seenArguments
                                                             : nullptr;
    if (seen == nullptr) {
      if (!reader.skipContents(key, 1) || !reader.skipValue(1)) return false;
      continue;
    }
    *seen = true;
    if (!reader.readItem(value, 1)) return false;
    if (seen == &seenId) {
      call.idIsAnInteger = value.kind == Value::Kind::Integer;
      call.id = value.integer;
    } else if (seen == &seenSql) {
      call.sqlIsText = value.kind == Value::Kind::String;
      call.sql = value.text;
    } else if (value.kind == Value::Kind::Array) {
      call.arguments = {message, reader.position(), value.count};
    } else {
      call.argumentsAreAList = value.kind == Value::Kind::Null;
    }
    if (!reader.skipContents(value, 1)) return false;
  }
  return reader.readEnd();
}
