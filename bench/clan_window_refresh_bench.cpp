// The clan-wide refresh as the user starts it: the clan window's refresh-all
// icon (img4Click) on the 100-member clan, against brontal-statserver
// answering after 20 ms. Wall time as a ratio to 100 x 20 ms (budget: at most
// 1.15). The window's own work (selecting each entry, showing the remembered
// member, the clan rating) is inside the figure, and so is the program's wait
// for each download: a local event loop that draws the progress
// ("Обновление: N из 100") while the download runs; the paint events the
// window's widgets get meanwhile are counted per second.
#include <httplib.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/message.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "support/statserver_process.h"
#include "support/temp_folder.h"
#include "windows/clan_window.h"
#include "windows/handler_guard.h"
#include "windows/wait_loop.h"

namespace {

// Paint events of one window's widgets (the window and its controls).
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* watchedWindow) : window_(watchedWindow) {}
  int window = 0;    // any widget of the window
  int progress = 0;  // the progress row itself

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) return false;
    ++window;
    if (widget->objectName() == QStringLiteral("progress")) ++progress;
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  brontal::InstallWaitLoop();
  constexpr int kLatencyMs = 20;
  constexpr int kRounds = 5;
  brontal::test::StatServerProcess server({"--latency-ms", std::to_string(kLatencyMs)});
  setenv("BRONTAL_API_HOST", server.hostPort().c_str(), 1);
  setenv("BRONTAL_SITE_HOST", server.hostPort().c_str(), 1);

  const brontal::test::TempWorkDir work;
  brontal::EnsureFolder(brontal::kPlayersFolder);

  httplib::Client control("127.0.0.1", server.port());
  const std::string clanId = brontal::test::ClanIdByTag(server.World(), "STEEL");
  if (clanId.empty()) return 1;
  // The chosen clan, first member at opening, no refresh at opening.
  brontal::EnsureFile(brontal::kClanListFile);
  brontal::AppendListRecord(brontal::kClanListFile, "STEEL", clanId);
  brontal::WriteAllSettings({"0", "0", "0", "0", "", "STEEL", "0"});
  std::vector<std::string> messages;
  brontal::SetMessagePresenter([&](std::string_view text) { messages.emplace_back(text); });
  brontal::SetErrorBoxPresenter([&](const QString& text) { messages.push_back("error box: " + text.toStdString()); });

  // The opening loads every member's statistics for the clan rating.
  brontal::ClanWindow window(nullptr);
  window.show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  if (!messages.empty()) {
    std::fprintf(stderr, "opening: %s\n", messages.front().c_str());
    return 1;
  }

  const std::string expected = "Статистика 100\\100 игроков клана STEEL\n\rобновлена и сохраненна!";
  std::vector<double> ratios;
  std::vector<double> paintRates;
  for (int round = 0; round < kRounds; ++round) {
    // Everybody plays a battle first, so that every refresh stores a snapshot.
    control.Post("/_sim/advance?battles=1");
    messages.clear();
    PaintCounter paints(&window);
    app.installEventFilter(&paints);
    const auto start = std::chrono::steady_clock::now();
    window.img4Click();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    app.removeEventFilter(&paints);
    const double ratio = ms / (100.0 * kLatencyMs);
    ratios.push_back(ratio);
    paintRates.push_back(paints.window * 1000.0 / ms);
    std::printf("round %d: %.1f ms, ratio %.3f, paint events %d (%.0f/s), of the progress %d (%.0f/s)\n", round + 1, ms,
                ratio, paints.window, paints.window * 1000.0 / ms, paints.progress, paints.progress * 1000.0 / ms);
    if (messages != std::vector<std::string>{expected}) {
      std::fprintf(stderr, "unexpected report: %s\n", messages.empty() ? "(none)" : messages.front().c_str());
      return 1;
    }
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(paintRates.begin(), paintRates.end());
  const double median = ratios[ratios.size() / 2];
  std::printf(
      "clan window refresh-all (100 members, %d ms latency): median ratio %.3f, best %.3f, worst %.3f; budget 1.15: "
      "%s\n",
      kLatencyMs, median, ratios.front(), ratios.back(), median <= 1.15 ? "within" : "OVER BUDGET");
  std::printf("paint events of the window during refresh-all: median %.0f/s, min %.0f/s, max %.0f/s\n",
              paintRates[paintRates.size() / 2], paintRates.front(), paintRates.back());

  brontal::SetMessagePresenter(nullptr);
  brontal::SetErrorBoxPresenter(nullptr);
  brontal::UninstallWaitLoop();
  return 0;
}
