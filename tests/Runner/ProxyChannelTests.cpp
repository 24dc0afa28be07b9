// The "proxy" channel against the real proxy settings store of the temporary config home.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostHarness.h"
#include "LaunchedChannelTest.h"
#include "PropertyList.h"
#include "SystemConfiguration.h"

namespace {

constexpr const char* kChannel = "proxy";
constexpr const char* kHasProxyValue = "HasProxyValue";

// The fixture talks to the "proxy" channel, and the settings file lives under the harness's config
// home, so each test writes its own file or works without one.
class ProxyChannel : public LaunchedChannelTest {
 protected:
  ProxyChannel() : LaunchedChannelTest(kChannel) {}

  std::string settingsFilePath() const {
    return host.configHome() + "/SystemConfiguration/proxies.plist";
  }
  // ASSERT_TRUE in a void helper returns only from the helper. A failed conversion leaves the file
  // unwritten, and the calling test keeps running with a recorded failure.
  void writeSettings(const Value& settings) {
    auto xml = xmlFromPropertyList(settings);
    ASSERT_TRUE(xml.has_value());
    writeTestFile(settingsFilePath(), *xml);
  }
};

// The flag is the integer 1 or 0 and the host is fixed, so only the flag decides the expected
// answer.
Value httpSettings(bool enabled) {
  return Value(Value::Dictionary{{kCFNetworkProxiesHTTPEnable, enabled ? 1 : 0},
                                 {kCFNetworkProxiesHTTPProxy, "proxy.example"}});
}

TEST_F(ProxyChannel, AnswersTheSameBooleanWhateverTheArguments) {
  const std::vector<std::pair<const char*, Value>> arguments = {
      {"none", Value()},
      {"a map", Value(Value::Dictionary{{"HTTPEnable", 0}, {Value(1), "x"}})},
      {"a list", Value(Value::Array{Value(false)})},
      {"a text", Value("false")},
      {"a number", Value(0)},
  };
  // Every argument is sent with the proxy both on and off, so a handler that took its answer from
  // the argument would get at least one of the two wrong.
  for (bool enabled : {true, false}) {
    writeSettings(httpSettings(enabled));
    for (const auto& [name, value] : arguments) {
      EXPECT_EQ(call(kHasProxyValue, value), enabled ? "value true" : "value false")
          << name << ", proxy " << (enabled ? "on" : "off");
    }
  }
}

TEST_F(ProxyChannel, NoSettingsAnswerFalseNotAnError) {
  EXPECT_EQ(call(kHasProxyValue), "value false") << "no file, no variables";
  // A file that is not a property list must read as no settings, giving false rather than an
  // error.
  writeTestFile(settingsFilePath(), "not a property list");
  EXPECT_EQ(call(kHasProxyValue), "value false") << "a file that does not parse";
}

TEST_F(ProxyChannel, OtherMethodNamesAreNotImplemented) {
  writeSettings(httpSettings(true));
  // The name is matched exactly: a change of case, surrounding spaces, a trailing s and the empty
  // string all fall through to not implemented.
  for (const char* method : {"hasProxyValue", "HASPROXYVALUE", " HasProxyValue", "HasProxyValue ",
                             "HasProxyValues", "", "setLauncherIcon"}) {
    EXPECT_EQ(call(method), "not implemented") << '"' << method << '"';
  }
}

TEST_F(ProxyChannel, SeesAChangeOfTheSettingsBetweenTwoCalls) {
  writeSettings(httpSettings(true));
  EXPECT_EQ(call(kHasProxyValue), "value true");
  writeSettings(httpSettings(false));
  EXPECT_EQ(call(kHasProxyValue), "value false") << "the file changed";

  // With the file removed, setting all_proxy turns the answer true, so environment variables are
  // consulted when no settings file exists.
  std::filesystem::remove(settingsFilePath());
  EXPECT_EQ(call(kHasProxyValue), "value false") << "no file, no variables";
  ScopedEnvironment proxy("all_proxy", "socks5://socks.example:1080");
  EXPECT_EQ(call(kHasProxyValue), "value true") << "a variable set";
}

TEST_F(ProxyChannel, AnswersUnavailableOnceTheWindowIsGoneWithoutReadingTheSettings) {
  writeSettings(httpSettings(true));
  std::weak_ptr<NSWindow> window = host.window();
  host.releaseWindow();
  ASSERT_TRUE(window.expired());

  // The read count is sampled after the window is gone. Equality afterwards shows that, for every
  // method name, the unavailable reply comes before any settings read.
  const std::size_t reads = SCDynamicStoreCopyProxiesCallCountForTesting();
  for (const char* method : {kHasProxyValue, "other", ""}) {
    EXPECT_EQ(call(method), "error UNAVAILABLE / Window unavailable / null") << method;
  }
  EXPECT_EQ(SCDynamicStoreCopyProxiesCallCountForTesting(), reads);
}

}  // namespace
