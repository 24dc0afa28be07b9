// A whole method call through the messenger (encoded call in, handler, encoded reply out)
// against the codec work alone for the same call: each alone for its time, and as interleaved
// pairs for the ratio.

#include "BenchmarkRatios.h"
#include "FlutterMacOS.h"

namespace {

std::vector<std::uint8_t> launcherIconCall() {
  return FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(
      "setLauncherIcon", Value(Value::Dictionary{{Value("useLightIcon"), Value(true)}})));
}

// An engine whose "app" channel answers the call as the codec-alone side does.
std::shared_ptr<FlutterEngine> engineAnsweringTheCall() {
  auto engine = std::make_shared<FlutterEngine>();
  FlutterMethodChannel::methodChannelWithName("app", engine->binaryMessenger())
      ->setMethodCallHandler([](const FlutterMethodCall& call, FlutterResult result) {
        result(call.arguments().objectForKey("useLightIcon") != nullptr);
      });
  return engine;
}

void callThroughMessenger(FlutterBinaryMessenger& messenger,
                          const std::vector<std::uint8_t>& bytes) {
  benchmark::DoNotOptimize(messenger.deliverFromInterfaceLayer("app", bytes));
}

void codecWorkAlone(const std::vector<std::uint8_t>& bytes) {
  auto call = FlutterStandardMethodCodec::decodeMethodCall(bytes);
  bool answer = call.value->arguments().objectForKey("useLightIcon") != nullptr;
  benchmark::DoNotOptimize(FlutterStandardMethodCodec::encodeSuccessEnvelope(Value(answer)));
}

void BM_CallThroughMessenger(benchmark::State& state) {
  auto engine = engineAnsweringTheCall();
  auto messenger = engine->binaryMessenger();
  auto bytes = launcherIconCall();
  for (auto _ : state) callThroughMessenger(*messenger, bytes);
}
BENCHMARK(BM_CallThroughMessenger);

void BM_CodecWorkAlone(benchmark::State& state) {
  auto bytes = launcherIconCall();
  for (auto _ : state) codecWorkAlone(bytes);
}
BENCHMARK(BM_CodecWorkAlone);

// Each side of a pair works on a batch of calls, long enough for the clock.
constexpr int kBatch = 200;

void BM_MessengerCallOverCodecAlone(benchmark::State& state) {
  auto engine = engineAnsweringTheCall();
  auto messenger = engine->binaryMessenger();
  auto bytes = launcherIconCall();
  bench::InterleavedPairs pairs("messenger call / codec alone (aim <= 1.4)");
  for (auto _ : state) {
    pairs.measure(
        [&] {
          for (int i = 0; i < kBatch; ++i) callThroughMessenger(*messenger, bytes);
        },
        [&] {
          for (int i = 0; i < kBatch; ++i) codecWorkAlone(bytes);
        });
  }
  pairs.report(state);
}
BENCHMARK(BM_MessengerCallOverCodecAlone)->Iterations(2001);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"messenger call / codec alone, run after each other",
                                "BM_CallThroughMessenger", "BM_CodecWorkAlone"}});
}
