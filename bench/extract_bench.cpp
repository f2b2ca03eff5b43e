// The extraction budget: all 24 counters and the average tier of a 1 MiB
// account document in at most 30 times one std::string_view::find pass over
// the same bytes. Prints the ratio after the timings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "service/extract.h"
#include "service/refresh.h"
#include "store/paths.h"
#include "store/text_lines.h"

namespace {

// An account document in the line layout of the statistics service, grown
// to 1 MiB with vehicle entries (Cyrillic names included, as the service has).
std::string MakeDocument() {
  std::string d = "{\n  \"status\": \"ok\", \n  \"data\": {\n    \"summary\": [\n";
  const char* labels[] = {"Проведено боёв:",
                          "Побед:",
                          "Проигрышей:",
                          "Выжил в битвах:",
                          "Уничтожено:",
                          "Обнаружено:",
                          "Процент попадания:",
                          "Нанесенные повреждения:",
                          "Очки захвата базы:",
                          "Очки защиты базы:",
                          "Суммарный опыт:",
                          "Средний опыт за бой:",
                          "Максимальный опыт за бой:"};
  int value = 1000;
  for (const char* label : labels) {
    d += "      {\n        \"label\": \"" + std::string(label) + "\", \n        \"value\": " + std::to_string(value++) +
         "\n      }, \n";
  }
  d += "    ], \n    \"rating\": {\n";
  const char* keys[] = {
      "integrated_rating", "battle_avg_performance", "battle_avg_xp", "battle_wins", "battles", "ctf_points",
      "damage_dealt",      "dropped_ctf_points",     "frags",         "spotted",     "xp"};
  for (const char* key : keys) d += "      \"" + std::string(key) + "\": " + std::to_string(value++) + ", \n";
  d += "    }, \n    \"vehicles\": [\n";
  for (int i = 0; d.size() < (1u << 20) - 400; ++i) {
    d += "      {\n        \"name\": \"Tank_" + std::to_string(i) + "\", \n        \"localized_name\": \"Танк номер " +
         std::to_string(i) +
         "\", \n        \"nation\": \"ussr\", \n        \"class\": \"mediumTank\", \n        \"level\": " +
         std::to_string(1 + i % 10) + ", \n        \"battle_count\": " + std::to_string(i % 97) +
         ", \n        \"win_count\": " + std::to_string(i % 51) + "\n      }, \n";
  }
  d += "    ]\n  }\n}\n";
  d.resize(std::max<size_t>(d.size(), 1u << 20), ' ');
  return d;
}

const std::string& Document() {
  static const std::string doc = MakeDocument();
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
      std::printf("%s / one find pass = %.1f (budget 30; vs quoted-key pass %.1f, vs label pass %.1f)\n", name,
                  times_[name] / baseline, times_[name] / quoted, times_[name] / label);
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
