/*
 * Wraps a GKeyFile so that a desktop entry can be parsed, queried in its "Desktop Entry" group,
 * edited and serialized again, and escapes plain text into the format's string value form. parse
 * loads the file with comments and translations kept, so contents() writes them back out. The
 * accessors read kMainGroup through GLib, with an ErrorSlot catching each GError so that any
 * failure becomes an empty optional. setEscapedValueForKey stores its text exactly as given, so
 * callers pass values through desktopEntryEscapedString first.
 */
#include "DesktopEntryKeyFile.h"

#include <glib.h>

#include "NSString.h"

namespace {

constexpr const char* kMainGroup = "Desktop Entry";

// GLib's reports of a missing key or an unreadable value are answered as "no value".
struct ErrorSlot {
  GError* error = nullptr;
  // The destructor frees any error GLib stored, on every return path, so callers can return early
  // without cleanup.
  ~ErrorSlot() { g_clear_error(&error); }
};

}  // namespace

void DesktopEntryKeyFile::Release::operator()(GKeyFile* keyFile) const {
  g_key_file_free(keyFile);
}

// The unique_ptr owns the GKeyFile and frees it through Release; the defaulted moves hand that
// ownership over and leave the moved-from object holding null.
DesktopEntryKeyFile::DesktopEntryKeyFile() : keyFile_(g_key_file_new()) {}
DesktopEntryKeyFile::~DesktopEntryKeyFile() = default;
DesktopEntryKeyFile::DesktopEntryKeyFile(DesktopEntryKeyFile&&) noexcept = default;
DesktopEntryKeyFile& DesktopEntryKeyFile::operator=(DesktopEntryKeyFile&&) noexcept = default;

std::optional<DesktopEntryKeyFile> DesktopEntryKeyFile::parse(std::string_view contents) {
  DesktopEntryKeyFile entry;
  ErrorSlot slot;
  if (!g_key_file_load_from_data(
          entry.keyFile_.get(), contents.data(), contents.size(),
          GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), &slot.error)) {
    return std::nullopt;
  }
  // GLib returns the start group as an allocated copy, or null when there are no groups, and it is
  // freed below. The first group must be "Desktop Entry", so a file where that group comes second
  // is refused.
  gchar* startGroup = g_key_file_get_start_group(entry.keyFile_.get());
  bool startsWithMainGroup = startGroup != nullptr && std::string_view(startGroup) == kMainGroup;
  g_free(startGroup);
  if (!startsWithMainGroup) return std::nullopt;
  return entry;
}

std::optional<std::string> DesktopEntryKeyFile::stringForKey(const std::string& key) const {
  ErrorSlot slot;
  gchar* value = g_key_file_get_string(keyFile_.get(), kMainGroup, key.c_str(), &slot.error);
  // A null return covers both a missing key and a value GLib cannot unescape; the slot frees the
  // error in either case.
  if (value == nullptr) return std::nullopt;
  std::string text(value);
  g_free(value);
  return text;
}

std::optional<bool> DesktopEntryKeyFile::booleanForKey(const std::string& key) const {
  ErrorSlot slot;
  gboolean value = g_key_file_get_boolean(keyFile_.get(), kMainGroup, key.c_str(), &slot.error);
  // The error is checked rather than the return value, because a failed lookup also returns FALSE
  // and would otherwise read as a real false.
  if (slot.error != nullptr) return std::nullopt;
  return value != FALSE;
}

void DesktopEntryKeyFile::setEscapedValueForKey(const std::string& key,
                                                const std::string& escapedValue) {
  // `g_key_file_set_string` would escape again, and differently (a tab only when leading).
  g_key_file_set_value(keyFile_.get(), kMainGroup, key.c_str(), escapedValue.c_str());
}

std::string DesktopEntryKeyFile::contents() const {
  gsize length = 0;
  gchar* data = g_key_file_to_data(keyFile_.get(), &length, nullptr);
  std::string text(data, length);
  g_free(data);
  return text;
}

std::optional<std::string> desktopEntryEscapedString(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Only a leading space needs `\s`, since a reader drops spaces at the start of a value but keeps
  // inner ones. Example: " a b" becomes `\sa b`.
  if (!text.empty() && text.front() == ' ') {
    escaped += "\\s";
    text.remove_prefix(1);
  }
  while (!text.empty()) {
    char character = text.front();
    // A length of zero means the text is refused as invalid UTF-8. Multibyte sequences are copied
    // whole, because none of their bytes is below 0x80 and so none needs an escape.
    std::size_t length = validUTF8SequenceLength(text);
    if (length == 0) return std::nullopt;
    if (length > 1) {
      escaped.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    text.remove_prefix(1);
    switch (character) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        // Any other byte below 0x20, and DEL, has no escape in this format, so the whole text is
        // refused; every other single byte passes through unchanged.
        if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) return std::nullopt;
        escaped += character;
    }
  }
  return escaped;
}
