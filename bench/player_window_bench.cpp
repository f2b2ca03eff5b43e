// Opening the player window for a player with 10,000 snapshots, up to the
// drawn general tab: the opening reads the snapshot file once into the model
// both date lists share. Budget: under 100 ms (player_window_growth_bench
// gives the openings at 1 to 1,000,000 snapshots, each in a fresh process).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "support/temp_folder.h"
#include "windows/main_menu_window.h"
#include "windows/player_window.h"
#include "windows/ui_kit.h"

namespace {

namespace fs = std::filesystem;

void PrepareWorkFolder(int snapshots) {
  fs::create_directories("players");
  std::ofstream("pl_list.lst", std::ios::binary | std::ios::trunc);
  brontal::AppendListRecord(brontal::kPlayerListFile, "bench_player", "100");
  brontal::WriteAllSettings({"0", "0", "0", "0", "bench_player", "-", "0"});
  std::ofstream file(brontal::SnapshotFile("100"), std::ios::binary | std::ios::trunc);
  for (int i = 0; i < snapshots; ++i) {
    brontal::TStatRecord r;
    r.battles = 1000 + i;
    r.wins = 500 + i / 2;
    r.losses = 400 + i / 3;
    r.survived = 300 + i / 4;
    r.er = 1000.0 + i * 0.01;
    const int day = i / 86400, second = i % 86400;
    r.stamp = std::to_string(1 + day % 28) + ".03.2013 [" + std::to_string(second / 3600) + ":" +
              std::to_string(second / 60 % 60) + ":" + std::to_string(second % 60) + "]";
    const auto bytes = brontal::EncodeStatRecord(r);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

void BM_OpenPlayerWindow(benchmark::State& state) {
  const brontal::test::TempWorkDir work;
  PrepareWorkFolder(static_cast<int>(state.range(0)));
  brontal::SetErrorBoxPresenter([&](const QString& text) { state.SkipWithError(text.toStdString().c_str()); });
  brontal::MainMenuWindow menu;
  for (auto _ : state) {
    brontal::PlayerWindow window(&menu);
    window.show();
    QApplication::processEvents();  // runs the opening (queued from the show event)
    window.repaint();               // and draws it
    benchmark::DoNotOptimize(window.findChild<QLabel*>(QStringLiteral("lbl1"))->text());
    if (window.findChild<QComboBox*>(QStringLiteral("cbb2"))->count() != state.range(0))
      state.SkipWithError("the date lists were not filled");
  }
  brontal::SetErrorBoxPresenter(nullptr);
}
BENCHMARK(BM_OpenPlayerWindow)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
