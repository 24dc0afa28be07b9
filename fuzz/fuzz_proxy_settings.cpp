// The system proxy settings file through the store and the probe: the bytes are the contents of
// proxies.plist, and the "proxy" channel of a host loaded once in process answers HasProxyValue.
// The answer must be a Boolean, and the one that a plain recursive reading of the probe's rule
// gives for the settings the store hands out.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "ChannelArguments.h"
#include "FlutterConsole.h"
#include "FlutterInterfaceLayer.h"
#include "InProcessHostEnvironment.h"
#include "NSApplication.h"
#include "NSString.h"
#include "SystemConfiguration.h"

namespace {

// Process-wide fixture: a host environment with the proxy settings folder created, a console on
// in-memory streams made the current interface layer, and the application launched; a failed
// launch aborts the run.
struct Host {
  std::istringstream input;
  std::ostringstream output;
  std::shared_ptr<FlutterConsole> console;
  std::string proxiesPath;

  Host() {
    std::string root = prepareInProcessHostEnvironment();
    std::filesystem::create_directories(root + "/config/SystemConfiguration");
    proxiesPath = root + "/config/SystemConfiguration/proxies.plist";
    console = std::make_shared<FlutterConsole>(input, output);
    FlutterInterfaceLayer::setCurrent(console);
    if (!NSApplicationLaunch()) std::abort();
  }
};

// The reference rule for an enabled flag: strict Booleans as they are, and numbers when non-zero.
// Text counts only when it is "1" or "true" in any case, so "TRUE" is enabled but "yes" and " 1"
// are not. Anything else, or a missing key, is disabled.
bool referenceIsEnabled(const Value* value) {
  if (value == nullptr) return false;
  if (auto boolean = strictBooleanValue(*value)) return *boolean;
  if (const auto* integer = value->asInteger()) return *integer != 0;
  if (const auto* number = value->asDouble()) {
    return *number != 0;
  }
  if (const auto* text = value->asString()) return *text == "1" || lowercaseString(*text) == "true";
  return false;
}

// True when some enabled entry names non-blank text (a host of "  " does not count). Otherwise it
// is true when any per-interface dictionary under `__SCOPED__` passes the same rule, checked
// recursively; scoped values that are not text-keyed maps are skipped.
bool referenceHasProxyValue(const Value& settings) {
  static constexpr std::string_view kEntries[4][2] = {
      {kCFNetworkProxiesHTTPEnable, kCFNetworkProxiesHTTPProxy},
      {kCFNetworkProxiesHTTPSEnable, kCFNetworkProxiesHTTPSProxy},
      {kCFNetworkProxiesSOCKSEnable, kCFNetworkProxiesSOCKSProxy},
      {kCFNetworkProxiesProxyAutoConfigEnable, kCFNetworkProxiesProxyAutoConfigURLString},
  };
  for (const auto& entry : kEntries) {
    if (!referenceIsEnabled(settings.objectForKey(entry[0]))) continue;
    const Value* host = settings.objectForKey(entry[1]);
    if (host != nullptr && host->asString() != nullptr &&
        !stringByTrimmingWhitespaceAndNewlines(*host->asString()).empty()) {
      return true;
    }
  }
  const Value* scoped = settings.objectForKey("__SCOPED__");
  if (scoped == nullptr || textKeyedMap(*scoped) == nullptr) return false;
  for (const auto& [key, perInterface] : *scoped->asDictionary()) {
    if (textKeyedMap(perInterface) != nullptr && referenceHasProxyValue(perInterface)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made on the first input and never destroyed, so the console and the launched application
  // persist across inputs.
  static Host* host = new Host();
  // The temporary stream closes at the end of the statement, so the whole input is on disk,
  // replacing the previous one, before the store reads it.
  std::ofstream(host->proxiesPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));

  std::shared_ptr<const Value> settings = SCDynamicStoreCopyProxies(nullptr);
  bool expected =
      settings && textKeyedMap(*settings) != nullptr && referenceHasProxyValue(*settings);

  auto lines = host->console->handleLine(R"({"channel": "proxy", "method": "HasProxyValue"})");
  const std::string answer = expected ? R"({"result":true})" : R"({"result":false})";
  // An extra or missing line, or any other spelling of the result, aborts.
  if (lines.size() != 1 || lines.front() != answer) std::abort();
  return 0;
}
