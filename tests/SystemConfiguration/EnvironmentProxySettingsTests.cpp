// Proxy settings built from the proxy environment variables when there is no settings file.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ProxyStoreFixture.h"
#include "SystemConfiguration.h"

namespace {

using Variables = std::vector<std::pair<const char*, const char*>>;

// Each helper gives one proxy's three keys: its enable flag set to 1, its host and its port.
Value::Dictionary httpEntry(const char* host, std::int64_t port) {
  return {{kCFNetworkProxiesHTTPEnable, 1},
          {kCFNetworkProxiesHTTPProxy, host},
          {kCFNetworkProxiesHTTPPort, port}};
}
Value::Dictionary httpsEntry(const char* host, std::int64_t port) {
  return {{kCFNetworkProxiesHTTPSEnable, 1},
          {kCFNetworkProxiesHTTPSProxy, host},
          {kCFNetworkProxiesHTTPSPort, port}};
}
Value::Dictionary socksEntry(const char* host, std::int64_t port) {
  return {{kCFNetworkProxiesSOCKSEnable, 1},
          {kCFNetworkProxiesSOCKSProxy, host},
          {kCFNetworkProxiesSOCKSPort, port}};
}
// Concatenates the dictionaries in the given order; order does not matter here because comparisons
// go through sortedByKey.
Value::Dictionary joined(std::vector<Value::Dictionary> entries) {
  Value::Dictionary all;
  for (auto& entry : entries) {
    for (auto& pair : entry) all.push_back(std::move(pair));
  }
  return all;
}

// The pairs ordered by key text, so that comparisons do not depend on the order of insertion.
Value sortedByKey(Value::Dictionary pairs) {
  // Every key is taken to be a string, since asString is dereferenced without a check.
  std::sort(pairs.begin(), pairs.end(), [](const auto& left, const auto& right) {
    return *left.first.asString() < *right.first.asString();
  });
  return Value(std::move(pairs));
}

struct EnvironmentCase {
  const char* name;
  Variables variables;
  Value::Dictionary expected;
};

using EnvironmentProxySettings = ProxyStoreTest;

TEST_F(EnvironmentProxySettings, ReadsTheVariablesAsCurlDoes) {
  // The cases show the rules. Only lower-case http_proxy is read, while the https and all
  // variables take either case with lower case first. An empty variable counts as unset. SOCKS
  // schemes in all_proxy fill the SOCKS entry, and an http all_proxy fills only the HTTP or HTTPS
  // slots whose own variable is missing. The default port is 1080, or 443 for an https scheme. A
  // variable that does not parse is dropped without touching the others.
  const std::vector<EnvironmentCase> cases = {
      {"no variables", {}, {}},
      {"http_proxy",
       {{"http_proxy", "http://proxy.example:3128"}},
       httpEntry("proxy.example", 3128)},
      {"HTTP_PROXY is ignored", {{"HTTP_PROXY", "http://proxy.example:3128"}}, {}},
      {"https_proxy",
       {{"https_proxy", "http://secure.example:8443"}},
       httpsEntry("secure.example", 8443)},
      {"HTTPS_PROXY",
       {{"HTTPS_PROXY", "http://secure.example:8443"}},
       httpsEntry("secure.example", 8443)},
      {"https_proxy before HTTPS_PROXY",
       {{"https_proxy", "lower.example:1"}, {"HTTPS_PROXY", "upper.example:2"}},
       httpsEntry("lower.example", 1)},
      {"an empty variable counts as unset",
       {{"https_proxy", ""}, {"HTTPS_PROXY", "upper.example:2"}, {"http_proxy", ""}},
       httpsEntry("upper.example", 2)},
      {"all_proxy with socks5",
       {{"all_proxy", "socks5://socks.example:9050"}},
       socksEntry("socks.example", 9050)},
      {"ALL_PROXY with socks4",
       {{"ALL_PROXY", "socks4://socks.example:1081"}},
       socksEntry("socks.example", 1081)},
      {"all_proxy before ALL_PROXY",
       {{"all_proxy", "socks4a://lower.example"}, {"ALL_PROXY", "socks5://upper.example"}},
       socksEntry("lower.example", 1080)},
      {"socks5h scheme in capitals, default port",
       {{"all_proxy", "SOCKS5H://socks.example"}},
       socksEntry("socks.example", 1080)},
      {"all_proxy over HTTP stands for the missing variables",
       {{"all_proxy", "http://all.example:8080"}, {"http_proxy", "http://web.example:81"}},
       joined({httpEntry("web.example", 81), httpsEntry("all.example", 8080)})},
      {"every entry at once",
       {{"http_proxy", "web.example:1"},
        {"HTTPS_PROXY", "secure.example:2"},
        {"ALL_PROXY", "socks5://socks.example:3"}},
       joined({httpEntry("web.example", 1), httpsEntry("secure.example", 2),
               socksEntry("socks.example", 3)})},
      {"no scheme, no port", {{"http_proxy", "proxy.example"}}, httpEntry("proxy.example", 1080)},
      {"https scheme's default port",
       {{"http_proxy", "https://proxy.example"}},
       httpEntry("proxy.example", 443)},
      {"user and password dropped",
       {{"http_proxy", "http://user:p@ss@proxy.example:8080/"}},
       httpEntry("proxy.example", 8080)},
      {"bracketed IPv6 host",
       {{"http_proxy", "http://[2001:db8::1]:3128"}},
       httpEntry("2001:db8::1", 3128)},
      {"a path after the port",
       {{"https_proxy", "http://proxy.example:81/path?q#f"}},
       httpsEntry("proxy.example", 81)},
      {"an empty port means the default",
       {{"http_proxy", "proxy.example:"}},
       httpEntry("proxy.example", 1080)},
      {"no host", {{"http_proxy", "http://:3128"}}, {}},
      {"a port past 65535", {{"http_proxy", "proxy.example:65536"}}, {}},
      {"a port that is not a number", {{"http_proxy", "proxy.example:http"}}, {}},
      {"an unsupported scheme", {{"http_proxy", "ftp://proxy.example"}}, {}},
      {"an unclosed IPv6 bracket", {{"http_proxy", "http://[::1:3128"}}, {}},
      {"text after a bracketed host", {{"http_proxy", "http://[::1]x:3128"}}, {}},
      {"a broken variable leaves the others",
       {{"http_proxy", "ftp://proxy.example"}, {"https_proxy", "secure.example:2"}},
       httpsEntry("secure.example", 2)},
  };
  for (const auto& testCase : cases) {
    // The variables of one case are held in this vector, so they last only for that iteration, on
    // top of the fixture's unset variables.
    std::vector<std::unique_ptr<ScopedEnvironment>> variables;
    for (const auto& [name, value] : testCase.variables) {
      variables.push_back(std::make_unique<ScopedEnvironment>(name, value));
    }
    // The fixture leaves no settings file, so the answer comes from the environment alone.
    auto proxies = SCDynamicStoreCopyProxies(nullptr);
    ASSERT_NE(proxies, nullptr) << testCase.name;
    ASSERT_NE(proxies->asDictionary(), nullptr) << testCase.name;
    // Both sides are sorted by key, so only the pairs themselves are compared, not the order the
    // store inserted them in.
    EXPECT_EQ(sortedByKey(*proxies->asDictionary()), sortedByKey(testCase.expected))
        << testCase.name;
  }
}

}  // namespace
