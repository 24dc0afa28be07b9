#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <optional>

#include "FlutterError.h"
#include "Value.h"

// Binds `argument` to the parameter at `position` (counted from 1) of `statement`: null, an
// integer, a floating-point number, text and data as themselves, a boolean as 0 or 1. Text and
// data are bound without a copy, so `argument` must stay alive and unchanged until the statement's
// bindings are cleared. Answers nothing on success; INVALID_ARGUMENT for a kind SQLite cannot hold
// (a date, a typed list, a list or a map); SQLITE_ERROR when SQLite refuses the value (too big).
std::optional<FlutterError> bindArgument(sqlite3_stmt* statement, int position,
                                         const Value& argument);

// The value in column `column` of the row `statement` stands on: an integer, a floating-point
// number, text, data or null. Text that is not valid UTF-8 comes back as data holding the same
// bytes, since the channel carries only valid UTF-8 text.
Value columnValue(sqlite3_stmt* statement, int column);

// The bytes of text or data in column `column` of the row `statement` stands on, 0 for a value of
// another kind; read without copying or converting the value.
std::size_t columnValueSize(sqlite3_stmt* statement, int column);
