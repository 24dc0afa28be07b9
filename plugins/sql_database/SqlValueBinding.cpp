#include "SqlValueBinding.h"

#include <cstdint>
#include <string>

#include "NSString.h"
#include "SqlErrors.h"

namespace {

std::optional<FlutterError> bound(sqlite3_stmt* statement, int status) {
  if (status == SQLITE_OK) return std::nullopt;
  return sqliteFailure(sqlite3_db_handle(statement));
}

}  // namespace

std::optional<FlutterError> bindArgument(sqlite3_stmt* statement, int position,
                                         const Value& argument) {
  switch (argument.kind()) {
    case Value::Kind::Null:
      return bound(statement, sqlite3_bind_null(statement, position));
    case Value::Kind::Boolean:
      return bound(statement, sqlite3_bind_int(statement, position, *argument.asBoolean() ? 1 : 0));
    case Value::Kind::Integer:
      return bound(statement, sqlite3_bind_int64(statement, position, *argument.asInteger()));
    case Value::Kind::Double:
      return bound(statement, sqlite3_bind_double(statement, position, *argument.asDouble()));
    case Value::Kind::String: {
      const std::string& text = *argument.asString();
      return bound(statement, sqlite3_bind_text64(statement, position, text.data(), text.size(),
                                                  SQLITE_STATIC, SQLITE_UTF8));
    }
    case Value::Kind::Data: {
      const Value::Data& data = *argument.asData();
      // A null pointer would bind null, not an empty blob.
      if (data.empty()) return bound(statement, sqlite3_bind_zeroblob(statement, position, 0));
      return bound(statement, sqlite3_bind_blob64(statement, position, data.data(), data.size(),
                                                  SQLITE_STATIC));
    }
    default:
      return sqlInvalidArgument("Argument " + std::to_string(position) +
                                " is of a kind SQLite cannot store (only null, booleans, integers, "
                                "floating-point numbers, text and data bind)");
  }
}

Value columnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return Value(static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
      const unsigned char* text = sqlite3_column_text(statement, column);
      auto length = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      if (text == nullptr) return Value(std::string());
      if (!isValidUTF8(std::string_view(reinterpret_cast<const char*>(text), length))) {
        return Value(Value::Data(text, text + length));
      }
      return Value(std::string(reinterpret_cast<const char*>(text), length));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
      auto length = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      if (bytes == nullptr) return Value(Value::Data());
      return Value(Value::Data(bytes, bytes + length));
    }
    default:
      return Value();
  }
}

std::size_t columnValueSize(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      return static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
    default:
      return 0;
  }
}
