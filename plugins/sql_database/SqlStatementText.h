#pragma once

#include <sqlite3.h>

#include <string_view>

// True when `text` holds no statement as SQLite reads it on `connection`: preparing it yields no
// statement and no error (only whitespace, statement separators and comments, a comment left open
// included). Text that fails to prepare holds something, and so does a zero byte, after which
// SQLite reads nothing. Used on the tail that preparing the first statement of a text leaves, so
// that a second statement is never run unnoticed. Nothing is kept or run.
bool holdsNoStatement(sqlite3* connection, std::string_view text);
