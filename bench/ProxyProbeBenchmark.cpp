// The system-proxy probe on large settings: a scoped map with thousands of per-interface maps, and
// per-interface maps nested a hundred thousand levels deep. No map switches a proxy on, so the
// probe reads every map. Each shape runs at two sizes and the time per map is printed for both:
// the walk is linear when the two agree.

#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchmarkRatios.h"
#include "InProcessHostEnvironment.h"
#include "MainFlutterWindow.h"
#include "NSApplication.h"
#include "NSBundle.h"
#include "SystemConfiguration.h"

// Reaches the window's private probe.
struct MainFlutterWindowTesting {
  static bool hasSystemProxyValue(MainFlutterWindow& window) {
    return window.hasSystemProxyValue();
  }
};

namespace {

// A per-interface map whose four entries are all off in different ways: every entry is tried.
Value::Dictionary switchedOffSettings() {
  Value::Dictionary settings;
  settings.emplace_back(Value(kCFNetworkProxiesHTTPEnable), Value(0));
  settings.emplace_back(Value(kCFNetworkProxiesHTTPProxy), Value("proxy.example"));
  settings.emplace_back(Value(kCFNetworkProxiesHTTPSEnable), Value(false));
  settings.emplace_back(Value(kCFNetworkProxiesHTTPSProxy), Value("proxy.example"));
  settings.emplace_back(Value(kCFNetworkProxiesSOCKSEnable), Value("no"));
  settings.emplace_back(Value(kCFNetworkProxiesSOCKSProxy), Value("socks.example"));
  settings.emplace_back(Value(kCFNetworkProxiesProxyAutoConfigEnable), Value(1));
  settings.emplace_back(Value(kCFNetworkProxiesProxyAutoConfigURLString), Value(" \n"));
  return settings;
}

Value::Dictionary withScoped(Value::Dictionary settings, Value::Dictionary scoped) {
  settings.emplace_back(Value("__SCOPED__"), Value(std::move(scoped)));
  return settings;
}

// Top-level settings whose scoped map holds `count` per-interface maps side by side.
Value wideSettings(int count) {
  Value::Dictionary scoped;
  scoped.reserve(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) {
    scoped.emplace_back(Value("en" + std::to_string(index)), Value(switchedOffSettings()));
  }
  return Value(withScoped(switchedOffSettings(), std::move(scoped)));
}

// Settings nested `levels` deep: each map's scoped map holds one per-interface map, built by
// moving so that no step copies the deep value.
Value deepSettings(int levels) {
  Value inner(switchedOffSettings());
  for (int level = 0; level < levels; ++level) {
    Value::Dictionary scoped;
    scoped.emplace_back(Value("en0"), std::move(inner));
    inner = Value(withScoped(switchedOffSettings(), std::move(scoped)));
  }
  return inner;
}

// The main window in a temporary environment, with `settings` as the system's proxy settings.
std::shared_ptr<MainFlutterWindow> windowWithSettings(Value settings) {
  static const std::string environment = prepareInProcessHostEnvironment();
  SCDynamicStoreSetProxiesForTesting(std::make_shared<const Value>(std::move(settings)));
  return std::make_shared<MainFlutterWindow>(CGRectMake(0, 0, 1280, 720), NSWindowStyleMaskTitled,
                                             NSBackingStoreBuffered, false);
}

void runProbe(benchmark::State& state, Value settings) {
  auto window = windowWithSettings(std::move(settings));
  for (auto _ : state) {
    bool answer = MainFlutterWindowTesting::hasSystemProxyValue(*window);
    benchmark::DoNotOptimize(answer);
    if (answer) state.SkipWithError("a switched-off map switched a proxy on");
  }
  state.counters["maps"] = static_cast<double>(state.range(0));
  SCDynamicStoreRemoveProxiesForTesting();
}

void BM_ProbeWideScopedMap(benchmark::State& state) {
  runProbe(state, wideSettings(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ProbeWideScopedMap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ProbeDeepScopedMaps(benchmark::State& state) {
  runProbe(state, deepSettings(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ProbeDeepScopedMaps)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

struct Growth {
  const char* shape;
  const char* smaller;
  double smallerMaps;
  const char* larger;
  double largerMaps;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Every size walks its maps plus the top-level map.
  const Growth growths[] = {
      {"wide scoped map", "BM_ProbeWideScopedMap/1000", 1001, "BM_ProbeWideScopedMap/10000", 10001},
      {"deep scoped maps", "BM_ProbeDeepScopedMaps/10000", 10001, "BM_ProbeDeepScopedMaps/100000",
       100001},
  };
  for (const auto& growth : growths) {
    auto smaller = reporter.times.find(growth.smaller);
    auto larger = reporter.times.find(growth.larger);
    if (smaller == reporter.times.end() || larger == reporter.times.end()) continue;
    // Times are in the benchmarks' unit, microseconds; printed per map in nanoseconds.
    double smallerPerMap = smaller->second * 1000 / growth.smallerMaps;
    double largerPerMap = larger->second * 1000 / growth.largerMaps;
    std::printf("per map %s: %.1f ns at %.0f maps, %.1f ns at %.0f maps\n", growth.shape,
                smallerPerMap, growth.smallerMaps, largerPerMap, growth.largerMaps);
    std::printf("ratio %s, time per map larger / smaller (linear: about 1): %.3f\n", growth.shape,
                largerPerMap / smallerPerMap);
  }
  benchmark::Shutdown();
  return 0;
}
