// Opening the settings window (its show handler: both saved lists and the
// seven settings lines read and shown, the chosen entries selected, drawn)
// with 100,000 saved players, beside the same opening with one saved player,
// alternating round by round. Budget: under 60 ms with 100,000.
#include <QApplication>
#include <QComboBox>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_rounds.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "support/temp_folder.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/settings_window.h"

namespace {

namespace fs = std::filesystem;
using brontal::bench::Of;

// A working folder with `players` saved players (the last one chosen) and one clan.
void PrepareWorkFolder(const fs::path& dir, int players) {
  fs::create_directories(dir / "players");
  std::string bytes;
  for (int i = 0; i < players; ++i) {
    const auto encoded = brontal::EncodeListRecord({"PLAYER_" + std::to_string(i), std::to_string(100 + i)});
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  std::ofstream(dir / "pl_list.lst", std::ios::binary) << bytes;
  const auto clan = brontal::EncodeListRecord({"CLAN", "7"});
  std::ofstream(dir / "kl_list.lst", std::ios::binary)
      .write(reinterpret_cast<const char*>(clan.data()), static_cast<std::streamsize>(clan.size()));
  const auto previous = fs::current_path();
  fs::current_path(dir);
  brontal::WriteAllSettings({"0", "0", "0", "0", "PLAYER_" + std::to_string(players - 1), "CLAN", "0"});
  fs::current_path(previous);
}

double OpenOnce(brontal::SettingsWindow& settings, const fs::path& dir, int expected) {
  fs::current_path(dir);
  const auto start = std::chrono::steady_clock::now();
  settings.show();
  QApplication::processEvents();
  settings.repaint();
  const auto end = std::chrono::steady_clock::now();
  const auto lists = settings.findChildren<QComboBox*>(QStringLiteral("cbb2"));
  if (lists.size() != 1 || lists[0]->count() != expected || lists[0]->currentIndex() != expected - 1) {
    std::fprintf(stderr, "the saved players were not shown\n");
    std::exit(1);
  }
  settings.hide();  // writes the settings back, as closing the window does
  QApplication::processEvents();
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 10;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const brontal::test::TempWorkDir work;
  const fs::path root = fs::current_path();
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);  // the logon start entry goes here
  constexpr int kMany = 100000;
  PrepareWorkFolder(root / "one", 1);
  PrepareWorkFolder(root / "many", kMany);
  int qtArgc = 1;
  char name[] = "settings_window_bench";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  brontal::LoadApplicationFonts();
  brontal::SetErrorBoxPresenter([](const QString& text) {
    std::fprintf(stderr, "error box: %s\n", text.toStdString().c_str());
    std::exit(1);
  });
  brontal::MainMenuWindow menu;
  brontal::SettingsWindow settings(&menu);
  OpenOnce(settings, root / "one", 1);
  OpenOnce(settings, root / "many", kMany);
  std::vector<double> one, many;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      one.push_back(OpenOnce(settings, root / "one", 1));
      many.push_back(OpenOnce(settings, root / "many", kMany));
    } else {
      many.push_back(OpenOnce(settings, root / "many", kMany));
      one.push_back(OpenOnce(settings, root / "one", 1));
    }
  }
  fs::current_path(root);
  const auto o = Of(one), m = Of(many);
  std::printf("settings window opening, %d rounds (min / median / max)\n", rounds);
  std::printf("  1 saved player        %7.2f / %7.2f / %7.2f ms (floor)\n", o.min, o.median, o.max);
  std::printf("  100,000 saved players %7.2f / %7.2f / %7.2f ms (budget under 60 ms: %s)\n", m.min, m.median, m.max,
              m.median < 60 ? "within" : "OVER BUDGET");
  brontal::SetErrorBoxPresenter(nullptr);
  return 0;
}
