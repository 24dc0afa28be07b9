/*
 * Maps a channel's database name to the absolute path SQLite opens. Cheap checks on the raw text
 * come first. Then the databases folder is built from the bundle identifier and created. The
 * folder and the candidate are both resolved through existing links, and the containment and
 * dangling-link checks run on those resolved strings.
 */
#include "SqlDatabaseLocation.h"

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "FileSystem.h"
#include "NSBundle.h"
#include "NSFileManager.h"

namespace {

constexpr const char* kInMemoryName = ":memory:";

bool isInside(const std::string& path, const std::string& folder) {
  // A '/' must follow the prefix, with at least one byte after it. With folder "/x/databases",
  // "/x/databases/a" is inside, but "/x/databases" and "/x/databases2/a" are not.
  return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

std::optional<std::string> databasesFolder() {
  auto identifier = NSBundle::mainBundle()->bundleIdentifierAsFileName();
  if (!identifier) return std::nullopt;
  return NSFileManager::applicationSupportDirectory() + "/" + *identifier + "/databases";
}

}  // namespace

SqlOutcome<std::string> databaseLocationForName(const std::string& name) {
  namespace fs = std::filesystem;
  // This runs before every other rule, so ":memory:" never touches the folder.
  if (name == kInMemoryName) return name;
  if (name.empty()) return sqlInvalidArgument("The database name is empty");
  if (name.find('\0') != std::string::npos) {
    return sqlInvalidArgument("The database name contains a zero byte");
  }
  if (name.front() == '/') return sqlInvalidArgument("The database name must be relative");
  if (name.find("..") != std::string::npos) {
    return sqlInvalidArgument("The database name must not contain \"..\"");
  }

  auto knownFolder = databasesFolder();
  if (!knownFolder) {
    return FlutterError::errorWithCode(
        "SQLITE_ERROR",
        "The application has no databases folder: its bundle identifier cannot name a folder",
        Value(Value::Dictionary{{Value("resultCode"), Value(SQLITE_CANTOPEN)}}));
  }
  const std::string& folder = *knownFolder;
  createDirectoryPath(folder);
  std::error_code failure;
  // If canonicalising fails, the lexically normalised text is used instead, so the containment
  // check still compares two like strings. The one error_code is reused, and each call sets it
  // afresh.
  std::string resolvedFolder = fs::weakly_canonical(folder, failure).string();
  if (failure) resolvedFolder = fs::path(folder).lexically_normal().string();
  std::string resolved = fs::weakly_canonical(fs::path(folder) / name, failure).string();
  if (failure) resolved = (fs::path(resolvedFolder) / name).lexically_normal().string();

  if (!isInside(resolved, resolvedFolder)) {
    return sqlInvalidArgument("The database name must name a file inside the databases folder");
  }
  // Every existing link on the way has been resolved, so a link left at the end points nowhere;
  // creating the database would create its target, wherever that is.
  if (fs::is_symlink(fs::symlink_status(resolved, failure))) {
    return sqlInvalidArgument("The database name is a link that points nowhere");
  }
  return resolved;
}
