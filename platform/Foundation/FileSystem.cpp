#include "FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>

namespace {

bool writeAll(int descriptor, std::string_view contents) {
  while (!contents.empty()) {
    ssize_t written = ::write(descriptor, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool syncDirectory(const std::string& directory) {
  int descriptor =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool synced = ::fsync(descriptor) == 0;
  ::close(descriptor);
  return synced;
}

constexpr std::string_view kTemporarySuffix = ".tmp-";
// The length of the random part that `mkostemp` puts in place of its XXXXXX.
constexpr std::size_t kTemporaryRandomLength = 6;

bool isLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether `entry` is named as `writeFileAtomically` names its temporary files for `name`.
bool isTemporaryNameFor(std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + kTemporarySuffix.size() + kTemporaryRandomLength ||
      entry.substr(0, name.size()) != name ||
      entry.substr(name.size(), kTemporarySuffix.size()) != kTemporarySuffix) {
    return false;
  }
  for (char c : entry.substr(name.size() + kTemporarySuffix.size())) {
    if (!isLetterOrDigit(c)) return false;
  }
  return true;
}

// How long a temporary file must have been left unchanged to count as stale. A write takes
// milliseconds; a younger file may belong to a write of another process that is still going on.
constexpr time_t kStaleTemporaryFileSeconds = 60;

// Removes the regular files beside `path` named `<name>.tmp-XXXXXX` and left unchanged for a
// minute: temporary files of earlier writes that were cut off (a kill, a crash, a power cut) before
// their rename.
void removeStaleTemporaryFiles(const std::string& path) {
  const std::string directory = parentDirectory(path);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  int descriptor =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  DIR* entries = ::fdopendir(descriptor);
  if (entries == nullptr) {
    ::close(descriptor);
    return;
  }
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(entries)) {
    if (!isTemporaryNameFor(entry->d_name, name)) continue;
    struct stat status {};
    if (::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && now - status.st_mtime >= kStaleTemporaryFileSeconds) {
      ::unlinkat(descriptor, entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

// Reads to the end of `descriptor`, expecting about `expected` bytes; nothing when reading fails or
// more than `maxBytes` arrive.
std::optional<std::string> readAtMost(int descriptor, std::size_t maxBytes, std::size_t expected) {
  std::string contents;
  contents.resize(std::min(expected, maxBytes) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == contents.size()) {
      if (filled > maxBytes) return std::nullopt;
      contents.resize(std::min(contents.size() * 2, maxBytes + 1));
    }
    ssize_t got = ::read(descriptor, contents.data() + filled, contents.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > maxBytes) return std::nullopt;
  contents.resize(filled);
  return contents;
}

}  // namespace

std::optional<std::string> readFileContents(const std::string& path, std::size_t maxBytes) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  std::optional<std::string> contents;
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
      static_cast<std::uintmax_t>(status.st_size) <= maxBytes) {
    contents = readAtMost(descriptor, maxBytes, static_cast<std::size_t>(status.st_size));
  }
  ::close(descriptor);
  return contents;
}

PathPresence pathPresence(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return PathPresence::Present;
  return errno == ENOENT || errno == ENOTDIR ? PathPresence::Absent : PathPresence::Unknown;
}

bool writeFileAtomically(const std::string& path, std::string_view contents) {
  removeStaleTemporaryFiles(path);
  std::string temporary = path + std::string(kTemporarySuffix) + "XXXXXX";
  int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return false;
  bool written =
      writeAll(descriptor, contents) && ::fchmod(descriptor, 0600) == 0 && ::fsync(descriptor) == 0;
  written = (::close(descriptor) == 0) && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The new file is in place: a reader of `path` sees it from now on, whether or not the folder's
  // entry reaches the disk before a power cut.
  syncDirectory(parentDirectory(path));
  return true;
}

bool createDirectoryPath(const std::string& path) {
  // No longer path can be made, and refusing it here bounds the recursion below by PATH_MAX.
  if (path.empty() || path.size() >= PATH_MAX) return false;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  std::string parent = parentDirectory(path);
  if (!parent.empty() && parent != path && !createDirectoryPath(parent)) return false;
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string parentDirectory(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
