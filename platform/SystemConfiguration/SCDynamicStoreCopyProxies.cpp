/*
 * Answers proxy queries for the default store. A test can inject a fixed answer, even null, which
 * SCDynamicStoreRemoveProxiesForTesting clears. Otherwise each call reads the proxies property
 * list under the XDG config home, or the environment when that file is absent. Every call,
 * including those given a store, is counted for tests.
 */
#include "SCDynamicStoreCopyProxies.h"

#include <optional>
#include <string>

#include "EnvironmentProxySettings.h"
#include "FileSystem.h"
#include "PropertyList.h"
#include "XDGBaseDirectory.h"

namespace {

struct InjectedProxies {
  // `installed` tells an injected null answer apart from no injection at all.
  bool installed = false;
  std::shared_ptr<const Value> proxies;
};

InjectedProxies& injectedProxies() {
  static InjectedProxies injected;
  return injected;
}

std::size_t& callCount() {
  static std::size_t count = 0;
  return count;
}

std::string proxySettingsFilePath() {
  return xdgConfigHome() + "/SystemConfiguration/proxies.plist";
}

std::shared_ptr<const Value> readProxySettings() {
  const std::string path = proxySettingsFilePath();
  // Only an absent file falls back to the environment; a file that exists but cannot be read or
  // parsed gives null instead.
  if (pathPresence(path) == PathPresence::Absent) {
    return std::make_shared<const Value>(proxySettingsFromEnvironment());
  }
  std::optional<std::string> contents = readFileContents(path, kMaximumPropertyListFileBytes);
  if (!contents) return nullptr;
  std::optional<Value> root = propertyListFromXML(*contents);
  if (!root) return nullptr;
  return std::make_shared<const Value>(std::move(*root));
}

}  // namespace

std::shared_ptr<const Value> SCDynamicStoreCopyProxies(SCDynamicStoreRef store) {
  ++callCount();
  if (store != nullptr) return nullptr;
  const InjectedProxies& injected = injectedProxies();
  if (injected.installed) return injected.proxies;
  return readProxySettings();
}

void SCDynamicStoreSetProxiesForTesting(std::shared_ptr<const Value> proxies) {
  injectedProxies() = InjectedProxies{true, std::move(proxies)};
}

void SCDynamicStoreRemoveProxiesForTesting() {
  injectedProxies() = InjectedProxies{};
}

std::size_t SCDynamicStoreCopyProxiesCallCountForTesting() {
  return callCount();
}
