#include "XDGAutostartAppService.h"

#include <unistd.h>

#include "DesktopEntry.h"
#include "DesktopEntryCommandLine.h"
#include "FileSystem.h"
#include "NSBundle.h"
#include "XDGBaseDirectory.h"

namespace {

// The largest autostart entry the host reads. Real entries hold a few hundred bytes.
constexpr std::size_t kMaximumEntryFileBytes = 1024 * 1024;

enum class EntryState { Missing, Enabled, SwitchedOff, Foreign };

bool isSwitchedOff(const DesktopEntry& entry) {
  return entry.booleanForKey("Hidden") == true ||
         entry.booleanForKey("X-GNOME-Autostart-enabled") == false;
}

bool runsProgram(const DesktopEntry& entry, const std::string& executable) {
  if (entry.stringForKey("Type") != "Application") return false;
  auto commandLine = entry.stringForKey("Exec");
  return commandLine && desktopEntryProgramOfCommandLine(*commandLine) == executable;
}

EntryState stateOfEntry(const std::string& path, const std::string& executable) {
  if (pathPresence(path) == PathPresence::Absent) return EntryState::Missing;
  auto contents = readFileContents(path, kMaximumEntryFileBytes);
  auto entry = contents ? DesktopEntry::parse(*contents) : std::nullopt;
  if (!entry) return EntryState::Foreign;
  if (isSwitchedOff(*entry)) return EntryState::SwitchedOff;
  return runsProgram(*entry, executable) ? EntryState::Enabled : EntryState::Foreign;
}

std::string applicationName(const NSBundle& bundle) {
  const Value* name = bundle.infoDictionary().objectForKey("CFBundleName");
  if (name != nullptr && name->asString() != nullptr && !name->asString()->empty()) {
    return *name->asString();
  }
  return bundle.bundleIdentifier();
}

// The whole entry for `executable`, or nothing when its path cannot be written in one.
std::optional<std::string> entryContents(const NSBundle& bundle, const std::string& executable) {
  auto commandLine = desktopEntryCommandLineForProgram(executable);
  auto exec = commandLine ? desktopEntryEscapedString(*commandLine) : std::nullopt;
  if (!exec) return std::nullopt;
  auto name = desktopEntryEscapedString(applicationName(bundle));
  if (!name) name = desktopEntryEscapedString(bundle.bundleIdentifier());
  if (!name) return std::nullopt;
  return "[Desktop Entry]\nType=Application\nName=" + *name + "\nExec=" + *exec + "\n";
}

}  // namespace

std::optional<std::string> XDGAutostartAppService::entryPath() {
  auto identifier = NSBundle::mainBundle()->bundleIdentifierAsFileName();
  if (!identifier) return std::nullopt;
  return xdgConfigHome() + "/autostart/" + *identifier + ".desktop";
}

bool XDGAutostartAppService::isEnabled() const {
  auto path = entryPath();
  if (!path) return false;
  return stateOfEntry(*path, NSBundle::mainBundle()->executablePath()) == EntryState::Enabled;
}

void XDGAutostartAppService::setEnabled(bool enabled) {
  auto path = entryPath();
  if (!path) return;
  if (!enabled) {
    ::unlink(path->c_str());
    return;
  }
  auto bundle = NSBundle::mainBundle();
  std::string executable = bundle->executablePath();
  EntryState state = stateOfEntry(*path, executable);
  if (state == EntryState::Enabled || state == EntryState::SwitchedOff) return;
  auto contents = entryContents(*bundle, executable);
  if (!contents || !createDirectoryPath(parentDirectory(*path))) return;
  writeFileAtomically(*path, *contents);
}
