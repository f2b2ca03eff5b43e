// The clan-wide refresh as the user starts it: the clan window's refresh-all
// icon (img4Click) on the 100-member clan, against brontal-statserver
// answering after 20 ms. Wall time as a ratio to 100 x 20 ms (budget: at most
// 1.15). The window's own work (selecting each entry, showing the remembered
// member, the clan rating) is inside the figure.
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
#include "windows/ui_kit.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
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
  for (int round = 0; round < kRounds; ++round) {
    // Everybody plays a battle first, so that every refresh stores a snapshot.
    control.Post("/_sim/advance?battles=1");
    messages.clear();
    const auto start = std::chrono::steady_clock::now();
    window.img4Click();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double ratio = ms / (100.0 * kLatencyMs);
    ratios.push_back(ratio);
    std::printf("round %d: %.1f ms, ratio %.3f\n", round + 1, ms, ratio);
    if (messages != std::vector<std::string>{expected}) {
      std::fprintf(stderr, "unexpected report: %s\n", messages.empty() ? "(none)" : messages.front().c_str());
      return 1;
    }
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  std::printf(
      "clan window refresh-all (100 members, %d ms latency): median ratio %.3f, best %.3f, worst %.3f; budget 1.15: "
      "%s\n",
      kLatencyMs, median, ratios.front(), ratios.back(), median <= 1.15 ? "within" : "OVER BUDGET");

  brontal::SetMessagePresenter(nullptr);
  brontal::SetErrorBoxPresenter(nullptr);
  return 0;
}
