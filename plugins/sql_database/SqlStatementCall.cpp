#include "SqlStatementCall.h"

#include <cstring>

#include "NSString.h"

namespace {

// The keys as the codec writes them; a key written another way is still found by its text.
constexpr std::uint8_t kIdKey[] = {0x07, 0x02, 'i', 'd'};
constexpr std::uint8_t kSqlKey[] = {0x07, 0x03, 's', 'q', 'l'};
constexpr std::uint8_t kArgumentsKey[] = {0x07, 0x09, 'a', 'r', 'g', 'u', 'm', 'e', 'n', 't', 's'};

enum class Field { Id, Sql, Arguments, Other };

// Reads the key of the next pair; Other for a key that is not one of the three texts.
bool readKey(FlutterStandardReader& reader, Field& field) {
  if (reader.readIfNext(kIdKey)) {
    field = Field::Id;
  } else if (reader.readIfNext(kSqlKey)) {
    field = Field::Sql;
  } else if (reader.readIfNext(kArgumentsKey)) {
    field = Field::Arguments;
  } else {
    FlutterStandardItem key;
    if (!reader.readItem(key, 1)) return false;
    bool isText = key.kind == Value::Kind::String;
    field = !isText                   ? Field::Other
            : key.text == "id"        ? Field::Id
            : key.text == "sql"       ? Field::Sql
            : key.text == "arguments" ? Field::Arguments
                                      : Field::Other;
    if (!reader.skipContents(key, 1)) return false;
  }
  return true;
}

// Reads the list's `count` elements, keeping their heads. Heads left from an earlier call are
// written over: reading a head sets its kind and everything that kind holds.
bool readArguments(FlutterStandardReader& reader, std::size_t count,
                   std::vector<FlutterStandardItem>& arguments) {
  if (arguments.size() != count) arguments.resize(count);
  for (FlutterStandardItem& argument : arguments) {
    if (!reader.readItem(argument, 2) || !reader.skipContents(argument, 2)) return false;
  }
  return true;
}

// Reads the arguments from `position` of `message` when they are the map the codec writes for
// {"id": an integer of 32 bits, "sql": a text shorter than 254 bytes, "arguments": a list shorter
// than 254 values}, keys in that order, as an interface layer sends a statement: each fixed part is
// checked as a whole. False for anything else, malformed bytes included, which are then read the
// usual way.
bool readUsualStatementCall(std::span<const std::uint8_t> message, std::size_t position,
                            SqlStatementCall& call) {
  static constexpr std::uint8_t kHead[] = {0x0d, 0x03, 0x07, 0x02, 'i', 'd', 0x03};
  static constexpr std::uint8_t kSqlHead[] = {0x07, 0x03, 's', 'q', 'l', 0x07};
  static constexpr std::uint8_t kArgumentsHead[] = {0x07, 0x09, 'a', 'r', 'g', 'u',
                                                    'm',  'e',  'n', 't', 's', 0x0c};
  std::span<const std::uint8_t> rest = message.subspan(position);
  auto take = [&rest](std::span<const std::uint8_t> expected) {
    if (rest.size() < expected.size() ||
        std::memcmp(rest.data(), expected.data(), expected.size()) != 0) {
      return false;
    }
    rest = rest.subspan(expected.size());
    return true;
  };

  std::int32_t id = 0;
  if (!take(kHead) || rest.size() < sizeof id) return false;
  std::memcpy(&id, rest.data(), sizeof id);
  rest = rest.subspan(sizeof id);
  if (!take(kSqlHead) || rest.empty() || rest[0] >= 254 || rest.size() - 1 < rest[0]) return false;
  std::string_view sql(reinterpret_cast<const char*>(rest.data() + 1), rest[0]);
  if (!isValidUTF8(sql)) return false;
  rest = rest.subspan(1 + sql.size());
  if (!take(kArgumentsHead) || rest.empty() || rest[0] >= 254) return false;
  std::size_t count = rest[0];

  FlutterStandardReader elements(message, message.size() - rest.size() + 1);
  if (!readArguments(elements, count, call.arguments) || !elements.atEnd()) return false;
  call.argumentsAreAMap = true;
  call.idIsAnInteger = true;
  call.id = id;
  call.sqlIsText = true;
  call.sql = sql;
  call.argumentsAreAList = true;
  return true;
}

}  // namespace

bool readSqlStatementCall(std::span<const std::uint8_t> message, FlutterStandardReader& reader,
                          SqlStatementCall& call) {
  if (readUsualStatementCall(message, reader.position(), call)) return true;

  call.argumentsAreAMap = false;
  call.idIsAnInteger = false;
  call.id = 0;
  call.sqlIsText = false;
  call.sql = {};
  call.argumentsAreAList = true;
  bool hasArgumentList = false;

  FlutterStandardItem map;
  if (!reader.readItem(map, 0)) return false;
  call.argumentsAreAMap = map.kind == Value::Kind::Dictionary;
  if (!call.argumentsAreAMap) {
    call.arguments.clear();
    return reader.skipContents(map, 0) && reader.readEnd();
  }

  bool seenId = false;
  bool seenSql = false;
  bool seenArguments = false;
  FlutterStandardItem value;
  for (std::size_t pair = 0; pair < map.count; ++pair) {
    Field field = Field::Other;
    if (!readKey(reader, field)) return false;
    bool* seen = field == Field::Id          ? &seenId
                 : field == Field::Sql       ? &seenSql
                 : field == Field::Arguments ? &seenArguments
                                             : nullptr;
    if (seen == nullptr || *seen) {
      if (!reader.skipValue(1)) return false;
      continue;
    }
    *seen = true;
    if (!reader.readItem(value, 1)) return false;
    if (field == Field::Id) {
      call.idIsAnInteger = value.kind == Value::Kind::Integer;
      call.id = value.integer;
    } else if (field == Field::Sql) {
      call.sqlIsText = value.kind == Value::Kind::String;
      call.sql = value.text;
    } else if (value.kind == Value::Kind::Array) {
      hasArgumentList = true;
      if (!readArguments(reader, value.count, call.arguments)) return false;
      continue;
    } else {
      call.argumentsAreAList = value.kind == Value::Kind::Null;
    }
    if (!reader.skipContents(value, 1)) return false;
  }
  if (!hasArgumentList) call.arguments.clear();
  return reader.readEnd();
}
