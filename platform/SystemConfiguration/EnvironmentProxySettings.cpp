/*
 * Builds the proxy dictionary from curl-style environment variables. environmentValue treats an
 * empty variable as unset, parseProxyAddress reads each address, and addEntry writes it as an
 * enable, host and port triple. Entries are added in the order HTTP, HTTPS, SOCKS.
 */
#include "EnvironmentProxySettings.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "CFNetworkProxyKeys.h"
#include "ProxyAddress.h"

namespace {

// The variable's value, or null when it is unset or empty.
const char* environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

const char* firstEnvironmentValue(const char* lowerCaseName, const char* upperCaseName) {
  const char* value = environmentValue(lowerCaseName);
  return value != nullptr ? value : environmentValue(upperCaseName);
}

std::optional<ProxyAddress> addressOf(const char* value) {
  if (value == nullptr) return std::nullopt;
  return parseProxyAddress(value);
}

void addEntry(Value::Dictionary& settings, std::string_view enableKey, std::string_view proxyKey,
              std::string_view portKey, const ProxyAddress& address) {
  settings.emplace_back(Value(enableKey), Value(1));
  settings.emplace_back(Value(proxyKey), Value(address.host));
  settings.emplace_back(Value(portKey), Value(address.port));
}

}  // namespace

Value::Dictionary proxySettingsFromEnvironment() {
  const char* http = environmentValue("http_proxy");
  const char* https = firstEnvironmentValue("https_proxy", "HTTPS_PROXY");
  std::optional<ProxyAddress> all = addressOf(firstEnvironmentValue("all_proxy", "ALL_PROXY"));
  std::optional<ProxyAddress> fallback = all && !all->isSOCKS() ? all : std::nullopt;

  std::optional<ProxyAddress> httpAddress = http != nullptr ? addressOf(http) : fallback;
  std::optional<ProxyAddress> httpsAddress = https != nullptr ? addressOf(https) : fallback;

  Value::Dictionary settings;
  if (httpAddress) {
    addEntry(settings, kCFNetworkProxiesHTTPEnable, kCFNetworkProxiesHTTPProxy,
             kCFNetworkProxiesHTTPPort, *httpAddress);
  }
  if (httpsAddress) {
    addEntry(settings, kCFNetworkProxiesHTTPSEnable, kCFNetworkProxiesHTTPSProxy,
             kCFNetworkProxiesHTTPSPort, *httpsAddress);
  }
  if (all && all->isSOCKS()) {
    addEntry(settings, kCFNetworkProxiesSOCKSEnable, kCFNetworkProxiesSOCKSProxy,
             kCFNetworkProxiesSOCKSPort, *all);
  }
  return settings;
}
