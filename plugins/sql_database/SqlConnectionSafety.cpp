#include "SqlConnectionSafety.h"

#include <strings.h>

#include <string>

#include "SqlAnswerBudget.h"

namespace {

bool isNamed(const char* name, const char* expected) {
  return name != nullptr && ::strcasecmp(name, expected) == 0;
}

// A name ATTACH may take: one that opens no file by name. SQLite passes no name when the file name
// is not a plain literal (a bound parameter or an expression), and that is refused too.
bool isAttachableWithoutAFile(const char* name) {
  return name != nullptr && (std::string(name) == ":memory:" || name[0] == '\0');
}

int authorize(void*, int action, const char* first, const char* second, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
      return isAttachableWithoutAFile(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
      // Both set a folder for the whole process in which SQLite then creates files.
      return isNamed(first, "temp_store_directory") || isNamed(first, "data_store_directory")
                 ? SQLITE_DENY
                 : SQLITE_OK;
    case SQLITE_FUNCTION:
      return isNamed(second, "fts3_tokenizer") || isNamed(second, "load_extension") ? SQLITE_DENY
                                                                                    : SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

struct Setting {
  int option;
  int wanted;
  const char* name;
};

constexpr Setting kSettings[] = {
    {SQLITE_DBCONFIG_DEFENSIVE, 1, "defensive mode"},
    {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, "untrusted schemas"},
    {SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, "no two-argument fts3_tokenizer"},
    {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, "no extension loading"},
};

FlutterError notConfigured(const char* setting, int status) {
  return FlutterError::errorWithCode(
      "SQLITE_ERROR", std::string("The connection could not be set up safely: ") + setting,
      Value(Value::Dictionary{
          {Value("resultCode"), Value(status == SQLITE_OK ? SQLITE_ERROR : status)}}));
}

// SQLite builds a whole row before any of it can be charged to an answer, so what one row may
// take is bounded in SQLite itself: no text or blob larger than an answer may be (SQLITE_TOOBIG),
// and no more heap for all of SQLite than a few such values (SQLITE_NOMEM), lowering a limit set
// before but never raising it.
constexpr sqlite3_int64 kMaximumSqliteHeapBytes = sqlite3_int64{1} << 30;

void boundMemoryOfOneRow(sqlite3* connection) {
  sqlite3_limit(connection, SQLITE_LIMIT_LENGTH,
                static_cast<int>(SqlAnswerBudget::kDefaultLimitBytes));
  sqlite3_int64 current = sqlite3_hard_heap_limit64(-1);
  if (current == 0 || current > kMaximumSqliteHeapBytes) {
    sqlite3_hard_heap_limit64(kMaximumSqliteHeapBytes);
  }
}

}  // namespace

std::optional<FlutterError> configureForUntrustedSql(sqlite3* connection) {
  // Switches off the load_extension() SQL function as well as the C API.
  if (int status = sqlite3_enable_load_extension(connection, 0); status != SQLITE_OK) {
    return notConfigured("no extension loading", status);
  }
  for (const Setting& setting : kSettings) {
    int now = -1;
    int status = sqlite3_db_config(connection, setting.option, setting.wanted, &now);
    if (status != SQLITE_OK || now != setting.wanted) return notConfigured(setting.name, status);
  }
  if (int status = sqlite3_set_authorizer(connection, authorize, nullptr); status != SQLITE_OK) {
    return notConfigured("the statement authorizer", status);
  }
  boundMemoryOfOneRow(connection);
  return std::nullopt;
}
