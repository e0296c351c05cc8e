// Prints Google Benchmark's usual table, then the time of each benchmark
// named in a ratio as a multiple of its baseline's, measured in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>  // isatty

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ganvor::bench {

struct Ratio {
  std::string label;
  std::string measured;  // benchmark names as the table shows them
  std::string baseline;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Ratio> ratios)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (const Ratio& ratio : ratios_) {
      auto measured = times_.find(ratio.measured);
      auto baseline = times_.find(ratio.baseline);
      if (measured == times_.end() || baseline == times_.end()) continue;
      std::printf("%-36s %6.2fx  (%s against %s)\n", ratio.label.c_str(), measured->second / baseline->second,
                  ratio.measured.c_str(), ratio.baseline.c_str());
    }
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
};

// Runs the benchmarks selected on the command line and prints the ratios.
inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace ganvor::bench
