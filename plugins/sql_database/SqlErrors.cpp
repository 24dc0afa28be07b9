/*
 * Builds the plug-in's error replies: INVALID_ARGUMENT carries only a message, and SQLITE_ERROR
 * carries a "resultCode" detail, taken from the connection or fixed at SQLITE_NOMEM.
 */
#include "SqlErrors.h"

#include <sqlite3.h>

FlutterError sqlInvalidArgument(std::string message) {
  return FlutterError::errorWithCode("INVALID_ARGUMENT", std::move(message));
}

FlutterError sqliteFailure(sqlite3* connection) {
  return FlutterError::errorWithCode(
      "SQLITE_ERROR", std::string(sqlite3_errmsg(connection)),
      Value(Value::Dictionary{{Value("resultCode"), Value(sqlite3_extended_errcode(connection))}}));
}

FlutterError sqlOutOfMemory() {
  return FlutterError::errorWithCode(
      "SQLITE_ERROR", "out of memory",
      Value(Value::Dictionary{{Value("resultCode"), Value(SQLITE_NOMEM)}}));
}
