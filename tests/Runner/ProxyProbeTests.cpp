// The system-proxy probe, asked through the "proxy" channel with the system settings injected.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostHarness.h"
#include "SystemConfiguration.h"

namespace {

// The injected settings are held as a shared pointer to const, so null can mean that the system
// returns no settings at all.
std::shared_ptr<const Value> settings(Value value) {
  return std::make_shared<const Value>(std::move(value));
}
// Keeps pairs in their given order, so repeated keys and non-text keys reach the probe as written.
Value map(Value::Dictionary pairs) {
  return Value(std::move(pairs));
}

// A settings map whose only entry is HTTP, with the given enable value and host.
Value http(Value enable, Value host) {
  // Builds a two-entry map so that enable and host can each be any Value, including the wrong
  // types the table probes.
  return map({{kCFNetworkProxiesHTTPEnable, std::move(enable)},
              {kCFNetworkProxiesHTTPProxy, std::move(host)}});
}
// Fixes a non-blank host so that only the enable value varies in the enable rows.
Value httpOn(Value enable) {
  return http(std::move(enable), "proxy.example");
}
// Same shape as http, for the SOCKS entry.
Value socks(Value enable, Value host) {
  return map({{kCFNetworkProxiesSOCKSEnable, std::move(enable)},
              {kCFNetworkProxiesSOCKSProxy, std::move(host)}});
}
// Builds one per-interface level: the given interface-to-settings pairs under the "__SCOPED__" key
// of an otherwise empty map.
Value scoped(Value::Dictionary perInterface) {
  return map({{"__SCOPED__", map(std::move(perInterface))}});
}

// `inner` wrapped in `levels` per-interface levels: {"__SCOPED__": {"en0": ... inner ...}}.
// Built by moving, so no step copies the deep value.
Value nestedScoped(Value inner, int levels) {
  // Each pass adds two dictionaries above inner. With levels 2, inner is reached through
  // __SCOPED__, en0, __SCOPED__, en0. With levels of zero or less, inner comes back unchanged.
  for (int level = 0; level < levels; ++level) {
    Value::Dictionary perInterface;
    // Moving inner into the new map and assigning the wrapper back keeps a single live tree. At
    // 100000 levels, copying at every step would cost time quadratic in the depth.
    perInterface.emplace_back(Value("en0"), std::move(inner));
    Value::Dictionary outer;
    outer.emplace_back(Value("__SCOPED__"), Value(std::move(perInterface)));
    inner = Value(std::move(outer));
  }
  return inner;
}

// One probe row: a label for failure messages, the injected settings, and the boolean the channel
// must answer.
struct ProbeCase {
  const char* name;
  std::shared_ptr<const Value> settings;  // null: the system gives no settings
  bool expected;
};

// The host is launched before each test, and the destructor removes the injected settings so they
// do not remain for the next test.
class ProxyProbe : public ::testing::Test {
 protected:
  void SetUp() override { host.launch(); }
  ~ProxyProbe() override { SCDynamicStoreRemoveProxiesForTesting(); }

  HostHarness host;
};

TEST_F(ProxyProbe, AnswersWhetherTheSettingsSwitchOnAProxy) {
  // A host made only of whitespace, including a no-break space and a line separator beyond ASCII,
  // which must count as blank.
  const Value blankHost = "  \n\t\r \u00a0\u2028";
  // The rows fix the probe's rules. The settings and every scoped level must be dictionaries with
  // only text keys; a map with a non-text key fails. HTTP, HTTPS, SOCKS or automatic configuration
  // qualifies when its enable is on and its host is text with something besides whitespace. Enable
  // is on for true, any nonzero number, or "1" or "true" in any letter case, and off otherwise. A
  // repeated key takes its last value. Any qualifying map at any depth or position makes the
  // answer true.
  const std::vector<ProbeCase> cases = {
      // The settings as a whole.
      {"no settings", nullptr, false},
      {"not a dictionary: a list", settings(Value::Array{httpOn(1)}), false},
      {"not a dictionary: a text", settings("HTTPEnable"), false},
      {"an empty map", settings(map({})), false},
      {"a top-level key that is not text",
       settings(map({{kCFNetworkProxiesHTTPEnable, 1},
                     {kCFNetworkProxiesHTTPProxy, "proxy.example"},
                     {Value(7), "seven"}})),
       false},

      // The four entries.
      {"HTTP on, no port", settings(httpOn(1)), true},
      {"HTTPS on",
       settings(
           map({{kCFNetworkProxiesHTTPSEnable, 1}, {kCFNetworkProxiesHTTPSProxy, "s.example"}})),
       true},
      {"SOCKS on", settings(socks(1, "socks.example")), true},
      {"automatic configuration on, address not parsed",
       settings(map({{kCFNetworkProxiesProxyAutoConfigEnable, 1},
                     {kCFNetworkProxiesProxyAutoConfigURLString, "not an address ::"}})),
       true},
      {"automatic configuration on with a blank address",
       settings(map({{kCFNetworkProxiesProxyAutoConfigEnable, 1},
                     {kCFNetworkProxiesProxyAutoConfigURLString, blankHost}})),
       false},
      {"HTTP on with a blank host", settings(http(1, blankHost)), false},
      {"HTTP on with a host of every Unicode space",
       settings(http(1,
                     "\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
                     "\u200a\u2029\u202f\u205f\u3000\u0085\v\f")),
       false},
      {"HTTP on with a host of overlong spaces (not UTF-8)",
       settings(http(1, " \xC0\xA0 \xE0\x82\xA0 ")), true},
      {"HTTP on with an empty host", settings(http(1, "")), false},
      {"a host with spaces around it", settings(http(1, " proxy.example\n")), true},
      {"HTTP blank, SOCKS on",
       settings(map({{kCFNetworkProxiesHTTPEnable, 1},
                     {kCFNetworkProxiesHTTPProxy, " "},
                     {kCFNetworkProxiesSOCKSEnable, 1},
                     {kCFNetworkProxiesSOCKSProxy, "socks.example"}})),
       true},
      {"HTTP off with a host", settings(httpOn(0)), false},
      {"enable given twice, the last on",
       settings(map({{kCFNetworkProxiesHTTPEnable, 0},
                     {kCFNetworkProxiesHTTPProxy, "proxy.example"},
                     {kCFNetworkProxiesHTTPEnable, 1}})),
       true},
      {"enable given twice, the last off",
       settings(map({{kCFNetworkProxiesHTTPEnable, 1},
                     {kCFNetworkProxiesHTTPProxy, "proxy.example"},
                     {kCFNetworkProxiesHTTPEnable, 0}})),
       false},
      {"enable key missing", settings(map({{kCFNetworkProxiesHTTPProxy, "proxy.example"}})), false},
      {"host missing", settings(map({{kCFNetworkProxiesHTTPEnable, 1}})), false},
      {"host a number", settings(http(1, 8080)), false},
      {"host a list", settings(http(1, Value::Array{Value("proxy.example")})), false},
      {"host a map", settings(http(1, map({{"host", "proxy.example"}}))), false},
      {"keys matched exactly", settings(map({{"httpenable", 1}, {"httpproxy", "proxy.example"}})),
       false},
      {"other protocols ignored",
       settings(map({{"FTPEnable", 1},
                     {"FTPProxy", "ftp.example"},
                     {"RTSPEnable", true},
                     {"RTSPProxy", "rtsp.example"},
                     {kCFNetworkProxiesHTTPPort, 8080},
                     {"ExceptionsList", Value::Array{Value("*.local")}}})),
       false},

      // Enable values that are on.
      {"enable true", settings(httpOn(true)), true},
      {"enable 1", settings(httpOn(1)), true},
      {"enable 2", settings(httpOn(2)), true},
      {"enable -1", settings(httpOn(-1)), true},
      {"enable 1.0", settings(httpOn(1.0)), true},
      {"enable 0.5", settings(httpOn(0.5)), true},
      {"enable -2.0", settings(httpOn(-2.0)), true},
      {"enable a huge whole number in floating point", settings(httpOn(1e300)), true},
      {"enable 2^63 in floating point", settings(httpOn(9223372036854775808.0)), true},
      {"enable \"1\"", settings(httpOn("1")), true},
      {"enable \"true\"", settings(httpOn("true")), true},
      {"enable \"TRUE\"", settings(httpOn("TRUE")), true},
      {"enable \"True\"", settings(httpOn("True")), true},
      {"enable \"tRuE\"", settings(httpOn("tRuE")), true},

      // Enable values that are off.
      {"enable false", settings(httpOn(false)), false},
      {"enable 0", settings(httpOn(0)), false},
      {"enable 0.0", settings(httpOn(0.0)), false},
      {"enable -0.0", settings(httpOn(-0.0)), false},
      {"enable \"0\"", settings(httpOn("0")), false},
      {"enable \"01\"", settings(httpOn("01")), false},
      {"enable \"2\"", settings(httpOn("2")), false},
      {"enable \" 1\"", settings(httpOn(" 1")), false},
      {"enable \"1 \"", settings(httpOn("1 ")), false},
      {"enable \" true\"", settings(httpOn(" true")), false},
      {"enable \"yes\"", settings(httpOn("yes")), false},
      {"enable \"on\"", settings(httpOn("on")), false},
      {"enable \"\"", settings(httpOn("")), false},
      {"enable a list", settings(httpOn(Value::Array{Value(1)})), false},
      {"enable a map", settings(httpOn(map({{"on", 1}}))), false},
      {"enable null", settings(httpOn(Value())), false},
      {"enable a date", settings(httpOn(Date{1.0})), false},
      {"enable data", settings(httpOn(Value::Data{1})), false},

      // Per-interface settings under "__SCOPED__".
      {"scoped a list", settings(map({{"__SCOPED__", Value::Array{httpOn(1)}}})), false},
      {"scoped a text", settings(map({{"__SCOPED__", "en0"}})), false},
      {"scoped empty", settings(scoped({})), false},
      {"scoped key matched exactly", settings(map({{"__scoped__", map({{"en0", httpOn(1)}})}})),
       false},
      {"scoped text value first, then a qualifying map",
       settings(scoped({{"en0", "text"}, {"en1", socks(1, "socks.example")}})), true},
      {"scoped qualifying map first, then a text value",
       settings(scoped({{"en1", socks(1, "socks.example")}, {"en0", "text"}})), true},
      {"scoped maps that all fail",
       settings(scoped({{"en0", httpOn(0)}, {"en1", socks(1, "")}, {"en2", 5}})), false},
      {"scoped map with a key that is not text",
       settings(map({{"__SCOPED__", map({{Value(0), httpOn(1)}, {"en1", httpOn(1)}})}})), false},
      {"a per-interface map with a non-text key is skipped",
       settings(scoped({{"en0", map({{Value(1), 1},
                                     {kCFNetworkProxiesHTTPEnable, 1},
                                     {kCFNetworkProxiesHTTPProxy, "skipped.example"}})},
                        {"en1", httpOn(1)}})),
       true},
      {"only a per-interface map with a non-text key",
       settings(scoped({{"en0", map({{Value(1), 1},
                                     {kCFNetworkProxiesHTTPEnable, 1},
                                     {kCFNetworkProxiesHTTPProxy, "skipped.example"}})}})),
       false},
      {"top level off, nested two levels on",
       settings(
           map({{kCFNetworkProxiesHTTPEnable, 0},
                {kCFNetworkProxiesHTTPProxy, "proxy.example"},
                {"__SCOPED__",
                 map({{"en0", httpOn(0)},
                      {"en1", map({{"__SCOPED__", map({{"utun0", "text"},
                                                       {"utun1", socks(1, "s.example")}})}})}})}})),
       true},
      {"a qualifying map after a deep branch that fails",
       settings(scoped({{"en0", nestedScoped(httpOn(0), 50)}, {"en1", httpOn(1)}})), true},
      {"nested 100000 levels, on at the bottom", settings(nestedScoped(httpOn(1), 100000)), true},
      {"nested 100000 levels, off at the bottom", settings(nestedScoped(httpOn(0), 100000)), false},
  };
  // All rows share one launched host. The settings are replaced before each call, so a row's value
  // cannot leak into the next, and a null row makes the store return no settings.
  for (const auto& testCase : cases) {
    SCDynamicStoreSetProxiesForTesting(testCase.settings);
    EXPECT_EQ(describeReply(host.call("proxy", "HasProxyValue")),
              testCase.expected ? "value true" : "value false")
        << testCase.name;
  }
}

}  // namespace
