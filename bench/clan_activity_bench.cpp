// Opening the clan activity window for a clan of 100 members, up to its
// drawn table: with 10,000 snapshots per member (one an hour, the newest an
// hour old) and, as the floor, with one snapshot per member. Each opening
// runs in a fresh process, the two folders taken in turn round after round
// (the order alternating). Budget: the median opening at 10,000 snapshots
// under 100 ms above the floor's median (the spans' ends are found by
// bisection over the stamps, so a member costs a few dozen records).

#include <QApplication>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_rounds.h"
#include "platform/locale_text.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/stat_record.h"
#include "windows/clan_activity_window.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/member_activity_model.h"

namespace {

namespace fs = std::filesystem;
using brontal::bench::Of;

// Sets both the roster written by PrepareWorkFolder and the row count OpenOnce expects, so the two
// stay in step.
constexpr int kMembers = 100;
constexpr const char* kClan = "900";
const QLocale kRussian(QLocale::Russian, QLocale::Russia);

// Writes the clan's roster and one snapshot file per member under dir. The store's files are
// reached from the current folder, so that is switched to dir for the writing and put back at the
// end.
void PrepareWorkFolder(const fs::path& dir, int snapshots, const QDateTime& now) {
  fs::create_directories(dir / "players");
  fs::create_directories(dir / "klans");
  const auto previous = fs::current_path();
  fs::current_path(dir);
  brontal::SetLocaleOverride(kRussian);
  // The records are encoded once and the same bytes go into each member's file, so the members
  // share one history.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(snapshots) * brontal::kStatRecordSize);
  for (int i = 0; i < snapshots; ++i) {
    brontal::TStatRecord r;
    r.battles = 1000 + 2 * i;
    r.wins = 500 + i;
    r.er = 1000.0 + i * 0.01;
    // Stamps run from oldest to newest, the order a bisection needs. With 10,000 snapshots the
    // first lies 10,000 hours before now and the last one hour; a single snapshot also lies one
    // hour back.
    r.stamp = now.addSecs(-3600LL * (snapshots - i)).toString(QStringLiteral("dd.MM.yyyy [HH:mm:ss]")).toStdString();
    const auto encoded = brontal::EncodeStatRecord(r);
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  const brontal::ClanId clan = brontal::ClanId::Require(kClan);
  brontal::EmptyRoster(clan);
  for (int m = 0; m < kMembers; ++m) {
    const std::string id = std::to_string(5000 + m);
    brontal::AppendRosterRecord(clan, {"member" + std::to_string(m), id, "private"});
    std::ofstream(brontal::SnapshotFile(brontal::AccountId::Require(id)), std::ios::binary | std::ios::trunc) << bytes;
  }
  fs::current_path(previous);
}

// The child: one opening, printed as "ms".
int OpenOnce(const char* dir) {
  // The final 0 keeps a platform already set in the environment. Qt reads the variable when
  // QApplication is made, so this must come first.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  fs::current_path(dir);
  int argc = 1;
  char name[] = "clan_activity_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  brontal::LoadApplicationFonts();
  brontal::SetLocaleOverride(kRussian);
  bool failed = false;
  // An error box marks the opening as failed, so its time is not reported as a result.
  brontal::SetErrorBoxPresenter([&](const QString& text) {
    std::fprintf(stderr, "error box: %s\n", text.toStdString().c_str());
    failed = true;
  });
  QWidget owner;
  // Handles events left from start-up, so that they are not charged to the opening.
  QApplication::processEvents();
  const auto start = std::chrono::steady_clock::now();
  auto* window = new brontal::ClanActivityWindow(brontal::ClanId::Require(kClan), QStringLiteral("BENCH"), nullptr,
                                                 nullptr, &owner);
  window->show();
  QApplication::processEvents();
  // repaint draws at once instead of queuing a paint event, so the drawing is done before the
  // clock is read.
  window->repaint();
  const auto end = std::chrono::steady_clock::now();
  const auto& model = window->model();
  // The time counts only if the table has a row for each member and a weekly battle figure, not a
  // dash, in the first row.
  if (failed || model.rowCount() != kMembers ||
      model.index(0, brontal::MemberActivityModel::BattlesWeek).data().toString() == QStringLiteral("-")) {
    std::fprintf(stderr, "the window did not show the members' figures\n");
    return 1;
  }
  std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
  return 0;
}

// Starts this same program with --open, which main hands to OpenOnce. Gives false when the child
// fails or prints no number, and ms then keeps its value.
bool RunChild(const std::string& self, const fs::path& dir, double& ms) {
  const auto text = brontal::bench::ChildOutput(self, {"--open", dir.string()});
  return text && std::sscanf(text->c_str(), "%lf", &ms) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--open") == 0) return OpenOnce(argv[2]);
  int rounds = 7;
  // Stopping one short of the end keeps argv[i + 1] within the arguments. A value that is not a
  // number, or is below 1, gives one round.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));

  const std::vector<int> sizes = {1, 10000};
  const fs::path root = fs::temp_directory_path() / ("brontal-activity-" + std::to_string(getpid()));
  {
    // This application object lives only for the block, so it is gone before the first child
    // starts.
    int qargc = 1;
    char name[] = "clan_activity_bench";
    char* qargv[] = {name, nullptr};
    QCoreApplication core(qargc, qargv);
    // Taken once, so the stamps in both folders count back from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (int n : sizes) PrepareWorkFolder(root / std::to_string(n), n, now);
  }
  fs::create_directories(root / "xdg");
  // An XDG runtime folder must be open to its owner alone; the children inherit the variable set
  // below.
  fs::permissions(root / "xdg", fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (root / "xdg").c_str(), 1);
  // The resolved path of the running binary, so starting a child does not depend on how argv[0]
  // was written.
  const std::string selfPath = fs::read_symlink("/proc/self/exe").string();

  std::map<int, std::vector<double>> ms;
  bool ok = true;
  for (int round = 0; round < rounds && ok; ++round) {
    std::vector<int> order = sizes;
    if (round % 2 == 1) std::reverse(order.begin(), order.end());
    for (int n : order) {
      double t = 0;
      if (!RunChild(selfPath, root / std::to_string(n), t)) {
        std::fprintf(stderr, "opening with %d snapshots per member failed\n", n);
        ok = false;
        break;
      }
      ms[n].push_back(t);
    }
  }
  // Comes before the check of ok, so the folders are removed after a failed round too.
  fs::remove_all(root);
  if (!ok) return 1;

  std::printf("clan activity window opening, %d members, %d rounds, each in a fresh process (min / median / max)\n",
              kMembers, rounds);
  for (int n : sizes) {
    const auto t = Of(ms[n]);
    std::printf("%8d snapshots per member: %8.1f / %6.1f / %6.1f ms%s\n", n, t.min, t.median, t.max,
                n == 1 ? "  (floor)" : "");
  }
  // Both keys must be in sizes: for another key operator[] would make an empty series, whose
  // median Of gives as 0.
  const double above = Of(ms[10000]).median - Of(ms[1]).median;
  std::printf("10,000 snapshots per member: %.1f ms above the floor (budget under 100 ms: %s)\n", above,
              above < 100 ? "within" : "OVER BUDGET");
  return 0;
}
