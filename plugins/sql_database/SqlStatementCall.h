#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "FlutterStandardReader.h"

// The fields of an "execute" or "query" call as the channel reads them from the arguments map:
// the first pair whose key is the text "id", "sql" or "arguments" counts, as a map lookup finds
// it. Texts and data are views into the message, valid while the message lives.
struct SqlStatementCall {
  bool argumentsAreAMap = false;
  bool idIsAnInteger = false;
  std::int64_t id = 0;
  bool sqlIsText = false;
  std::string_view sql;
  // "arguments" left out or null: no statement arguments.
  bool argumentsAreAList = true;
  // The statement arguments' heads, in order; a list or map among them is only its head, its
  // contents checked and passed over.
  std::vector<FlutterStandardItem> arguments;
};

// Reads the arguments of the call in `message` from `reader`, which stands on `message` right after
// the method name, to the end of the message, into `call` (whose argument list keeps its room from
// one call to the next), checking every byte as strictly as the value-tree decode. False when the
// message is malformed; `reader.error()` says why.
bool readSqlStatementCall(std::span<const std::uint8_t> message, FlutterStandardReader& reader,
                          SqlStatementCall& call);
