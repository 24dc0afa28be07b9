#include "SqlStatementCache.h"

#include <algorithm>
#include <climits>

#include "SqlStatementText.h"

SqlOutcome<sqlite3_stmt*> SqlStatementCache::statementFor(std::string_view text) {
  // A statement run over and over (the rows of a transaction) is found without hashing its text.
  if (!entries_.empty() && entries_.front().sql == text) return entries_.front().statement.get();
  if (auto found = bySql_.find(text); found != bySql_.end()) {
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->statement.get();
  }

  if (text.size() >= INT_MAX) return sqlInvalidArgument("The SQL text is too long");
  std::string sql(text);
  sqlite3_stmt* prepared = nullptr;
  const char* rest = nullptr;
  // The length counts the terminating zero, which spares SQLite a copy of the text.
  int status = sqlite3_prepare_v3(connection_, sql.c_str(), static_cast<int>(sql.size() + 1),
                                  SQLITE_PREPARE_PERSISTENT, &prepared, &rest);
  std::unique_ptr<sqlite3_stmt, Finalizer> statement(prepared);
  if (status != SQLITE_OK) return sqliteFailure(connection_);
  if (!statement) return sqlInvalidArgument("The SQL text holds no statement");
  std::size_t consumed = std::min(static_cast<std::size_t>(rest - sql.c_str()), sql.size());
  if (!holdsNoStatement(connection_, std::string_view(sql).substr(consumed))) {
    return sqlInvalidArgument("The SQL text holds more than one statement");
  }

  if (entries_.size() >= kCapacity) {
    bySql_.erase(entries_.back().sql);
    entries_.pop_back();
  }
  entries_.push_front(Entry{std::move(sql), std::move(statement)});
  bySql_.emplace(entries_.front().sql, entries_.begin());
  return entries_.front().statement.get();
}
