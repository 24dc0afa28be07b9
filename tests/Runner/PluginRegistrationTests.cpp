// The fixed list of platform plug-ins that the host registers at start-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FlutterMacOS.h"
#include "GeneratedPluginRegistrant.h"
#include "HostHarness.h"
#include "PlatformTrace.h"

namespace {

struct PluginRow {
  const char* key;
  const char* channel;
};

// Every plug-in of the application, in its order of registration, with the channel it answers.
const std::vector<PluginRow> kPluginRows = {
    {"DeepLinksPlugin", "deep_links"},
    {"NetworkConnectivityPlugin", "network_connectivity"},
    {"DeviceInformationPlugin", "device_information"},
    {"AccentColorPlugin", "accent_color"},
    {"FilePickingPlugin", "file_picking"},
    {"FilePanelsPlugin", "file_panels"},
    {"EmbeddedWebViewPlugin", "embedded_web_view"},
    {"ScriptEnginePlugin", "script_engine"},
    {"GlobalHotKeysPlugin", "global_hot_keys"},
    {"BarcodeScannerPlugin", "barcode_scanner"},
    {"PackageInformationPlugin", "package_information"},
    {"StandardFoldersPlugin", "standard_folders"},
    {"AppRestartPlugin", "app_restart"},
    {"ScreenInformationPlugin", "screen_information"},
    {"CrashReportingPlugin", "crash_reporting"},
    {"KeyValuePreferencesPlugin", "key_value_preferences"},
    {"SqlDatabasePlugin", "sql_database"},
    {"TrayIconPlugin", "tray_icon"},
    {"UrlOpeningPlugin", "url_opening"},
    {"KeepAwakePlugin", "keep_awake"},
    {"WindowExtensionPlugin", "window_extension"},
    {"WindowManagerPlugin", "window_manager"},
};

std::vector<std::string> expectedKeys() {
  std::vector<std::string> keys;
  for (const auto& row : kPluginRows) keys.emplace_back(row.key);
  return keys;
}

// The plug-in channels of the list that have a handler on `messenger`.
std::vector<std::string> installedChannels(const FlutterBinaryMessenger& messenger) {
  std::vector<std::string> channels;
  for (const auto& row : kPluginRows) {
    if (messenger.hasHandlerOnChannel(row.channel)) channels.emplace_back(row.channel);
  }
  return channels;
}

class RecordingRegistrar : public FlutterPluginRegistrar {
 public:
  explicit RecordingRegistrar(std::shared_ptr<FlutterBinaryMessenger> messenger)
      : messenger_(std::move(messenger)) {}
  std::shared_ptr<FlutterBinaryMessenger> messenger() override { return messenger_; }

 private:
  std::shared_ptr<FlutterBinaryMessenger> messenger_;
};

// A registry that records its requests. Each registrar it hands out has a messenger of its own,
// so the handlers on that messenger show which plug-in received the registrar; they are looked at
// when the next request arrives, to see that the plug-in had set itself up by then.
class RecordingRegistry : public FlutterPluginRegistry {
 public:
  struct Request {
    std::string key;
    std::shared_ptr<FlutterBinaryMessenger> messenger;
    std::weak_ptr<FlutterPluginRegistrar> registrar;
    std::vector<std::string> channelsAtNextRequest;
  };

  explicit RecordingRegistry(std::vector<std::string>& log) : log_(log) {}

  std::shared_ptr<FlutterPluginRegistrar> registrarForPlugin(const std::string& key) override {
    noteChannelsOfLastRequest();
    log_.push_back("request " + key);
    auto messenger = std::make_shared<FlutterBinaryMessenger>();
    auto registrar = std::make_shared<RecordingRegistrar>(messenger);
    requests.push_back({key, messenger, registrar, {}});
    return registrar;
  }

  // Records the channels of the last request as if a further request had come.
  void noteChannelsOfLastRequest() {
    if (!requests.empty()) {
      requests.back().channelsAtNextRequest = installedChannels(*requests.back().messenger);
    }
  }

  std::vector<Request> requests;

 private:
  std::vector<std::string>& log_;
};

// Records the web-view plug-in's own trace lines into the same log as the registry's requests.
class WebViewTrace {
 public:
  explicit WebViewTrace(std::vector<std::string>& log) {
    PlatformTrace::setRecorder([&log](std::string_view event) {
      if (event.rfind("EmbeddedWebViewPlugin.", 0) == 0) log.emplace_back(event);
    });
  }
  ~WebViewTrace() { PlatformTrace::setRecorder(nullptr); }
};

TEST(PluginRegistration, RequestsEachKeyOnceInOrderAndHandsItToItsOwnPlugin) {
  HostHarness host;  // the main bundle, user defaults and folders some plug-ins may read
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    std::vector<std::string> log;
    RecordingRegistry registry(log);
    RegisterGeneratedPlugins(registry);
    registry.noteChannelsOfLastRequest();

    ASSERT_EQ(registry.requests.size(), kPluginRows.size());
    std::set<std::string> distinct;
    for (std::size_t row = 0; row < kPluginRows.size(); ++row) {
      const auto& request = registry.requests[row];
      const std::string name = "row " + std::to_string(row + 1) + " " + kPluginRows[row].key;
      EXPECT_EQ(request.key, kPluginRows[row].key) << name;
      distinct.insert(request.key);
      EXPECT_EQ(request.channelsAtNextRequest, std::vector<std::string>{kPluginRows[row].channel})
          << name << ": its registrar must reach its own plug-in, set up before the next request";
      EXPECT_TRUE(request.registrar.expired()) << name << ": a registrar outlived registration";
      EXPECT_TRUE(request.messenger->contractFaults().empty()) << name;
    }
    EXPECT_EQ(distinct.size(), kPluginRows.size()) << "keys are unique";
  }
}

TEST(PluginRegistration, TheWebViewPluginIsSetUpThroughAnInstanceReleasedAtOnce) {
  HostHarness host;
  std::vector<std::string> log;
  RecordingRegistry registry(log);
  {
    WebViewTrace trace(log);
    RegisterGeneratedPlugins(registry);
  }
  const std::vector<std::string> expected = {
      "request FilePanelsPlugin",   "request EmbeddedWebViewPlugin",
      "EmbeddedWebViewPlugin.init", "EmbeddedWebViewPlugin.dealloc",
      "request ScriptEnginePlugin",
  };
  auto first = std::find(log.begin(), log.end(), expected.front());
  ASSERT_NE(first, log.end());
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected)
      << "the instance is made with its registrar, released before the next request, and the "
         "class-level entry is never used";
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) { return line.rfind("Embedded", 0) == 0; }),
            2)
      << "one instance, no class-level entry";
  EXPECT_TRUE(registry.requests[6].messenger->hasHandlerOnChannel("embedded_web_view"))
      << "the channel outlives the instance";
}

TEST(PluginRegistration, StartUpRegistersTheWholeListOnTheWindowsEngine) {
  HostHarness host;
  host.launch();
  auto engine = host.engine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->registeredPluginKeys(), expectedKeys());
  EXPECT_EQ(installedChannels(*engine->binaryMessenger()).size(), kPluginRows.size());
}

}  // namespace
