#pragma once

// A benchmark main that, after the usual console report, prints ratios between pairs of
// benchmarks of the same run: "ratio <label>: <value>".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Remembers each benchmark's real time per iteration while reporting to the console as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

struct Ratio {
  std::string label;
  std::string numerator;    // benchmark name
  std::string denominator;  // benchmark name
};

// Runs the registered benchmarks, then prints numerator time / denominator time for each ratio
// whose two benchmarks ran.
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& ratio : ratios) {
    auto top = reporter.times.find(ratio.numerator);
    auto bottom = reporter.times.find(ratio.denominator);
    if (top == reporter.times.end() || bottom == reporter.times.end() || bottom->second == 0) {
      continue;
    }
    std::printf("ratio %s: %.3f\n", ratio.label.c_str(), top->second / bottom->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
