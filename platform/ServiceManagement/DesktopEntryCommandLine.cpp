/*
 * Builds and reads back the Exec command line of a desktop entry, before the entry format's own
 * string escapes are applied. desktopEntryCommandLineForProgram puts an absolute path in double
 * quotes, backslashing the four characters takesBackslashInQuotes names and doubling each `%`.
 * desktopEntryProgramOfCommandLine undoes that quoting for the first argument, then
 * withFieldCodesExpanded turns `%%` back into `%`.
 */
#include "DesktopEntryCommandLine.h"

namespace {

bool isSeparator(char character) {
  return character == ' ' || character == '\t' || character == '\n';
}

bool takesBackslashInQuotes(char character) {
  return character == '"' || character == '`' || character == '$' || character == '\\';
}

// `argument` with `%%` read as `%`; nothing when it holds any other field code.
std::optional<std::string> withFieldCodesExpanded(std::string_view argument) {
  std::string expanded;
  expanded.reserve(argument.size());
  for (std::size_t index = 0; index < argument.size(); ++index) {
    if (argument[index] != '%') {
      expanded += argument[index];
      continue;
    }
    // A `%` at the very end, or one followed by anything but `%` (such as `%f`), is a field code,
    // so the whole argument is refused.
    if (index + 1 == argument.size() || argument[index + 1] != '%') return std::nullopt;
    expanded += '%';
    ++index;
  }
  return expanded;
}

}  // namespace

std::optional<std::string> desktopEntryCommandLineForProgram(std::string_view absolutePath) {
  if (absolutePath.empty() || absolutePath.front() != '/') return std::nullopt;
  std::string commandLine = "\"";
  for (char character : absolutePath) {
    if (takesBackslashInQuotes(character)) commandLine += '\\';
    // Example: `/opt/a%b` becomes `"/opt/a%%b"`, which the reader below turns back into
    // `/opt/a%b`.
    if (character == '%') commandLine += '%';
    commandLine += character;
  }
  commandLine += '"';
  return commandLine;
}

std::optional<std::string> desktopEntryProgramOfCommandLine(std::string_view commandLine) {
  std::size_t index = 0;
  while (index < commandLine.size() && isSeparator(commandLine[index])) ++index;
  if (index == commandLine.size()) return std::nullopt;

  std::string argument;
  if (commandLine[index] != '"') {
    for (; index < commandLine.size() && !isSeparator(commandLine[index]); ++index) {
      char character = commandLine[index];
      // An unquoted argument may not hold a quote or a backslash; this reader refuses such text
      // rather than interpreting it.
      if (character == '"' || character == '\\') return std::nullopt;
      argument += character;
    }
    return withFieldCodesExpanded(argument);
  }

  // Starts just past the opening quote; reaching the end of the text means the quote was never
  // closed.
  for (++index;; ++index) {
    if (index == commandLine.size()) return std::nullopt;
    char character = commandLine[index];
    if (character == '"') break;
    if (character == '\\') {
      // Inside quotes, a backslash may only precede one of the four characters
      // takesBackslashInQuotes names. Example: `"a\$b"` yields `a$b`, while `"a\xb"` gives
      // nothing.
      if (++index == commandLine.size() || !takesBackslashInQuotes(commandLine[index])) {
        return std::nullopt;
      }
      character = commandLine[index];
    }
    argument += character;
  }
  ++index;
  // The closing quote must end the argument: `"/bin/a"x` gives nothing, while `"/bin/a" --flag`
  // gives `/bin/a`.
  if (index < commandLine.size() && !isSeparator(commandLine[index])) return std::nullopt;
  return withFieldCodesExpanded(argument);
}
