#pragma once

#include <sqlite3.h>

#include <optional>

#include "FlutterError.h"
#include "FlutterStandardReader.h"
#include "FlutterStandardWriter.h"
#include "SqlAnswerBudget.h"

// Binds the value `argument` heads to the parameter at `position` (counted from 1) of `statement`:
// null, an integer, a floating-point number, text and data as themselves, a boolean as 0 or 1.
// Text and data are bound where they lie, without a copy, so the message `argument` views must
// stay alive and unchanged for as long as the statement steps with this binding. Answers nothing
// on success;
// INVALID_ARGUMENT for a kind SQLite cannot hold (a typed list, a list or a map); SQLITE_ERROR when
// SQLite refuses the value (too big).
std::optional<FlutterError> bindArgument(sqlite3_stmt* statement, int position,
                                         const FlutterStandardItem& argument);

// Writes the value in column `column` of the row `statement` stands on to `answer`: an integer, a
// floating-point number, text, data or null. Text that is not valid UTF-8 goes out as data holding
// the same bytes, since the channel carries only valid UTF-8 text. The value is charged to
// `budget` (its size as a value plus its bytes) before it is read out of SQLite; false, with
// nothing written, once the budget is exceeded.
[[nodiscard]] bool writeColumnValue(FlutterStandardWriter& answer, sqlite3_stmt* statement,
                                    int column, SqlAnswerBudget& budget);
