#pragma once

#include <sqlite3.h>

#include <optional>

#include "FlutterError.h"

// Sets up `connection` to run SQL text from the interface layer, which may be hostile:
//   - defensive mode (no schema writes through `writable_schema`, no journal switched off),
//   - schemas not trusted (functions with side effects stay out of views and triggers),
//   - no extension loading, neither through the C API nor through `load_extension()`,
//   - `fts3_tokenizer()` refused in every form, since it hands out and takes code addresses,
//   - ATTACH (and the ATTACH that VACUUM runs) only of ":memory:" or "" (a private temporary
//     database), so that no statement reaches a file by name; VACUUM INTO a file is refused with
//     it.
//   - the pragmas that name a folder for SQLite's files (`temp_store_directory`,
//     `data_store_directory`) refused,
//   - no text or blob larger than the largest answer, and SQLite's heap for the process bounded,
//     so that a row SQLite builds before its values can be charged cannot exhaust memory.
// Each setting is read back. Answers nothing when all took; otherwise "SQLITE_ERROR" naming the
// setting, and the caller must close the connection unused. What is installed keeps no state of
// its own, so nothing has to outlive the connection.
std::optional<FlutterError> configureForUntrustedSql(sqlite3* connection);
