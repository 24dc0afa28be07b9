#pragma once

#include <string>

#include "SqlErrors.h"

// Where the database named `name` lives: ":memory:" stays as it is (a private database in memory);
// any other name is a relative path inside the application's databases folder,
// `<XDG data home>/<bundle identifier>/databases`, which is created (mode 0700) when
// missing, and the answer is its absolute path with every link resolved. A name that is empty,
// absolute, contains "..", contains a zero byte, names the folder itself, or leads outside the
// folder through a link (a dangling link included) fails with INVALID_ARGUMENT. A folder that
// cannot be created is not an error here: opening the file then fails in SQLite.
SqlOutcome<std::string> databaseLocationForName(const std::string& name);
