// The live gateway (brontal-statserver --live) against a fake of the public
// game API on 127.0.0.1, in two parts:
//  1. The rate limit holds: N upstream calls asked for at once through a
//     gateway with --rate 3 never take less than (N - 3) / 3 seconds and no
//     second holds more than 3 of their starts upstream. Printed per round:
//     the wall time from asking to the last answer (which must not be under
//     the floor), the span of the calls' arrivals upstream and the most
//     arrivals within one second.
//  2. The first opening of a 100-member clan window, refreshing every member
//     at opening, through the gateway with 150 ms per upstream call and the
//     tier table already cached, beside the same opening against the
//     simulated world with no latency, in alternating rounds. Budget: the
//     gateway's median at most 1.3 x (3 x 150 ms + the simulated median).
//  3. The same opening with one HTTP 502 page injected on the batch's
//     account/tanks: one retry of the batch after the first back-off
//     (1000 ms) while account/info's answer is kept, so its floor is
//     3 x 150 ms + 1000 ms + the simulated median (the retry is the fourth
//     call, on the path of the three).
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/message.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "support/fake_game_api.h"
#include "support/statserver_process.h"
#include "support/temp_folder.h"
#include "windows/clan_window.h"
#include "windows/handler_guard.h"

namespace {

using brontal::test::FakeGameApi;
using brontal::test::StatServerProcess;
using Clock = std::chrono::steady_clock;

constexpr const char* kAppId = "bench0000000000000000000000000000";
constexpr int kLatencyMs = 150;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Spread {
  double min, median, max;
};
Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

StatServerProcess Gateway(const std::string& upstream, const std::string& rate) {
  return StatServerProcess({"--live", "eu", "--upstream", upstream, "--application-id", kAppId, "--rate", rate});
}

int RateLimitPart() {
  constexpr int kCalls = 15;
  constexpr int kRounds = 3;
  const double floorMs = (kCalls - 3) / 3.0 * 1000.0;
  FakeGameApi api(kAppId);
  const std::string upstream = api.Start();
  std::vector<double> walls;
  for (int round = 0; round < kRounds; ++round) {
    StatServerProcess gateway = Gateway(upstream, "3");
    api.ResetCounts();
    const auto start = Clock::now();
    // Distinct searches, each one upstream call, all asked for at once.
    std::vector<std::thread> clients;
    for (int i = 0; i < kCalls; ++i) {
      clients.emplace_back([&gateway, i] {
        httplib::Client client("127.0.0.1", gateway.port());
        client.set_read_timeout(60);
        client.Get("/community/accounts/api/1.1/?source_token=Quarterly_Lime-Zed_Client-Widgets&search=PLAYER" +
                   std::to_string(i) + "&offset=0&limit=100");
      });
    }
    for (auto& c : clients) c.join();
    const double wall = Ms(Clock::now() - start);
    const auto arrivals = api.Arrivals();
    if (static_cast<int>(arrivals.size()) != kCalls) {
      std::fprintf(stderr, "rate part: %zu upstream calls, expected %d\n", arrivals.size(), kCalls);
      return 1;
    }
    const double span = Ms(arrivals.back() - arrivals.front());
    walls.push_back(wall);
    const size_t busiest = api.MostCallsInASecond();
    if (busiest > 3) {
      std::fprintf(stderr, "rate part: %zu call starts within one second\n", busiest);
      return 1;
    }
    std::printf(
        "rate round %d: %d calls took %.1f ms, arrivals spanned %.1f ms (floor %.0f ms), at most %d at once, at most "
        "%zu in a second\n",
        round + 1, kCalls, wall, span, floorMs, api.MostCallsAtOnce(), busiest);
  }
  const Spread s = SpreadOf(walls);
  std::printf("rate limit --rate 3, %d calls: min %.1f / median %.1f / max %.1f ms; floor (N-3)/3 s = %.0f ms: %s\n",
              kCalls, s.min, s.median, s.max, floorMs, s.min >= floorMs ? "held" : "BROKEN");
  return s.min >= floorMs ? 0 : 1;
}

// One first opening of the clan window in a fresh working folder; its wall
// time in ms, or a negative value when it did not report 100 members.
double OpenClanWindow(const std::string& hostPort, const std::string& tag, const std::string& clanId) {
  setenv("BRONTAL_API_HOST", hostPort.c_str(), 1);
  setenv("BRONTAL_SITE_HOST", hostPort.c_str(), 1);
  const brontal::test::TempWorkDir work;
  brontal::EnsureFolder(brontal::kPlayersFolder);
  brontal::EnsureFile(brontal::kClanListFile);
  brontal::AppendListRecord(brontal::kClanListFile, tag, clanId);
  // Refresh every member when the window opens.
  brontal::WriteAllSettings({"0", "1", "0", "0", "", tag, "0"});
  std::vector<std::string> messages;
  brontal::SetMessagePresenter([&](std::string_view text) { messages.emplace_back(text); });
  const auto start = Clock::now();
  double ms = 0;
  {
    brontal::ClanWindow window(nullptr);
    window.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ms = Ms(Clock::now() - start);
  }
  brontal::SetMessagePresenter(nullptr);
  // The member shown first is refreshed by its showing; the rest by the refresh of all.
  const std::string expected = "Статистика 99\\100 игроков клана " + tag + "\n\rобновлена и сохраненна!";
  if (messages != std::vector<std::string>{expected}) {
    std::fprintf(stderr, "opening through %s: %s\n", hostPort.c_str(),
                 messages.empty() ? "(no report)" : messages[0].c_str());
    return -1;
  }
  return ms;
}

// `inject502`: the batch's account/tanks answers one proxy 502 page first.
int ClanOpeningPart(bool inject502) {
  constexpr int kRounds = 5;
  FakeGameApi api(kAppId);
  api.SetVehicles({{"1", {{"tier", 5}, {"tank_id", 1}}}, {"4097", {{"tier", 8}, {"tank_id", 4097}}}});
  brontal::test::AddGeneratedClan(api, 700100, "STEEL", 100, 600000);
  api.AddAccount(500100, brontal::test::MemberInfo(500100, "Primer", 7), brontal::test::MemberTanks(7));
  api.SetLatency(std::chrono::milliseconds(kLatencyMs));
  const std::string upstream = api.Start();

  StatServerProcess simulated;
  const std::string simClan = brontal::test::ClanIdByTag(simulated.World(), "STEEL");

  std::vector<double> live, sim;
  for (int round = 0; round < kRounds; ++round) {
    // The simulated world: a fresh working folder, so every member stores.
    const double s = OpenClanWindow(simulated.hostPort(), "STEEL", simClan);

    // A fresh gateway: nothing cached but the tier table, which one account
    // outside the clan brings in; then the bucket is left to fill again.
    StatServerProcess gateway = Gateway(upstream, "3");
    httplib::Client primer("127.0.0.1", gateway.port());
    primer.set_read_timeout(30);
    const auto primed =
        primer.Get("/community/accounts/500100/api/1.0/?source_token=Quarterly_Lime-Zed_Client-Widgets");
    if (!primed || primed->status != 200) {
      std::fprintf(stderr, "priming the tier table failed\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    api.ResetCounts();
    if (inject502) api.Script("account/tanks", {{"<html><body>502 Bad Gateway</body></html>", 0, 502}});
    const double l = OpenClanWindow(gateway.hostPort(), "STEEL", "700100");
    const auto calls = api.CallsByMethod();
    if (s < 0 || l < 0) return 1;
    sim.push_back(s);
    live.push_back(l);
    std::printf("opening%s round %d: gateway %.1f ms (%d upstream calls), simulated %.1f ms\n",
                inject502 ? " with a 502" : "", round + 1, l, api.TotalCalls(), s);
    const int tankCalls = inject502 ? 2 : 1;
    if (calls != std::map<std::string, int>{{"clans/info", 1}, {"account/info", 1}, {"account/tanks", tankCalls}}) {
      std::fprintf(stderr, "unexpected upstream calls\n");
      return 1;
    }
  }
  const Spread l = SpreadOf(live), s = SpreadOf(sim);
  if (inject502) {
    const double floorMs = 3 * kLatencyMs + 1000 + s.median;
    std::printf(
        "clan window first opening with one 502 on the batch's account/tanks: gateway min %.1f / median %.1f / max "
        "%.1f ms; simulated min %.1f / median %.1f / max %.1f ms; floor 3 x 150 + 1000 (back-off) + %.1f = %.1f ms, "
        "median %.2f x floor\n",
        l.min, l.median, l.max, s.min, s.median, s.max, s.median, floorMs, l.median / floorMs);
    return 0;
  }
  const double budget = 1.3 * (3 * kLatencyMs + s.median);
  std::printf(
      "clan window first opening, 100 members, refresh at opening: gateway (150 ms per upstream call) min %.1f / "
      "median %.1f / max %.1f ms; simulated (no latency) min %.1f / median %.1f / max %.1f ms; budget 1.3 x (3 x "
      "150 + %.1f) = %.1f ms: %s\n",
      l.min, l.median, l.max, s.min, s.median, s.max, s.median, budget, l.median <= budget ? "within" : "OVER BUDGET");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  brontal::SetErrorBoxPresenter(
      [](const QString& text) { std::fprintf(stderr, "error box: %s\n", text.toUtf8().constData()); });
  const int rate = RateLimitPart();
  const int opening = ClanOpeningPart(false);
  const int faulty = ClanOpeningPart(true);
  brontal::SetErrorBoxPresenter(nullptr);
  return rate != 0 ? rate : opening != 0 ? opening : faulty;
}
