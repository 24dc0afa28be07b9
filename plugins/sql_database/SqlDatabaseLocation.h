#pragma once

#include <string>

#include "SqlErrors.h"

// Where the database named `name` lives: ":memory:" stays as it is (a private database in memory);
// any other name is a relative path inside the application's databases folder,
// `<application support>/<bundle identifier>/databases`, which is created (mode 0700) when
// missing, and the answer is its absolute path with every link resolved. A name that is empty,
// absolute, contains "..", contains a zero byte, names the folder itself, or leads outside the
// folder through a link (a dangling link included) fails with INVALID_ARGUMENT. When the bundle
// identifier cannot name a folder there is no databases folder: nothing is created and every name
// but ":memory:" fails with SQLITE_ERROR and {"resultCode": SQLITE_CANTOPEN}. A folder that cannot
// be created is not an error here: opening the file then fails in SQLite.
SqlOutcome<std::string> databaseLocationForName(const std::string& name);
