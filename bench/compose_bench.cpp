// Cost of the full digit rule against a plain ASCII-only weighted sum.
#include "core/check_digit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The simplest possible check digit: ASCII digits only, anything else 0.
Text ComposeAsciiOnly(const Text& base) {
  int sum = 0;
  int weight = 1;
  for (auto it = base.rbegin(); it != base.rend(); ++it) {
    const char16_t ch = *it;
    sum += (ch >= u'0' && ch <= u'9' ? ch - u'0' : 0) * weight;
    weight = 3 - weight;
  }
  Text number(1, static_cast<char16_t>(u'0' + 9 - sum % 9));
  number += base;
  return number;
}

const Text kAscii = u"123456789012";
const Text kFullWidth = u"１２３４５６７８９０１２";
const Text kMixed = u"1２٣४৫੬૭୮౯೦൧๒";

void BM_Compose(benchmark::State& state, const Text& base) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComposeCorporateNumber(base));
  }
}

void BM_AsciiOnly(benchmark::State& state, const Text& base) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComposeAsciiOnly(base));
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_AsciiOnly, ascii, kAscii);
BENCHMARK_CAPTURE(BM_Compose, ascii, kAscii);
BENCHMARK_CAPTURE(BM_Compose, full_width, kFullWidth);
BENCHMARK_CAPTURE(BM_Compose, mixed, kMixed);

namespace {

// Prints the usual table, then each full-rule time as a multiple of the
// ASCII-only loop on the same ASCII input.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        ns_per_call_[run.benchmark_name()] =
            run.GetAdjustedCPUTime();  // already per iteration, in the run's unit
      }
    }
  }

  void PrintRatios() const {
    const auto baseline = ns_per_call_.find("BM_AsciiOnly/ascii");
    if (baseline == ns_per_call_.end() || baseline->second <= 0) return;
    std::printf("\nfull digit rule vs ASCII-only loop:\n");
    for (const auto& [name, time] : ns_per_call_) {
      if (name == baseline->first) continue;
      std::printf("  %-24s %.2fx\n", name.c_str(), time / baseline->second);
    }
  }

 private:
  std::map<std::string, double> ns_per_call_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatios();
  return 0;
}
