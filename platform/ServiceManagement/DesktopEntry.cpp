/*
 * Reads desktop-entry files line by line and keeps the key=value pairs of the [Desktop Entry]
 * group in file order. Lookups search those pairs from the back. String values are unescaped only
 * when asked for. The escape and unescape functions convert between plain text and the file's
 * value form.
 */
#include "DesktopEntry.h"

#include "NSString.h"

namespace {

constexpr std::string_view kMainGroup = "Desktop Entry";

// Only spaces and tabs are blank. A carriage return is dropped only at the end, so CRLF lines read
// like LF ones.
std::string_view trimmed(std::string_view text) {
  auto isBlank = [](char character) { return character == ' ' || character == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view contents) {
  DesktopEntry entry;
  bool sawMainGroup = false;
  bool inMainGroup = false;
  while (!contents.empty()) {
    auto end = contents.find('\n');
    std::string_view line = trimmed(contents.substr(0, end));
    // With no line feed left, `end` is npos. The substring then took the rest, and dropping it all
    // ends the loop.
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    // Any header switches the group. Another group, or a header missing its closing bracket, turns
    // `inMainGroup` off, so the pairs that follow are skipped.
    if (line.front() == '[') {
      inMainGroup =
          line.size() >= 2 && line.back() == ']' && line.substr(1, line.size() - 2) == kMainGroup;
      sawMainGroup = sawMainGroup || inMainGroup;
      continue;
    }
    auto equals = line.find('=');
    if (!inMainGroup || equals == std::string_view::npos) continue;
    std::string_view key = trimmed(line.substr(0, equals));
    std::string_view value = trimmed(line.substr(equals + 1));
    if (key.empty()) continue;
    entry.keys_.emplace_back(std::string(key), std::string(value));
  }
  // A file without the main group is refused. A main group with no pairs gives an empty entry.
  if (!sawMainGroup) return std::nullopt;
  return entry;
}

std::optional<std::string> DesktopEntry::rawValueForKey(std::string_view key) const {
  for (auto pair = keys_.rbegin(); pair != keys_.rend(); ++pair) {
    if (pair->first == key) return pair->second;
  }
  return std::nullopt;
}

std::optional<std::string> DesktopEntry::stringForKey(std::string_view key) const {
  auto raw = rawValueForKey(key);
  if (!raw) return std::nullopt;
  return desktopEntryUnescapedString(*raw);
}

std::optional<bool> DesktopEntry::booleanForKey(std::string_view key) const {
  auto raw = rawValueForKey(key);
  if (!raw) return std::nullopt;
  // Only these four spellings count. "True" or "yes" answers nothing, as a missing key does.
  if (*raw == "true" || *raw == "1") return true;
  if (*raw == "false" || *raw == "0") return false;
  return std::nullopt;
}

std::optional<std::string> desktopEntryEscapedString(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // A leading space becomes \s, so the reader's trimming keeps it.
  if (!text.empty() && text.front() == ' ') {
    escaped += "\\s";
    text.remove_prefix(1);
  }
  while (!text.empty()) {
    char character = text.front();
    // A multi-byte sequence is copied as it stands. A length of zero fails the whole escape.
    std::size_t length = validUTF8SequenceLength(text);
    if (length == 0) return std::nullopt;
    if (length > 1) {
      escaped.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    text.remove_prefix(1);
    switch (character) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        // Other control characters and DEL have no escape form, so no value is given.
        if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) return std::nullopt;
        escaped += character;
    }
  }
  return escaped;
}

std::optional<std::string> desktopEntryUnescapedString(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t index = 0; index < value.size(); ++index) {
    if (value[index] != '\\') {
      text += value[index];
      continue;
    }
    // A backslash at the end, or before anything but s, n, t, r or a backslash, fails the value.
    // For example, "a\sb" reads as "a b".
    if (++index == value.size()) return std::nullopt;
    switch (value[index]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return text;
}
