// The main window's start-up in process: from the engine view controller's creation to the end
// of `awakeFromNib` (channels, the 22 plug-ins, the stored icon choice). With the choice stored,
// start-up reads the defaults file, applies the icon file and stores the same choice again, which
// writes nothing.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchmarkRatios.h"
#include "FlutterInterfaceLayer.h"
#include "InProcessHostEnvironment.h"
#include "MainFlutterWindow.h"
#include "NSApplication.h"
#include "NSBundle.h"
#include "NSUserDefaults.h"

namespace {

// Keeps nothing: each engine goes with its window.
class DetachedInterfaceLayer : public FlutterInterfaceLayer {
 public:
  void engineDidStart(const std::shared_ptr<FlutterEngine>&) override {}
};

// Two config homes under the benchmark's folder: one with no defaults file, one whose defaults
// store "UseLightIcon" true.
struct ConfigHomes {
  std::string withoutChoice;
  std::string withStoredChoice;
};

ConfigHomes prepareConfigHomes() {
  const std::string root = prepareInProcessHostEnvironment();
  ConfigHomes homes{root + "/config-without-choice", root + "/config-with-choice"};
  std::filesystem::create_directories(homes.withoutChoice);
  std::filesystem::create_directories(homes.withStoredChoice + "/Preferences");
  std::ofstream(homes.withStoredChoice + "/Preferences/app.quorvel.desktop.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "\t<key>UseLightIcon</key>\n\t<true/>\n</dict>\n</plist>\n";
  return homes;
}

// Points the defaults at `configHome` and forgets the shared ones, so that the next start-up
// reads the file as a new process would.
void startAsANewProcessIn(const std::string& configHome) {
  ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  NSUserDefaults::resetStandardUserDefaultsForTesting();
}

std::shared_ptr<MainFlutterWindow> makeWindow() {
  return std::make_shared<MainFlutterWindow>(CGRectMake(0, 0, 1280, 720), NSWindowStyleMaskTitled,
                                             NSBackingStoreBuffered, false);
}

// Seconds that one start-up in `configHome` takes.
double timedStartUp(const std::string& configHome) {
  startAsANewProcessIn(configHome);
  auto window = makeWindow();
  const auto start = std::chrono::steady_clock::now();
  window->awakeFromNib();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  window.reset();
  return elapsed.count();
}

void BM_MainWindowStartUp(benchmark::State& state) {
  prepareInProcessHostEnvironment();
  FlutterInterfaceLayer::setCurrent(std::make_shared<DetachedInterfaceLayer>());

  for (auto _ : state) {
    state.PauseTiming();
    auto window = makeWindow();
    state.ResumeTiming();
    window->awakeFromNib();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  FlutterInterfaceLayer::setCurrent(nullptr);
}
BENCHMARK(BM_MainWindowStartUp)->Unit(benchmark::kMicrosecond);

// Start-up with the choice stored, each as a new process: the defaults are read again every time.
void BM_MainWindowStartUpWithStoredIconChoice(benchmark::State& state) {
  const ConfigHomes homes = prepareConfigHomes();
  FlutterInterfaceLayer::setCurrent(std::make_shared<DetachedInterfaceLayer>());
  for (auto _ : state) state.SetIterationTime(timedStartUp(homes.withStoredChoice));
  FlutterInterfaceLayer::setCurrent(nullptr);
}
BENCHMARK(BM_MainWindowStartUpWithStoredIconChoice)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Start-up with the choice stored against start-up without it, as interleaved pairs; the counter
// `stored_over_none` is the median of the pairs' ratios. What the stored choice adds is reading
// the defaults file and decoding the icon file, and no write.
void BM_StoredIconChoiceAgainstNone(benchmark::State& state) {
  const ConfigHomes homes = prepareConfigHomes();
  FlutterInterfaceLayer::setCurrent(std::make_shared<DetachedInterfaceLayer>());
  std::vector<double> ratios;
  for (auto _ : state) {
    const double none = timedStartUp(homes.withoutChoice);
    const double stored = timedStartUp(homes.withStoredChoice);
    ratios.push_back(stored / none);
    state.SetIterationTime(none + stored);
  }
  FlutterInterfaceLayer::setCurrent(nullptr);
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  state.counters["stored_over_none"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_StoredIconChoiceAgainstNone)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {});
}
