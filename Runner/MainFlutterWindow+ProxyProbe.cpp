#include "MainFlutterWindow.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ChannelArguments.h"
#include "NSString.h"
#include "SystemConfiguration.h"

namespace {

struct ProxyEntryKeys {
  std::string_view enableKey;
  std::string_view valueKey;
};

// The entries that can switch a proxy on, in the order they are tried.
constexpr std::array<ProxyEntryKeys, 4> kProxyEntries = {{
    {kCFNetworkProxiesHTTPEnable, kCFNetworkProxiesHTTPProxy},
    {kCFNetworkProxiesHTTPSEnable, kCFNetworkProxiesHTTPSProxy},
    {kCFNetworkProxiesSOCKSEnable, kCFNetworkProxiesSOCKSProxy},
    {kCFNetworkProxiesProxyAutoConfigEnable, kCFNetworkProxiesProxyAutoConfigURLString},
}};

// Holds the per-interface settings maps of a settings map.
constexpr std::string_view kScopedKey = "__SCOPED__";

// The number as a signed 64-bit integer, when it is a whole number in that range.
std::optional<std::int64_t> signedWholeNumber(const Value& value) {
  if (const std::int64_t* integer = value.asInteger()) return *integer;
  const double* number = value.asDouble();
  if (number == nullptr || !std::isfinite(*number) || std::trunc(*number) != *number) {
    return std::nullopt;
  }
  constexpr double kTwoToThe63 = 9223372036854775808.0;
  if (*number < -kTwoToThe63 || *number >= kTwoToThe63) return std::nullopt;
  return static_cast<std::int64_t>(*number);
}

// A scoped map whose per-interface values are still being walked.
struct ScopedWalk {
  const Value::Dictionary* scoped;
  std::size_t next;
};

}  // namespace

bool MainFlutterWindow::hasSystemProxyValue() {
  std::shared_ptr<const Value> proxies = SCDynamicStoreCopyProxies(nullptr);
  if (!proxies) return false;
  const Value::Dictionary* settings = textKeyedMap(*proxies);
  if (settings == nullptr) return false;
  return hasProxyValue(*settings);
}

// Walks the per-interface maps depth first with an explicit list of the scoped maps in progress,
// so that nesting of any depth costs heap, not call stack. Each map's own entries are tried before
// its scoped map, and a scoped map's values in the map's order, as a recursive walk would.
bool MainFlutterWindow::hasProxyValue(const Value::Dictionary& settings) {
  std::vector<ScopedWalk> walks;
  // Tries the map's own entries; when none passes, queues its scoped map for walking.
  auto testEntriesAndQueueScoped = [&walks](const Value::Dictionary& map) {
    for (const ProxyEntryKeys& entry : kProxyEntries) {
      if (hasEnabledProxy(map, entry.enableKey, entry.valueKey)) return true;
    }
    const Value* scopedValue = Value::objectForKey(map, kScopedKey);
    const Value::Dictionary* scoped = scopedValue ? textKeyedMap(*scopedValue) : nullptr;
    if (scoped != nullptr) walks.push_back({scoped, 0});
    return false;
  };

  if (testEntriesAndQueueScoped(settings)) return true;
  while (!walks.empty()) {
    ScopedWalk& walk = walks.back();
    if (walk.next == walk.scoped->size()) {
      walks.pop_back();
      continue;
    }
    const Value& perInterface = (*walk.scoped)[walk.next++].second;
    const Value::Dictionary* map = textKeyedMap(perInterface);
    if (map != nullptr && testEntriesAndQueueScoped(*map)) return true;
  }
  return false;
}

bool MainFlutterWindow::hasEnabledProxy(const Value::Dictionary& settings,
                                        std::string_view enableKey, std::string_view valueKey) {
  if (!isEnabled(Value::objectForKey(settings, enableKey))) return false;
  const Value* value = Value::objectForKey(settings, valueKey);
  const std::string* text = value ? value->asString() : nullptr;
  if (text == nullptr) return false;
  return !stringByTrimmingWhitespaceAndNewlines(*text).empty();
}

bool MainFlutterWindow::isEnabled(const Value* value) {
  if (value == nullptr) return false;
  if (std::optional<bool> boolean = strictBooleanValue(*value)) return *boolean;
  if (std::optional<std::int64_t> integer = signedWholeNumber(*value)) return *integer != 0;
  if (value->isNumber()) return value->boolValue();
  if (const std::string* text = value->asString()) {
    return *text == "1" || lowercaseString(*text) == "true";
  }
  return false;
}
