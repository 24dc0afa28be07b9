#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "FlutterStandardReader.h"

// The statement arguments of a call, where they lie in its message: `count` values starting at
// `position`. Valid while the message lives.
struct SqlStatementArguments {
  std::span<const std::uint8_t> message;
  std::size_t position = 0;
  std::size_t count = 0;
};

// The fields of an "execute" or "query" call as the channel reads them from the arguments map:
// the first pair whose key is the text "id", "sql" or "arguments" counts, as a map lookup finds
// it. Texts are views into the message.
struct SqlStatementCall {
  bool argumentsAreAMap = false;
  bool idIsAnInteger = false;
  std::int64_t id = 0;
  bool sqlIsText = false;
  std::string_view sql;
  // "arguments" left out or null: no statement arguments.
  bool argumentsAreAList = true;
  SqlStatementArguments arguments;
};

// Reads the arguments of a call from `reader`, which stands right after the method name of
// `message`, to the end of the message, checking every byte as strictly as the value-tree decode.
// False when the message is malformed; `reader.error()` says why.
bool readSqlStatementCall(FlutterStandardReader& reader, std::span<const std::uint8_t> message,
                          SqlStatementCall& call);
