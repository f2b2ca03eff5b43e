// Opening the player window, up to its drawn general tab, at 1 / 1,000 /
// 10,000 / 100,000 / 1,000,000 snapshots: each opening in a fresh process, the
// sizes taken in turn round after round (the order alternating), with the time
// and the memory the opening added (peak resident size during the opening
// above the resident size before it). The 1-snapshot row is the floor.
// Then, in the same process, the refill of the date lists after a refresh
// stored one more snapshot (FillDateLists, as the window's refresh runs it,
// and the repaint). Budgets: 100,000 snapshots under 40 ms; 1,000,000 under
// 60 ms above the 1-snapshot floor with under 0.2 times the file's size of
// extra memory; the refill under 5 ms at every size.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_player.h"
#include "bench/bench_rounds.h"
#include "store/stat_record.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/period.h"
#include "windows/player_window.h"

namespace {

namespace fs = std::filesystem;
using brontal::bench::Of;

void PrepareWorkFolder(const fs::path& dir, int snapshots) {
  fs::create_directories(dir);
  const auto previous = fs::current_path();
  fs::current_path(dir);
  brontal::bench::WriteBenchPlayer(snapshots);
  fs::current_path(previous);
}

// The child: one opening, printed as "ms extra_kib".
int OpenOnce(const char* dir, int expected) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  fs::current_path(dir);
  int argc = 1;
  char name[] = "player_window_growth_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  brontal::LoadApplicationFonts();
  bool failed = false;
  brontal::SetErrorBoxPresenter([&](const QString& text) {
    std::fprintf(stderr, "error box: %s\n", text.toStdString().c_str());
    failed = true;
  });
  brontal::MainMenuWindow menu;
  QApplication::processEvents();
  const long before = brontal::bench::StatusKiB("VmRSS");
  brontal::bench::ResetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  brontal::PlayerWindow window(&menu);
  window.show();
  QApplication::processEvents();  // runs the opening (queued from the show event)
  window.repaint();               // and draws it
  const auto end = std::chrono::steady_clock::now();
  const long peak = brontal::bench::StatusKiB("VmHWM");
  const int entries = window.findChild<QComboBox*>(QStringLiteral("cbb2"))->count();
  if (failed || entries != expected || window.findChild<QLabel*>(QStringLiteral("lbl1"))->text().isEmpty()) {
    std::fprintf(stderr, "the opening did not fill the lists (%d of %d entries)\n", entries, expected);
    return 1;
  }
  // A refresh stored one more snapshot: the lists are filled again.
  brontal::TStatRecord next = *brontal::NewestSnapshot("100");
  next.battles += 1;
  next.stamp = "1.1.2099 [0:00:00]";
  brontal::StoreSnapshot("100", next);
  auto* startList = window.findChild<QComboBox*>(QStringLiteral("cbb1"));
  auto* endList = window.findChild<QComboBox*>(QStringLiteral("cbb2"));
  const auto refillStart = std::chrono::steady_clock::now();
  brontal::FillDateLists(startList, endList, "100");
  window.repaint();
  const auto refillEnd = std::chrono::steady_clock::now();
  if (endList->count() != expected + 1 || endList->currentText() != QStringLiteral("1.1.2099 [0:00:00]")) {
    std::fprintf(stderr, "the refill did not take the new snapshot\n");
    return 1;
  }
  // The folder serves the next rounds as it was.
  fs::resize_file(brontal::WorkPath(brontal::SnapshotFile("100")),
                  static_cast<std::uintmax_t>(expected) * brontal::kStatRecordSize);
  std::printf("%.3f %ld %.3f\n", std::chrono::duration<double, std::milli>(end - start).count(), peak - before,
              std::chrono::duration<double, std::milli>(refillEnd - refillStart).count());
  return 0;
}

struct Sample {
  double ms;
  double extraMiB;
  double refillMs;
};

bool RunChild(const std::string& self, const fs::path& dir, int snapshots, Sample& out) {
  const auto text = brontal::bench::ChildOutput(self, {"--open", dir.string(), std::to_string(snapshots)});
  long kib = 0;
  if (!text || std::sscanf(text->c_str(), "%lf %ld %lf", &out.ms, &kib, &out.refillMs) != 3) return false;
  out.extraMiB = kib / 1024.0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--open") == 0) return OpenOnce(argv[2], std::atoi(argv[3]));
  int rounds = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));

  const std::vector<int> sizes = {1, 1000, 10000, 100000, 1000000};
  const fs::path root = fs::temp_directory_path() / ("brontal-pw-growth-" + std::to_string(getpid()));
  for (int n : sizes) PrepareWorkFolder(root / std::to_string(n), n);
  fs::create_directories(root / "xdg");
  fs::permissions(root / "xdg", fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (root / "xdg").c_str(), 1);
  const std::string selfPath = fs::read_symlink("/proc/self/exe").string();

  std::map<int, std::vector<double>> ms, mib, refill;
  bool ok = true;
  for (int round = 0; round < rounds && ok; ++round) {
    std::vector<int> order = sizes;
    if (round % 2 == 1) std::reverse(order.begin(), order.end());
    for (int n : order) {
      Sample s{};
      if (!RunChild(selfPath, root / std::to_string(n), n, s)) {
        std::fprintf(stderr, "opening with %d snapshots failed\n", n);
        ok = false;
        break;
      }
      ms[n].push_back(s.ms);
      mib[n].push_back(s.extraMiB);
      refill[n].push_back(s.refillMs);
    }
  }
  fs::remove_all(root);
  if (!ok) return 1;

  std::printf("player window opening, %d rounds, each in a fresh process (min / median / max)\n", rounds);
  std::printf("%10s %10s %26s %26s %9s %26s  %s\n", "snapshots", "file MiB", "open ms", "extra memory MiB", "mem/file",
              "refill ms", "budget");
  const double floorMs = Of(ms[1]).median;
  for (int n : sizes) {
    const auto t = Of(ms[n]);
    const auto m = Of(mib[n]);
    const double fileMiB = n * 136.0 / (1 << 20);
    std::string budget;
    if (n == 100000)
      budget = std::string("under 40 ms: ") + (t.median < 40 ? "within" : "OVER BUDGET");
    else if (n == 1000000)
      budget = std::string("floor + 60 ms and 0.2 x file: ") +
               (t.median < floorMs + 60 && m.median < 0.2 * fileMiB ? "within" : "OVER BUDGET");
    else if (n == 1)
      budget = "(floor)";
    const auto r = Of(refill[n]);
    budget +=
        std::string(budget.empty() ? "" : "; ") + "refill under 5 ms: " + (r.median < 5 ? "within" : "OVER BUDGET");
    std::printf("%10d %10.1f %8.1f / %6.1f / %6.1f %8.1f / %6.1f / %6.1f %9.2f %8.2f / %6.2f / %6.2f  %s\n", n, fileMiB,
                t.min, t.median, t.max, m.min, m.median, m.max, fileMiB > 0.5 ? m.median / fileMiB : 0.0, r.min,
                r.median, r.max, budget.c_str());
  }
  std::printf("(median opening at 1,000,000 snapshots is %.1f times the 1-snapshot floor)\n",
              Of(ms[1000000]).median / floorMs);
  return 0;
}
