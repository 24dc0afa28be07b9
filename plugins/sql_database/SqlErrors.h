#pragma once

#include <string>
#include <variant>

#include "FlutterError.h"

struct sqlite3;

// What a database operation answers: its value, or the error the channel sends back.
template <typename T>
using SqlOutcome = std::variant<T, FlutterError>;

// "INVALID_ARGUMENT" with `message`: input of a shape the plug-in cannot use. Nothing was run.
FlutterError sqlInvalidArgument(std::string message);

// "SQLITE_ERROR" for the failure SQLite last reported on `connection`: SQLite's own message, and
// the details {"resultCode": <extended result code>}.
FlutterError sqliteFailure(sqlite3* connection);

// "SQLITE_ERROR" for memory that ran out, as SQLite reports it: "out of memory" and the details
// {"resultCode": SQLITE_NOMEM}.
FlutterError sqlOutOfMemory();
