// The extraction budget: all 24 counters and the average tier of a 1 MiB
// account document read from its file in at most 10 times one
// std::string_view::find pass over the same bytes. Prints the ratio after the
// timings (extract_growth_bench gives it round by round at 1 / 10 / 100 MiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/account_document.h"
#include "service/extract.h"
#include "service/refresh.h"
#include "store/paths.h"
#include "store/text_lines.h"

namespace {

const std::string& Document() {
  static const std::string doc = brontal::bench::MakeAccountDocument(1u << 20);
  return doc;
}

void BM_FindPass_QuotedKey(benchmark::State& state) {
  const std::string_view text = Document();
  for (auto _ : state) benchmark::DoNotOptimize(text.find("\"absent_key\":"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindPass_QuotedKey);

void BM_FindPass_LabelKey(benchmark::State& state) {
  const std::string_view text = Document();
  for (auto _ : state) benchmark::DoNotOptimize(text.find("Отсутствующая метка:"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindPass_LabelKey);

// Split into lines and every scan of a refresh, from the bytes in memory.
void BM_Extract_InMemory(benchmark::State& state) {
  for (auto _ : state) {
    const brontal::TextLines doc(Document());
    const brontal::TStatRecord counters = brontal::ExtractCounters(doc);
    benchmark::DoNotOptimize(brontal::AverageTier(doc, counters.battles));
  }
}
BENCHMARK(BM_Extract_InMemory);

// The same, reading players/pl_html.tmp once first, as the refresh does.
void BM_Extract_FromFile(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "brontal-extract-bench";
  std::filesystem::create_directories(dir / "players");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ofstream(dir / "players" / "pl_html.tmp", std::ios::binary) << Document();
  for (auto _ : state) {
    brontal::TextLines doc;
    if (!brontal::LoadAccountDocument(doc)) state.SkipWithError("document not readable");
    const brontal::TStatRecord counters = brontal::ExtractCounters(doc);
    benchmark::DoNotOptimize(brontal::AverageTier(doc, counters.battles));
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Extract_FromFile);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double quoted = times_["BM_FindPass_QuotedKey"];
    const double label = times_["BM_FindPass_LabelKey"];
    const double baseline = std::min(quoted, label);  // the faster pass is the stricter yardstick
    if (baseline <= 0) return;
    std::printf("document: %zu bytes\n", Document().size());
    for (const char* name : {"BM_Extract_InMemory", "BM_Extract_FromFile"}) {
      if (!times_.count(name)) continue;
      std::printf("%s / one find pass = %.1f (budget 10 from the file; vs quoted-key pass %.1f, vs label pass %.1f)\n",
                  name, times_[name] / baseline, times_[name] / quoted, times_[name] / label);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
