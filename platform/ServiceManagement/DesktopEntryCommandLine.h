#pragma once

#include <optional>
#include <string>
#include <string_view>

// The command line of a desktop entry's `Exec` key, before the string escapes of the entry
// format are applied (see `desktopEntryEscapedString`).

// A command line that runs the program at `absolutePath` with no arguments: the path in double
// quotes, where `"`, backtick, `$` and `\` take a backslash, and `%` is doubled so that it is not
// read as a field code. Nothing when the path is not absolute.
std::optional<std::string> desktopEntryCommandLineForProgram(std::string_view absolutePath);

// The program a command line runs: its first argument with the quoting undone and `%%` read as
// `%`. Nothing when the first argument is missing, is not quoted as the format requires (an
// unknown escape, a quote left open or joined to further text) or holds another field code.
std::optional<std::string> desktopEntryProgramOfCommandLine(std::string_view commandLine);
