// Reading an autostart entry as the login-item service does, with GLib's key-file parser: the
// switches, the type, the Exec command line and its program. A program read back must quote to a
// command line that reads back to the same program, and an entry the service rewrites to run a
// program must read back as running it, with its switches as they were.

#include <cstdlib>
#include <string_view>

#include "DesktopEntryCommandLine.h"
#include "DesktopEntryKeyFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view contents(reinterpret_cast<const char*>(data), size);
  auto entry = DesktopEntryKeyFile::parse(contents);
  if (!entry) return 0;
  auto hidden = entry->booleanForKey("Hidden");
  auto sessionSwitch = entry->booleanForKey("X-GNOME-Autostart-enabled");
  entry->stringForKey("Type");

  if (auto exec = entry->stringForKey("Exec")) {
    auto program = desktopEntryProgramOfCommandLine(*exec);
    if (program && !program->empty() && program->front() == '/') {
      auto commandLine = desktopEntryCommandLineForProgram(*program);
      if (!commandLine || desktopEntryProgramOfCommandLine(*commandLine) != program) std::abort();
    }
  }

  const std::string program = "/opt/My \"Apps\" $HOME `x`\\/Quorvel";
  auto commandLine = desktopEntryCommandLineForProgram(program);
  auto escaped = commandLine ? desktopEntryEscapedString(*commandLine) : std::nullopt;
  if (!escaped) std::abort();
  entry->setEscapedValueForKey("Type", "Application");
  entry->setEscapedValueForKey("Exec", *escaped);
  auto rewritten = DesktopEntryKeyFile::parse(entry->contents());
  if (!rewritten) std::abort();
  auto exec = rewritten->stringForKey("Exec");
  if (!exec || desktopEntryProgramOfCommandLine(*exec) != program) std::abort();
  if (rewritten->stringForKey("Type") != "Application") std::abort();
  if (rewritten->booleanForKey("Hidden") != hidden ||
      rewritten->booleanForKey("X-GNOME-Autostart-enabled") != sessionSwitch) {
    std::abort();
  }
  return 0;
}
