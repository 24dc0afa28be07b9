/*
 * Moves values between messages and SQLite statements. bindArgument turns each incoming kind into
 * one bind call, and writeColumnValue reads one result column into the answer after charging the
 * budget. Bind failures are reported through an error built from the statement's own connection.
 */
#include "SqlValueBinding.h"

#include <cstdint>
#include <string>

#include "NSString.h"
#include "SqlErrors.h"
#include "Value.h"

namespace {

// Nothing on SQLITE_OK; any other status becomes the failure built from the connection that owns
// the statement, found through the statement.
std::optional<FlutterError> bound(sqlite3_stmt* statement, int status) {
  if (status == SQLITE_OK) return std::nullopt;
  return sqliteFailure(sqlite3_db_handle(statement));
}

}  // namespace

std::optional<FlutterError> bindArgument(sqlite3_stmt* statement, int position,
                                         const FlutterStandardItem& argument) {
  switch (argument.kind) {
    case Value::Kind::Null:
      return bound(statement, sqlite3_bind_null(statement, position));
    case Value::Kind::Boolean:
      // A boolean is stored as an integer, so reading it back through writeColumnValue yields 1 or
      // 0, not a boolean.
      return bound(statement, sqlite3_bind_int(statement, position, argument.boolean ? 1 : 0));
    case Value::Kind::Integer:
      return bound(statement, sqlite3_bind_int64(statement, position, argument.integer));
    case Value::Kind::Double:
      return bound(statement, sqlite3_bind_double(statement, position, argument.number));
    case Value::Kind::String: {
      // A null pointer would bind null, not empty text.
      const char* text = argument.text.empty() ? "" : argument.text.data();
      // SQLITE_STATIC makes SQLite read the bytes in place rather than copy them.
      return bound(statement, sqlite3_bind_text64(statement, position, text, argument.text.size(),
                                                  SQLITE_STATIC, SQLITE_UTF8));
    }
    case Value::Kind::Data:
      // A null pointer would bind null, not an empty blob.
      if (argument.bytes.empty()) {
        return bound(statement, sqlite3_bind_zeroblob(statement, position, 0));
      }
      return bound(statement, sqlite3_bind_blob64(statement, position, argument.bytes.data(),
                                                  argument.bytes.size(), SQLITE_STATIC));
    default:
      // Any other kind is refused before SQLite sees it; the position in the message counts from
      // 1, as SQLite's does.
      return sqlInvalidArgument("Argument " + std::to_string(position) +
                                " is of a kind SQLite cannot store (only null, booleans, integers, "
                                "floating-point numbers, text and data bind)");
  }
}

bool writeColumnValue(FlutterStandardWriter& answer, sqlite3_stmt* statement, int column,
                      SqlAnswerBudget& budget) {
  // One call into the statement for the column; the value is read from there, on this thread only.
  sqlite3_value* value = sqlite3_column_value(statement, column);
  // The value's storage class picks the branch. Each branch charges the budget before writing, so
  // a refused charge leaves the answer unchanged.
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      if (!budget.charge(sizeof(Value))) return false;
      answer.writeInteger(static_cast<std::int64_t>(sqlite3_value_int64(value)));
      return true;
    case SQLITE_FLOAT:
      if (!budget.charge(sizeof(Value))) return false;
      answer.writeDouble(sqlite3_value_double(value));
      return true;
    case SQLITE_TEXT: {
      // The byte count excludes the terminator: text of 6 bytes charges sizeof(Value) + 6.
      auto length = static_cast<std::size_t>(sqlite3_value_bytes(value));
      if (!budget.charge(sizeof(Value) + length)) return false;
      const unsigned char* text = sqlite3_value_text(value);
      if (text == nullptr) {
        answer.writeText({});
        return true;
      }
      std::string_view view(reinterpret_cast<const char*>(text), length);
      if (isValidUTF8(view)) {
        answer.writeText(view);
      } else {
        answer.writeData({text, length});
      }
      return true;
    }
    case SQLITE_BLOB: {
      auto length = static_cast<std::size_t>(sqlite3_value_bytes(value));
      if (!budget.charge(sizeof(Value) + length)) return false;
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
      // SQLite can return a null pointer for an empty blob, so that case goes out as empty data.
      answer.writeData(bytes == nullptr ? std::span<const std::uint8_t>()
                                        : std::span<const std::uint8_t>(bytes, length));
      return true;
    }
    // NULL is the only storage class left here; it is charged as one bare value.
    default:
      if (!budget.charge(sizeof(Value))) return false;
      answer.writeNull();
      return true;
  }
}
