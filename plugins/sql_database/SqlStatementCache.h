#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "SqlErrors.h"

// The prepared statements of one connection, kept by their SQL text so that running the same text
// again skips preparing it. At most `kCapacity` statements are kept; making room finalizes the one
// used least recently.
//
// The cache does not own the connection, which must outlive it. Callers reset a statement after
// each use, so that a kept statement holds no lock, and bind every parameter again before stepping
// it, since its bindings may still point into the arguments of an earlier use.
class SqlStatementCache {
 public:
  static constexpr std::size_t kCapacity = 64;

  explicit SqlStatementCache(sqlite3* connection) : connection_(connection) {}
  SqlStatementCache(const SqlStatementCache&) = delete;
  SqlStatementCache& operator=(const SqlStatementCache&) = delete;
  // Finalizes every statement kept.
  ~SqlStatementCache() = default;

  // The statement for `sql`, prepared at its first use. The statement stays owned by the cache and
  // is valid until the next call. Fails with INVALID_ARGUMENT when `sql` holds no statement or a
  // second one after the first (whitespace and comments may follow), and with SQLITE_ERROR when
  // SQLite cannot prepare it; nothing is kept then.
  SqlOutcome<sqlite3_stmt*> statementFor(std::string_view sql);

  std::size_t size() const { return entries_.size(); }

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  struct Entry {
    std::string sql;
    std::unique_ptr<sqlite3_stmt, Finalizer> statement;
  };

  sqlite3* connection_;
  // Most recently used first.
  std::list<Entry> entries_;
  // Keyed by views of the texts in `entries_`, whose nodes never move.
  std::unordered_map<std::string_view, std::list<Entry>::iterator> bySql_;
};
