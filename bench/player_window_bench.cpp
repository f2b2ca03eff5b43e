// Opening the player window for a player with 10,000 snapshots, up to the
// drawn general tab: the opening reads the snapshot file once into the model
// both date lists share. Budget: under 100 ms (player_window_growth_bench
// gives the openings at 1 to 1,000,000 snapshots, each in a fresh process).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_player.h"
#include "support/temp_folder.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/player_window.h"

namespace {

void BM_OpenPlayerWindow(benchmark::State& state) {
  const brontal::test::TempWorkDir work;
  brontal::bench::WriteBenchPlayer(static_cast<int>(state.range(0)));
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
