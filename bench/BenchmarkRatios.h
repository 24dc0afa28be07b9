#pragma once

// A benchmark main that, after the usual console report, prints ratios between pairs of
// benchmarks of the same run ("ratio <label>: <value>") and the ratios measured as interleaved
// pairs ("ratio <label>: median <m> (quartiles <q1>-<q3>, <n> pairs)").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The summary of interleaved pairs, by label, for the report after the run.
struct PairedSummary {
  double median = 0;
  double lowerQuartile = 0;
  double upperQuartile = 0;
  std::size_t pairs = 0;
};
inline std::map<std::string, PairedSummary>& pairedSummaries() {
  static std::map<std::string, PairedSummary> summaries;
  return summaries;
}

// Compares two pieces of work on a shared, noisy machine: each benchmark iteration times one run
// of the numerator and then one of the denominator, right after each other, so both see the same
// load, and keeps their ratio. The median and quartiles of the ratios are the figure.
class InterleavedPairs {
 public:
  explicit InterleavedPairs(std::string label) : label_(std::move(label)) {}

  // Times `numerator()` then `denominator()` and keeps the ratio of the two times.
  template <typename Numerator, typename Denominator>
  void measure(Numerator&& numerator, Denominator&& denominator) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    numerator();
    auto middle = Clock::now();
    denominator();
    auto end = Clock::now();
    add(std::chrono::duration<double>(middle - start).count(),
        std::chrono::duration<double>(end - middle).count());
  }

  // Keeps the ratio of two times measured right after each other.
  void add(double numeratorSeconds, double denominatorSeconds) {
    if (denominatorSeconds > 0) ratios_.push_back(numeratorSeconds / denominatorSeconds);
  }

  // Puts the median and quartiles on `state`'s counters and keeps them for the closing report
  // (the last run of a benchmark wins: it is the one with the most pairs).
  void report(benchmark::State& state, const std::string& counterPrefix = "") {
    if (ratios_.empty()) return;
    std::vector<double> sorted = ratios_;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double fraction) {
      double place = fraction * static_cast<double>(sorted.size() - 1);
      auto below = static_cast<std::size_t>(place);
      std::size_t above = std::min(below + 1, sorted.size() - 1);
      return sorted[below] + (sorted[above] - sorted[below]) * (place - static_cast<double>(below));
    };
    PairedSummary summary{at(0.5), at(0.25), at(0.75), sorted.size()};
    state.counters[counterPrefix + "ratio"] = summary.median;
    state.counters[counterPrefix + "q1"] = summary.lowerQuartile;
    state.counters[counterPrefix + "q3"] = summary.upperQuartile;
    pairedSummaries()[label_] = summary;
  }

 private:
  std::string label_;
  std::vector<double> ratios_;
};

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
// whose two benchmarks ran, and the summary of every set of interleaved pairs.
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
  for (const auto& [label, summary] : pairedSummaries()) {
    std::printf("ratio %s: median %.3f (quartiles %.3f-%.3f, %zu pairs)\n", label.c_str(),
                summary.median, summary.lowerQuartile, summary.upperQuartile, summary.pairs);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
