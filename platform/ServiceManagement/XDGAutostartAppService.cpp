#include "XDGAutostartAppService.h"

#include <unistd.h>

#include "DesktopEntryCommandLine.h"
#include "DesktopEntryKeyFile.h"
#include "FileSystem.h"
#include "NSBundle.h"
#include "XDGBaseDirectory.h"

namespace {

enum class EntryState {
  Missing,      // nothing at the path
  Enabled,      // an entry that runs this executable and is switched on
  SwitchedOff,  // an entry the desktop switched off: the user's answer, left as it is
  Foreign,      // an entry for something else, or a file that is no key file: replaced
  Unreadable,   // something that cannot be read (too large, not a file, not accessible): kept
};

// What is at the entry's path; `entry` holds the parsed file of a foreign entry, so that a
// rewrite keeps what a user put in it.
struct EntryAtPath {
  EntryState state;
  std::optional<DesktopEntryKeyFile> entry;
};

bool isSwitchedOff(const DesktopEntryKeyFile& entry) {
  return entry.booleanForKey("Hidden") == true ||
         entry.booleanForKey("X-GNOME-Autostart-enabled") == false;
}

bool runsProgram(const DesktopEntryKeyFile& entry, const std::string& executable) {
  if (entry.stringForKey("Type") != "Application") return false;
  auto commandLine = entry.stringForKey("Exec");
  return commandLine && desktopEntryProgramOfCommandLine(*commandLine) == executable;
}

EntryAtPath entryAtPath(const std::string& path, const std::string& executable) {
  if (pathPresence(path) == PathPresence::Absent) return {EntryState::Missing, std::nullopt};
  auto contents = readFileContents(path, XDGAutostartAppService::kMaximumEntryFileBytes);
  if (!contents) return {EntryState::Unreadable, std::nullopt};
  auto entry = DesktopEntryKeyFile::parse(*contents);
  if (!entry) return {EntryState::Foreign, std::nullopt};
  if (isSwitchedOff(*entry)) return {EntryState::SwitchedOff, std::nullopt};
  if (runsProgram(*entry, executable)) return {EntryState::Enabled, std::nullopt};
  return {EntryState::Foreign, std::move(entry)};
}

// Desktop launchers look for the program before they read `%%` as `%`, so no entry can start a
// program whose path holds a `%`.
bool launchersCanStart(const std::string& executable) {
  return executable.find('%') == std::string::npos;
}

std::string applicationName(const NSBundle& bundle) {
  const Value* name = bundle.infoDictionary().objectForKey("CFBundleName");
  if (name != nullptr && name->asString() != nullptr && !name->asString()->empty()) {
    return *name->asString();
  }
  return bundle.bundleIdentifier();
}

// Makes `entry` an application entry that runs `executable`, keeping every other key, group and
// comment; false, with `entry` unchanged, when the path cannot be written in an entry.
bool makeEntryRun(DesktopEntryKeyFile& entry, const NSBundle& bundle,
                  const std::string& executable) {
  auto commandLine = desktopEntryCommandLineForProgram(executable);
  auto exec = commandLine ? desktopEntryEscapedString(*commandLine) : std::nullopt;
  if (!exec) return false;
  auto name = desktopEntryEscapedString(applicationName(bundle));
  if (!name) name = desktopEntryEscapedString(bundle.bundleIdentifier());
  if (!name) return false;
  entry.setEscapedValueForKey("Type", "Application");
  entry.setEscapedValueForKey("Name", *name);
  entry.setEscapedValueForKey("Exec", *exec);
  return true;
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
  std::string executable = NSBundle::mainBundle()->executablePath();
  return launchersCanStart(executable) &&
         entryAtPath(*path, executable).state == EntryState::Enabled;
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
  if (!launchersCanStart(executable)) return;
  EntryAtPath found = entryAtPath(*path, executable);
  if (found.state != EntryState::Missing && found.state != EntryState::Foreign) return;
  DesktopEntryKeyFile entry = found.entry ? std::move(*found.entry) : DesktopEntryKeyFile();
  if (!makeEntryRun(entry, *bundle, executable)) return;
  if (!createDirectoryPath(parentDirectory(*path))) return;
  writeFileAtomically(*path, entry.contents());
}
