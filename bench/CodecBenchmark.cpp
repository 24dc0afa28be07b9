// The standard codec: a small method call, a 1,000-element mixed list and a 1 MiB byte list,
// the last against a plain memory copy of the same bytes.

#include <cstring>

#include "BenchmarkRatios.h"
#include "FlutterCodecs.h"
#include "FlutterStandardReader.h"

namespace {

// The one-entry map that a real "setLauncherIcon" call carries, {"useLightIcon": true}, a shape
// the app channel accepts.
FlutterMethodCall launcherIconCall() {
  return FlutterMethodCall("setLauncherIcon",
                           Value(Value::Dictionary{{Value("useLightIcon"), Value(true)}}));
}

// Cycles through five kinds by i % 5, 200 of each: integers i*1000 (i = 995 gives 995000), doubles
// i*0.5, texts, Booleans true for even i (i = 3 gives false, i = 8 true), and two-entry maps.
Value mixedList() {
  Value::Array list;
  for (int i = 0; i < 1000; ++i) {
    switch (i % 5) {
      case 0:
        list.emplace_back(i * 1000);
        break;
      case 1:
        list.emplace_back(i * 0.5);
        break;
      case 2:
        list.emplace_back("mixed-list-item-" + std::to_string(i));
        break;
      case 3:
        list.emplace_back(i % 2 == 0);
        break;
      default:
        list.emplace_back(
            Value::Dictionary{{Value("identifier"), Value(i)}, {Value("complete"), Value(true)}});
        break;
    }
  }
  return Value(std::move(list));
}

Value megabyte() {
  // 1 << 20 = 1,048,576 bytes, each 0x5a.
  return Value(Value::Data(1 << 20, 0x5a));
}

void BM_EncodeLauncherIconCall(benchmark::State& state) {
  auto call = launcherIconCall();
  for (auto _ : state) benchmark::DoNotOptimize(FlutterStandardMethodCodec::encodeMethodCall(call));
}
BENCHMARK(BM_EncodeLauncherIconCall);

void BM_DecodeLauncherIconCall(benchmark::State& state) {
  // Encoded once before the loop, so only the decoding is timed.
  auto bytes = FlutterStandardMethodCodec::encodeMethodCall(launcherIconCall());
  for (auto _ : state)
    benchmark::DoNotOptimize(FlutterStandardMethodCodec::decodeMethodCall(bytes));
}
BENCHMARK(BM_DecodeLauncherIconCall);

// Each side of the small call's pairs works on a batch of calls, long enough for the clock.
constexpr int kBatch = 200;

// Both small-call pair benchmarks use this as their denominator, so their ratios are measured
// against the same work.
void encodeInBatch(const FlutterMethodCall& call) {
  for (int i = 0; i < kBatch; ++i) {
    benchmark::DoNotOptimize(FlutterStandardMethodCodec::encodeMethodCall(call));
  }
}

// Decoding and encoding the small call as interleaved pairs.
void BM_DecodeOverEncodeLauncherIconCall(benchmark::State& state) {
  auto call = launcherIconCall();
  auto bytes = FlutterStandardMethodCodec::encodeMethodCall(call);
  bench::InterleavedPairs pairs("decode / encode of the \"setLauncherIcon\" call (aim <= 1.5)");
  for (auto _ : state) {
    pairs.measure(
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(FlutterStandardMethodCodec::decodeMethodCall(bytes));
          }
        },
        [&] { encodeInBatch(call); });
  }
  pairs.report(state);
}
// With 2001 pairs the sorted ratios have indices 0 to 2000, so the median and quartiles fall
// exactly on indices 1000, 500 and 1500, with no interpolation.
BENCHMARK(BM_DecodeOverEncodeLauncherIconCall)->Iterations(2001);

// The same call read in place, as a plug-in that takes raw messages reads it: the method name, then
// the arguments' map key by key, the Boolean read where it lies; against encoding the call.
void BM_ReadInPlaceOverEncodeLauncherIconCall(benchmark::State& state) {
  auto call = launcherIconCall();
  auto bytes = FlutterStandardMethodCodec::encodeMethodCall(call);
  bench::InterleavedPairs pairs("in-place read / encode of the \"setLauncherIcon\" call");
  for (auto _ : state) {
    pairs.measure(
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            FlutterStandardReader reader(bytes);
            std::string_view method;
            FlutterStandardItem arguments, key, value;
            // The chain stops at the first failed read; every read, the one-entry count, the key
            // text and the Boolean must all pass for the result to be true.
            bool read = reader.readMethodName(method) && reader.readItem(arguments, 0) &&
                        arguments.count == 1 && reader.readItem(key, 1) &&
                        reader.readItem(value, 1) && reader.readEnd();
            // The result goes to DoNotOptimize so the reads cannot be dropped as unused.
            benchmark::DoNotOptimize(read && key.text == "useLightIcon" && value.boolean);
          }
        },
        [&] { encodeInBatch(call); });
  }
  pairs.report(state);
}
BENCHMARK(BM_ReadInPlaceOverEncodeLauncherIconCall)->Iterations(2001);

void BM_EncodeMixedList(benchmark::State& state) {
  auto list = mixedList();
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = FlutterStandardMessageCodec::encode(list);
    // Kept from the last iteration; every encoding of the same list has the same size, so it
    // stands for all of them in the counters below.
    size = bytes.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_EncodeMixedList);

void BM_DecodeMixedList(benchmark::State& state) {
  auto bytes = FlutterStandardMessageCodec::encode(mixedList());
  for (auto _ : state) benchmark::DoNotOptimize(FlutterStandardMessageCodec::decode(bytes));
  // Throughput counts the encoded bytes read, not the in-memory list.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeMixedList);

void BM_EncodeMegabyte(benchmark::State& state) {
  auto data = megabyte();
  for (auto _ : state) benchmark::DoNotOptimize(FlutterStandardMessageCodec::encode(data));
  // Counts the raw 1 MiB rather than the encoded message, so this throughput lines up with the
  // copy's.
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_EncodeMegabyte);

void BM_DecodeMegabyte(benchmark::State& state) {
  auto bytes = FlutterStandardMessageCodec::encode(megabyte());
  for (auto _ : state) benchmark::DoNotOptimize(FlutterStandardMessageCodec::decode(bytes));
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_DecodeMegabyte);

void BM_CopyMegabyte(benchmark::State& state) {
  std::vector<std::uint8_t> source(1 << 20, 0x5a);
  std::vector<std::uint8_t> target(1 << 20);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    // Makes the copy's writes count as observable so the copy is not removed.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_CopyMegabyte);

}  // namespace

int main(int argc, char** argv) {
  // Each ratio is copy time over codec time per iteration: a copy of 50 µs against an encode of 80
  // µs gives 0.625, which meets the aim. A ratio is skipped when either benchmark did not run, as
  // under a filter. The names match because plain registrations are reported under the function
  // name.
  return bench::runWithRatios(
      argc, argv,
      {{"memory copy / encode of 1 MiB (aim >= 0.5)", "BM_CopyMegabyte", "BM_EncodeMegabyte"},
       {"memory copy / decode of 1 MiB (aim >= 0.5)", "BM_CopyMegabyte", "BM_DecodeMegabyte"}});
}
