#pragma once

// Fixture bundles and observations for the tests of the application-icon switch and the "app"
// channel.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "HostHarness.h"
#include "NSApplication.h"
#include "NSImage.h"
#include "NSUserDefaults.h"
#include "PlatformTrace.h"
#include "TemporaryDirectory.h"

namespace iconswitch {

inline std::string iconFilePath(const HostHarness& host) {
  return host.resourcesPath() + "/data/flutter_assets/assets/images/app_icon.png";
}
inline std::string fallbackImagePath(const HostHarness& host) {
  return host.resourcesPath() + "/AppIcon.png";
}
inline std::string defaultsPath(const HostHarness& host) {
  return host.configHome() + "/Preferences/app.quorvel.desktop.plist";
}

// What sits at the icon file's place in the bundle.
enum class IconFile { Present, Missing, Empty, Truncated };

// Lays out the harness's bundle: the icon file as `iconFile` says, and the "AppIcon" image only
// when `withFallback`.
inline void prepareBundle(const HostHarness& host, IconFile iconFile, bool withFallback) {
  const std::string icon = iconFilePath(host);
  switch (iconFile) {
    case IconFile::Present:
      break;
    case IconFile::Missing:
      std::filesystem::remove(icon);
      break;
    case IconFile::Empty:
      writeTestFile(icon, "");
      break;
    case IconFile::Truncated: {
      std::string png = readTestFile(icon);
      writeTestFile(icon, png.substr(0, png.size() / 2));
      break;
    }
  }
  if (!withFallback) std::filesystem::remove(fallbackImagePath(host));
}

// Writes the defaults file as an earlier run would have left it.
inline void writeDefaults(const HostHarness& host, const std::string& dictionaryBody) {
  writeTestFile(defaultsPath(host),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" +
                    dictionaryBody + "</dict>\n</plist>\n");
}

// Which image the application shows: the path it was loaded from, or "none".
inline std::string shownIcon() {
  auto image = NSApp->applicationIconImage();
  return image ? image->sourcePath() : "none";
}

// The icon choice in the defaults file on disk, as a later process would read it: "true",
// "false", "none", or "other" for a value that is not a Boolean.
inline std::string storedChoice(const HostHarness& host) {
  NSUserDefaults onDisk(defaultsPath(host));
  const Value* stored = onDisk.objectForKey("UseLightIcon");
  if (stored == nullptr) return "none";
  if (stored->asBoolean() == nullptr) return "other";
  return *stored->asBoolean() ? "true" : "false";
}

// Records, in order, the platform calls that the icon switch makes: image loads and lookups and
// the writes and flushes of the user defaults. Each write is recorded with the icon shown at
// that moment, so a test can see that the icon was set first.
class IconSwitchEvents {
 public:
  IconSwitchEvents() {
    PlatformTrace::setRecorder([this](std::string_view event) {
      all.emplace_back(event);
      if (event.starts_with("NSImage.") || event.starts_with("NSUserDefaults.")) {
        std::string line(event);
        if (event.starts_with("NSUserDefaults.setBool")) line += " shown=" + shownIcon();
        switchCalls.push_back(line);
      }
    });
  }
  ~IconSwitchEvents() { PlatformTrace::setRecorder(nullptr); }
  IconSwitchEvents(const IconSwitchEvents&) = delete;
  IconSwitchEvents& operator=(const IconSwitchEvents&) = delete;

  // The position of the first event of `all` that starts with `prefix`, or -1.
  long find(std::string_view prefix) const {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].starts_with(prefix)) return static_cast<long>(i);
    }
    return -1;
  }

  std::vector<std::string> all;
  std::vector<std::string> switchCalls;
};

inline Value lightIconArguments(bool useLightIcon) {
  return Value(Value::Dictionary{{"useLightIcon", useLightIcon}});
}

}  // namespace iconswitch
