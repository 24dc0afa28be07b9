#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "SMAppService.h"

// The login-item service backed by an XDG autostart entry:
// `<XDG config home>/autostart/<bundle identifier>.desktop`, naming the main bundle's executable
// by its absolute path. The folder, the identifier and the executable are looked up afresh on
// every call, so the service follows the environment and the main bundle a test sets up. The
// entry is read and written with GLib's key-file parser.
//
// The entry counts as enabled only when it exists, runs this executable and the desktop has not
// switched it off (`Hidden=true` or `X-GNOME-Autostart-enabled=false`). A switched-off entry is
// the user's answer to the registration: registering again leaves it exactly as it is, reading
// it answers false, and unregistering removes it like any other entry. Something at the path that
// cannot be read (larger than `kMaximumEntryFileBytes`, not a regular file, not accessible)
// reads false and is left as it is by registering; unregistering removes it unless it is a
// folder.
class XDGAutostartAppService : public SMAppService {
 public:
  // The largest autostart entry the host reads. Real entries hold a few hundred bytes.
  static constexpr std::size_t kMaximumEntryFileBytes = 1024 * 1024;

  // Reads the entry; false when it is missing, unreadable, switched off or names another
  // program, when the main bundle has no identifier, and when the executable's path holds a `%`,
  // which no desktop launcher starts.
  bool isEnabled() const override;

  // true: writes the entry atomically, creating the autostart folder (mode 0700) when needed,
  // unless an entry that runs this executable, one the desktop switched off, or something that
  // cannot be read is already there. A foreign entry is rewritten with this application's `Type`,
  // `Name` and `Exec`, keeping its other keys, groups, comments and translations. Nothing is
  // written when the executable's path is not absolute, holds a `%`, or cannot be written in an
  // entry (invalid UTF-8, control characters other than tab, line feed and carriage return).
  // false: removes the entry. Failures are swallowed, as the service's contract says.
  void setEnabled(bool enabled) override;

  // The entry's path for the current main bundle and environment, or nothing when the bundle's
  // identifier is empty or holds a `/`.
  static std::optional<std::string> entryPath();
};
