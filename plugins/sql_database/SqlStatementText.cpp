#include "SqlStatementText.h"

namespace {

bool isSpaceOrSeparator(char character) {
  switch (character) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ';':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool holdsNoStatement(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (isSpaceOrSeparator(text[at])) {
      ++at;
    } else if (text.substr(at, 2) == "--") {
      std::size_t lineEnd = text.find('\n', at);
      if (lineEnd == std::string_view::npos) return true;
      at = lineEnd + 1;
    } else if (text.substr(at, 2) == "/*") {
      std::size_t commentEnd = text.find("*/", at + 2);
      if (commentEnd == std::string_view::npos) return true;
      at = commentEnd + 2;
    } else {
      return false;
    }
  }
  return true;
}
