#pragma once

#include <string_view>

// True when `text` holds no statement: only whitespace, statement separators (";"), line comments
// ("--" to the end of the line) and block comments (a "/*" left open runs to the end, as SQLite
// reads it). Used on what follows the first statement of a text, so that a second statement is
// never run unnoticed.
bool holdsNoStatement(std::string_view text);
