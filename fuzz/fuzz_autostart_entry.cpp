// Reading an autostart entry as the login-item service does: the group, the switches, the Exec
// command line and its program. A program read back must quote to a command line that reads
// back to the same program.

#include <cstdlib>
#include <string_view>

#include "DesktopEntry.h"
#include "DesktopEntryCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view contents(reinterpret_cast<const char*>(data), size);
  auto entry = DesktopEntry::parse(contents);
  if (!entry) return 0;
  entry->booleanForKey("Hidden");
  entry->booleanForKey("X-GNOME-Autostart-enabled");
  entry->stringForKey("Type");
  auto exec = entry->stringForKey("Exec");
  if (!exec) return 0;
  auto program = desktopEntryProgramOfCommandLine(*exec);
  if (!program || program->empty() || program->front() != '/') return 0;
  auto commandLine = desktopEntryCommandLineForProgram(*program);
  if (!commandLine || desktopEntryProgramOfCommandLine(*commandLine) != program) std::abort();
  if (auto escaped = desktopEntryEscapedString(*commandLine)) {
    if (desktopEntryUnescapedString(*escaped) != commandLine) std::abort();
  }
  return 0;
}
