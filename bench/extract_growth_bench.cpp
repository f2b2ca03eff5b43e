// Extraction from the downloaded file (read, split into lines, the 24
// counters and the average tier, as a refresh does) at 1 / 10 / 100 MiB,
// each beside its floor, one std::string_view::find pass over the same bytes
// in memory; the two alternate round by round. Budget: at 1 MiB at most 10
// times the find pass (median of the per-round ratios).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/account_document.h"
#include "bench/bench_rounds.h"
#include "service/extract.h"
#include "service/refresh.h"
#include "store/paths.h"
#include "store/text_lines.h"
#include "support/temp_folder.h"

namespace {

using brontal::bench::Of;
using Clock = std::chrono::steady_clock;

// Milliseconds per call of `work`, over `times` calls.
template <typename Work>
double PerCall(int times, Work&& work) {
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i) work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / times;
}

volatile size_t sink = 0;

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
  const brontal::test::TempWorkDir work;
  brontal::EnsureFolder(brontal::kPlayersFolder);
  std::printf("extraction from the file beside one find pass in memory, %d rounds (min / median / max)\n", rounds);
  std::printf("%8s %26s %26s %22s  %s\n", "MiB", "find pass ms", "extraction ms", "ratio", "budget");
  for (const int mib : {1, 10, 100}) {
    const std::string document = brontal::bench::MakeAccountDocument(static_cast<size_t>(mib) << 20);
    std::ofstream(std::string(brontal::kAccountDocument), std::ios::binary | std::ios::trunc) << document;
    const std::string_view text = document;
    const int times = mib == 1 ? 20 : mib == 10 ? 3 : 1;
    auto findPass = [&] { sink = sink + text.find("Отсутствующая метка:"); };
    auto extract = [&] {
      brontal::TextLines doc;
      if (!brontal::LoadAccountDocument(doc)) std::abort();
      const brontal::TStatRecord counters = brontal::ExtractCounters(doc);
      sink = sink + static_cast<size_t>(brontal::AverageTier(doc, counters.battles));
    };
    PerCall(times, findPass);
    PerCall(times, extract);
    std::vector<double> floorMs, extractMs, ratios;
    for (int round = 0; round < rounds; ++round) {
      double f = 0, e = 0;
      if (round % 2 == 0) {
        f = PerCall(times, findPass);
        e = PerCall(times, extract);
      } else {
        e = PerCall(times, extract);
        f = PerCall(times, findPass);
      }
      floorMs.push_back(f);
      extractMs.push_back(e);
      ratios.push_back(e / f);
    }
    const auto f = Of(floorMs), e = Of(extractMs), r = Of(ratios);
    std::string budget;
    if (mib == 1) budget = std::string("at most 10: ") + (r.median <= 10 ? "within" : "OVER BUDGET");
    std::printf("%8d %8.3f / %6.3f / %6.3f %8.3f / %6.3f / %6.3f %6.1f / %5.1f / %5.1f  %s\n", mib, f.min, f.median,
                f.max, e.min, e.median, e.max, r.min, r.median, r.max, budget.c_str());
  }
  return 0;
}
