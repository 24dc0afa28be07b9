// Faults in the host's surroundings while it runs: folders it cannot write, files that are damaged
// or replaced behind its back. In each the host gives the answer its channels promise, does not
// crash, and leaves every file that was already on disk as it was (or kept aside, never lost).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HostHarness.h"
#include "NSApplication.h"
#include "NSImage.h"
#include "PropertyList.h"
#include "ServiceManagement.h"

namespace {

namespace fs = std::filesystem;

const std::string kDefaults = "config/Preferences/app.quorvel.desktop.plist";
const std::string kProxies = "config/SystemConfiguration/proxies.plist";
const std::string kDatabases = "data/app.quorvel.desktop/databases";
const std::string kIcon =
    "Quorvel.app/Contents/Resources/data/flutter_assets/assets/images/app_icon.png";

std::string defaultsWith(const Value::Dictionary& values) {
  return *xmlFromPropertyList(Value(values));
}

// Dictionaries nested `levels` deep, in text the size of the nesting.
std::string deeplyNestedPropertyList(int levels) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  for (int level = 0; level < levels; ++level) xml += "<dict><key>k</key>";
  xml += "<true/>";
  for (int level = 0; level < levels; ++level) xml += "</dict>";
  return xml + "\n</plist>\n";
}

Value::Dictionary useLightIcon(bool value) {
  return {{Value("useLightIcon"), Value(value)}};
}
Value::Dictionary openDatabase(const char* path) {
  return {{Value("path"), Value(path)}};
}
// Database ids are handed out process-wide, so a step names "the database opened last" with this.
constexpr std::int64_t kOpenedDatabase = -1;
Value::Dictionary onDatabase(const char* sql) {
  return {{Value("id"), Value(kOpenedDatabase)},
          {Value("sql"), Value(sql)},
          {Value("arguments"), Value::Array{}}};
}
Value::Dictionary closeDatabase() {
  return {{Value("id"), Value(kOpenedDatabase)}};
}

// The reply an "open" must give: a database id, whichever.
const std::string kAnyDatabaseId = "a database id";

// `arguments` with the opened database's id in place of `kOpenedDatabase`.
Value withOpenedDatabase(const Value& arguments, std::int64_t opened) {
  const Value* id = arguments.objectForKey("id");
  if (id == nullptr || *id != Value(kOpenedDatabase)) return arguments;
  Value::Dictionary pairs = *arguments.asDictionary();
  for (auto& [key, value] : pairs) {
    if (*key.asString() == "id") value = Value(opened);
  }
  return Value(std::move(pairs));
}
Value::Dictionary setLoginItem(bool enabled) {
  return {{Value("setEnabledValue"), Value(enabled)}};
}

// One call from the interface layer and the reply it must get (as `describeReply` writes it, or
// `kAnyDatabaseId`); `before` runs first, to change the surroundings mid-run.
struct Step {
  std::string channel;
  std::string method;
  Value arguments;
  std::string expected;
  std::function<void(HostHarness&)> before = nullptr;
};

// A file, relative to the harness folder, and the contents it must hold at the end.
struct KeptFile {
  std::string path;
  std::string contents;
};

struct FaultCase {
  const char* fault;
  // Lays down the files already on disk and the fault itself, before the host starts.
  std::function<void(HostHarness&)> inject;
  std::vector<Step> steps;
  std::vector<KeptFile> kept;
  // What the application icon is at the end: "none", or the file it was loaded from, relative to
  // the bundle's resources.
  std::string icon;
};

// `contents` grown with zero bytes to one byte past the property-list size limit.
std::string pastTheSizeLimit(std::string contents) {
  contents.resize(kMaximumPropertyListFileBytes + 1, '\0');
  return contents;
}

// Writes `contents` at `path`, then makes the file one byte larger than the property-list size
// limit without writing the rest (a sparse file, as `pastTheSizeLimit` describes it).
void writePastTheSizeLimit(const std::string& path, const std::string& contents) {
  writeTestFile(path, contents);
  ASSERT_EQ(::truncate(path.c_str(), kMaximumPropertyListFileBytes + 1), 0) << path;
}

void replaceFolderWithFile(const std::string& folder, const std::string& contents) {
  fs::remove_all(folder);
  writeTestFile(folder, contents);
}

std::string iconDescription(const HostHarness& host) {
  auto icon = NSApp->applicationIconImage();
  if (!icon) return "none";
  const std::string prefix = host.resourcesPath() + "/";
  const std::string& source = icon->sourcePath();
  return source.compare(0, prefix.size(), prefix) == 0 ? source.substr(prefix.size()) : source;
}

TEST(HostFaultInjection, AnswersAsPromisedAndLosesNothingOnDisk) {
  const std::string truncatedDefaults =
      defaultsWith({{Value("UseLightIcon"), Value(true)}, {Value("Kept"), Value("value")}});
  const std::string halfDefaults = truncatedDefaults.substr(0, truncatedDefaults.size() / 2);
  const std::string storedChoice = defaultsWith({{Value("UseLightIcon"), Value(true)}});
  const std::string deepDefaults = deeplyNestedPropertyList(100000);
  const std::string notAPropertyList = "HTTPEnable = 1\nHTTPProxy = proxy.example\n";
  const std::string notADatabase = "these bytes are not a database\n";
  const std::string notAnImage = "\x89PNG\r\n\x1a\n and then nothing of an image";
  const char* lightIcon = "data/flutter_assets/assets/images/app_icon.png";
  const std::string proxiesOn = xmlFromPropertyList(Value(Value::Dictionary{
                                                        {Value("HTTPEnable"), Value(1)},
                                                        {Value("HTTPProxy"), Value("file.example")},
                                                    }))
                                    .value();
  const std::string storedFalse =
      defaultsWith({{Value("UseLightIcon"), Value(false)}, {Value("Kept"), Value("value")}});

  const std::vector<FaultCase> cases = {
      {"the config folder is a regular file",
       [](HostHarness& host) {
         replaceFolderWithFile(host.configHome(), "a file where the config folder belongs\n");
         SMAppService::setMainAppServiceForTesting(nullptr);
       },
       {{"app", "setLauncherIcon", useLightIcon(true), "value true"},
        {"launch_at_startup", "launchAtStartupSetEnabled", setLoginItem(true), "value null"},
        {"launch_at_startup", "launchAtStartupIsEnabled", {}, "value false"},
        {"proxy", "HasProxyValue", {}, "value false"}},
       {{"config", "a file where the config folder belongs\n"}},
       lightIcon},

      {"the data folder is a regular file",
       [](HostHarness& host) {
         replaceFolderWithFile(host.dataHome(), "a file where the data folder belongs\n");
       },
       {{"sql_database", "open", openDatabase("notes.db"),
         "error SQLITE_ERROR / unable to open database file / {\"resultCode\":14}"},
        {"sql_database", "open", openDatabase(":memory:"), kAnyDatabaseId},
        {"sql_database", "query", onDatabase("SELECT 7"),
         "value {\"columns\":[\"7\"],\"rows\":[[7]]}"}},
       {{"data", "a file where the data folder belongs\n"}},
       "none"},

      {"the defaults file is cut off half-way",
       [&](HostHarness& host) { writeTestFile(host.folder() / kDefaults, halfDefaults); },
       {{"app", "setLauncherIcon", useLightIcon(true), "value true"}},
       {{kDefaults + ".corrupt", halfDefaults}, {kDefaults, storedChoice}},
       lightIcon},

      {"the defaults file nests 100,000 levels deep",
       [&](HostHarness& host) { writeTestFile(host.folder() / kDefaults, deepDefaults); },
       {{"app", "setLauncherIcon", useLightIcon(true), "value true"}},
       {{kDefaults + ".corrupt", deepDefaults}, {kDefaults, storedChoice}},
       lightIcon},

      {"the proxies file is not a property list",
       [&](HostHarness& host) { writeTestFile(host.folder() / kProxies, notAPropertyList); },
       {{"proxy", "HasProxyValue", {}, "value false"},
        {"proxy", "HasProxyValue", {}, "value false"}},
       {{kProxies, notAPropertyList}},
       "none"},

      {"the proxies file nests 100,000 levels deep",
       [&](HostHarness& host) { writeTestFile(host.folder() / kProxies, deepDefaults); },
       {{"proxy", "HasProxyValue", {}, "value false"}},
       {{kProxies, deepDefaults}},
       "none"},

      {"the defaults file is over the size limit",
       [&](HostHarness& host) { writePastTheSizeLimit(host.folder() / kDefaults, storedFalse); },
       {{"app", "setLauncherIcon", useLightIcon(true), "value true"}},
       {{kDefaults + ".corrupt", pastTheSizeLimit(storedFalse)}, {kDefaults, storedChoice}},
       lightIcon},

      {"the proxies file is over the size limit, with a proxy in the environment",
       [&](HostHarness& host) {
         writePastTheSizeLimit(host.folder() / kProxies, proxiesOn);
         ::setenv("http_proxy", "http://environment.example:3128", 1);
       },
       {{"proxy", "HasProxyValue", {}, "value false"}},
       {{kProxies, pastTheSizeLimit(proxiesOn)}},
       "none"},

      {"the proxies file's folder is a loop of links, with a proxy in the environment",
       [](HostHarness& host) {
         const std::string folder = host.configHome() + "/SystemConfiguration";
         fs::remove_all(folder);
         fs::create_symlink(folder, folder);
         ::setenv("http_proxy", "http://environment.example:3128", 1);
       },
       {{"proxy", "HasProxyValue", {}, "value false"}},
       {},
       "none"},

      {"the icon file is replaced mid-run",
       [](HostHarness&) {},
       {{"app", "setLauncherIcon", useLightIcon(true), "value true"},
        {"app", "setLauncherIcon", useLightIcon(false), "value false",
         [&](HostHarness& host) { writeTestFile(host.folder() / kIcon, notAnImage); }}},
       {{kDefaults, storedChoice}, {kIcon, notAnImage}},
       "AppIcon.png"},

      {"a database file is not a database",
       [&](HostHarness& host) {
         writeTestFile(host.folder() / (kDatabases + "/notes.db"), notADatabase);
       },
       {{"sql_database", "open", openDatabase("notes.db"), kAnyDatabaseId},
        {"sql_database", "query", onDatabase("SELECT name FROM sqlite_master"),
         "error SQLITE_ERROR / file is not a database / {\"resultCode\":26}"},
        {"sql_database", "execute", onDatabase("CREATE TABLE notes (text TEXT)"),
         "error SQLITE_ERROR / file is not a database / {\"resultCode\":26}"},
        {"sql_database", "close", closeDatabase(), "value null"}},
       {{kDatabases + "/notes.db", notADatabase}},
       "none"},
  };

  for (const auto& row : cases) {
    HostHarness host;
    row.inject(host);
    host.launch();
    std::int64_t opened = kOpenedDatabase;
    for (const auto& step : row.steps) {
      if (step.before) step.before(host);
      FlutterReply reply =
          host.call(step.channel, step.method, withOpenedDatabase(step.arguments, opened));
      const Value* value = std::get_if<Value>(&reply);
      if (step.expected == kAnyDatabaseId && value != nullptr && value->asInteger() != nullptr) {
        opened = *value->asInteger();
        continue;
      }
      EXPECT_EQ(describeReply(reply), step.expected)
          << row.fault << ": " << step.channel << " " << step.method;
    }
    for (const auto& file : row.kept) {
      const std::string path = host.folder() / file.path;
      ASSERT_TRUE(fs::is_regular_file(path)) << row.fault << ": " << file.path << " is gone";
      EXPECT_TRUE(readTestFile(path) == file.contents)
          << row.fault << ": " << file.path << " was changed";
    }
    EXPECT_EQ(iconDescription(host), row.icon) << row.fault;
  }
}

}  // namespace
