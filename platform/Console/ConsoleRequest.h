#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "ConsoleValues.h"

// One console line read as a request, before any request form looks at it.
struct ConsoleRequestLine {
  // The line's JSON value, discarded when the line is not JSON. Nesting is bounded while the
  // line is parsed: a value more than `kMaximumValueNesting` levels below the request is cut off
  // where it goes too deep and replaced by a placeholder that no request form accepts, so nothing
  // deeper is ever built or copied.
  ConsoleJSON json;
  // Why the request's "id" cannot be echoed exactly (it nests too deep, or holds a number that
  // would come back written differently); empty when it can, or when there is no id.
  std::string idRefusal;
};

// Parses `line` (one line without its newline). Never throws; the parse itself does not recurse,
// so any nesting within the line's length is safe.
ConsoleRequestLine parseConsoleRequestLine(std::string_view line);

// A request that is none of the console's forms; answered as BAD_REQUEST with `message`.
struct BadRequest {
  std::string message;
};

// {"error": {"code": "BAD_REQUEST", "message": message}}.
ConsoleJSON badRequestResponse(const std::string& message);

// Field checks of the request forms; each throws BadRequest when the request does not pass.
// Only the keys in `allowed`, and "id", may appear.
void requireOnlyKeys(const ConsoleJSON& request, std::set<std::string> allowed);
// The text under `key`; the reference lives as long as `request`.
const std::string& requireText(const ConsoleJSON& request, const char* key);
// The integer under `key`.
std::int64_t requireInteger(const ConsoleJSON& request, const char* key);
