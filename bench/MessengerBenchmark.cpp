// A whole method call through the messenger (encoded call in, handler, encoded reply out)
// against the codec work alone for the same call.

#include "BenchmarkRatios.h"
#include "FlutterMacOS.h"

namespace {

std::vector<std::uint8_t> launcherIconCall() {
  return FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(
      "setLauncherIcon", Value(Value::Dictionary{{Value("useLightIcon"), Value(true)}})));
}

void BM_CallThroughMessenger(benchmark::State& state) {
  auto engine = std::make_shared<FlutterEngine>();
  auto messenger = engine->binaryMessenger();
  FlutterMethodChannel::methodChannelWithName("app", messenger)
      ->setMethodCallHandler([](const FlutterMethodCall& call, FlutterResult result) {
        result(call.arguments().objectForKey("useLightIcon") != nullptr);
      });
  auto bytes = launcherIconCall();
  for (auto _ : state) benchmark::DoNotOptimize(messenger->deliverFromInterfaceLayer("app", bytes));
}
BENCHMARK(BM_CallThroughMessenger);

void BM_CodecWorkAlone(benchmark::State& state) {
  auto bytes = launcherIconCall();
  for (auto _ : state) {
    auto call = FlutterStandardMethodCodec::decodeMethodCall(bytes);
    bool answer = call.value->arguments().objectForKey("useLightIcon") != nullptr;
    benchmark::DoNotOptimize(FlutterStandardMethodCodec::encodeSuccessEnvelope(Value(answer)));
  }
}
BENCHMARK(BM_CodecWorkAlone);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"messenger call / codec alone (aim <= 1.5)",
                                "BM_CallThroughMessenger", "BM_CodecWorkAlone"}});
}
