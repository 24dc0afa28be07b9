#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _GKeyFile GKeyFile;

// A desktop entry file read and written with GLib's key-file parser, the reader the desktops
// themselves use. Every group, key, comment and translation the file holds is kept, in its order,
// when the entry is written out again; the accessors below act on its "Desktop Entry" group.
class DesktopEntryKeyFile {
 public:
  // An entry with no groups yet.
  DesktopEntryKeyFile();
  ~DesktopEntryKeyFile();
  DesktopEntryKeyFile(DesktopEntryKeyFile&&) noexcept;
  DesktopEntryKeyFile& operator=(DesktopEntryKeyFile&&) noexcept;

  // The entry `contents` holds, or nothing when GLib cannot read it as a key file (a line that is
  // no group, key or comment, a key before the first group, text that is not UTF-8, ...) or its
  // first group is not "Desktop Entry", which desktops refuse.
  static std::optional<DesktopEntryKeyFile> parse(std::string_view contents);

  // The value of `key` with the string escapes undone, or nothing when the key is missing, its
  // value holds an unknown escape or is not UTF-8.
  std::optional<std::string> stringForKey(const std::string& key) const;
  // The Boolean value of `key` ("true" or "1", "false" or "0"), or nothing when the key is
  // missing or holds anything else.
  std::optional<bool> booleanForKey(const std::string& key) const;

  // Sets `key` to `escapedValue`, which must already be in the format's escaped form (see
  // `desktopEntryEscapedString`); written as it stands. An existing key keeps its place, a new one
  // goes at the end of the group, which is created when missing.
  void setEscapedValueForKey(const std::string& key, const std::string& escapedValue);

  // The whole file as it is to be written.
  std::string contents() const;

 private:
  struct Release {
    void operator()(GKeyFile* keyFile) const;
  };
  std::unique_ptr<GKeyFile, Release> keyFile_;
};

// `text` as a desktop entry string value: a backslash, line feed, tab and carriage return take
// their escapes, and so does a leading space, which a reader would drop. Nothing when `text` is
// not valid UTF-8 or holds another control character, which no entry can carry.
std::optional<std::string> desktopEntryEscapedString(std::string_view text);
