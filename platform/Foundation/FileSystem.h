#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Small file helpers shared by the stand-ins that keep files (user defaults, the autostart
// entry, the property-list readers). They report failure by their result and never throw.

// The whole contents of the regular file at `path`, or nothing when it cannot be read: missing,
// not a regular file, unreadable, or larger than `maxBytes` (checked before anything is read, and
// again while reading, so a file that grows meanwhile is refused too). The file is opened
// close-on-exec and without blocking, so a named pipe at the path is refused rather than waited on.
std::optional<std::string> readFileContents(const std::string& path, std::size_t maxBytes);

// What a look at `path` (without following a final link) finds.
enum class PathPresence {
  Absent,   // nothing there: the path or one of its folders does not exist
  Present,  // something is there (a file, folder, link or other node)
  Unknown,  // the system could not look (a folder on the way cannot be searched, a loop, ...)
};
PathPresence pathPresence(const std::string& path);

// Replaces the file at `path` with `contents` so that a crash at any moment leaves either the
// old or the new file in place: writes a temporary file `<path>.tmp-XXXXXX` beside it (mode
// 0600, close-on-exec), syncs it, renames it over `path`, then syncs the folder. First removes
// the temporary files of that exact form that earlier writes left behind when they were cut off.
// Answers true once the rename has succeeded (the folder sync is then only for durability, and
// its failure does not change what a reader of `path` sees); false, with the old file untouched
// and no temporary file left, when anything before it fails.
bool writeFileAtomically(const std::string& path, std::string_view contents);

// Creates `path` and any missing parent folders, each new one with mode 0700. Answers true when
// `path` is a folder afterwards.
bool createDirectoryPath(const std::string& path);

// The folder part of `path` ("" for a bare name).
std::string parentDirectory(const std::string& path);
