// Clan-wide refresh of the 100-member clan, each member through
// RefreshPlayerStats, against brontal-statserver answering after 20 ms: wall
// time as a ratio to 100 x 20 ms (budget: at most 1.15).
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "service/clan.h"
#include "service/refresh.h"
#include "store/paths.h"
#include "store/roster.h"
#include "support/statserver_process.h"
#include "support/temp_folder.h"

int main(int argc, char** argv) {
  // --latency-ms N measures against another latency (0 shows the work beside the waiting).
  int kLatencyMs = 20;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--latency-ms") kLatencyMs = std::max(0, std::atoi(argv[i + 1]));
  }
  constexpr int kRounds = 5;
  brontal::test::StatServerProcess server({"--latency-ms", std::to_string(kLatencyMs)});
  setenv("BRONTAL_API_HOST", server.hostPort().c_str(), 1);

  const brontal::test::TempWorkDir work;
  brontal::EnsureFolder(brontal::kPlayersFolder);

  // The 100-member clan's roster, as the clan window builds it.
  httplib::Client control("127.0.0.1", server.port());
  const auto parsed = brontal::ClanId::Parse(brontal::test::ClanIdByTag(server.World(), "STEEL"));
  if (!parsed || !brontal::FetchClanDocument(*parsed)) return 1;
  const brontal::ClanId clanId = *parsed;
  brontal::WriteClanRoster(clanId);
  const auto roster = brontal::ReadRoster(clanId);
  std::vector<brontal::AccountId> members;
  for (const auto& member : roster) members.push_back(brontal::AccountId::Require(member.accountId));
  if (roster.size() != 100) {
    std::fprintf(stderr, "roster holds %zu members\n", roster.size());
    return 1;
  }

  std::vector<double> ratios;
  for (int round = 0; round < kRounds; ++round) {
    // Everybody plays a battle first, so that every refresh stores a snapshot.
    control.Post("/_sim/advance?battles=1");
    int stored = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& member : members) stored += brontal::RefreshPlayerStats(member, 0) ? 1 : 0;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double ratio = kLatencyMs > 0 ? ms / (100.0 * kLatencyMs) : 0.0;
    ratios.push_back(ratio);
    std::printf("round %d: %d of 100 stored, %.1f ms, ratio %.3f\n", round + 1, stored, ms, ratio);
    if (stored != 100) return 1;
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  std::printf("clan refresh (100 members, %d ms latency): median ratio %.3f, best %.3f, worst %.3f; budget 1.15: %s\n",
              kLatencyMs, median, ratios.front(), ratios.back(), median <= 1.15 ? "within" : "OVER BUDGET");

  // A slow figure is reported, not fatal: scripts/bench goes on with the rest.
  return 0;
}
