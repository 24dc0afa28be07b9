/*
 * Prepares the text once and counts it empty only when SQLite succeeds and hands back no
 * statement; any statement made is finalized unrun.
 */
#include "SqlStatementText.h"

#include <climits>

bool holdsNoStatement(sqlite3* connection, std::string_view text) {
  if (text.find('\0') != std::string_view::npos || text.size() >= INT_MAX) return false;
  sqlite3_stmt* statement = nullptr;
  int status = sqlite3_prepare_v3(connection, text.data(), static_cast<int>(text.size()), 0,
                                  &statement, nullptr);
  sqlite3_finalize(statement);
  return status == SQLITE_OK && statement == nullptr;
}
