// The main window's start-up in process: from the engine view controller's creation to the end
// of `awakeFromNib` (channels, the 22 plug-ins, the stored icon choice).

#include <stdlib.h>

#include <string>

#include "BenchmarkRatios.h"
#include "FlutterInterfaceLayer.h"
#include "InProcessHostEnvironment.h"
#include "MainFlutterWindow.h"
#include "NSApplication.h"
#include "NSBundle.h"

namespace {

// Keeps nothing: each engine goes with its window.
class DetachedInterfaceLayer : public FlutterInterfaceLayer {
 public:
  void engineDidStart(const std::shared_ptr<FlutterEngine>&) override {}
};

void BM_MainWindowStartUp(benchmark::State& state) {
  prepareInProcessHostEnvironment();
  FlutterInterfaceLayer::setCurrent(std::make_shared<DetachedInterfaceLayer>());

  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_shared<MainFlutterWindow>(
        CGRectMake(0, 0, 1280, 720), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    state.ResumeTiming();
    window->awakeFromNib();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  FlutterInterfaceLayer::setCurrent(nullptr);
}
BENCHMARK(BM_MainWindowStartUp)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {});
}
