// A refresh of a player with 1,000,000 stored snapshots against one with a
// single snapshot, against brontal-statserver answering at once: in every
// round everybody plays a battle, then both players are refreshed (which goes
// first alternates), each refresh storing a new snapshot. Budget: the long
// history's refresh within 1.2 times the short one's (median of the per-round
// ratios).
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_rounds.h"
#include "service/clan.h"
#include "service/refresh.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/stat_record.h"
#include "support/statserver_process.h"
#include "support/temp_folder.h"

namespace {

using brontal::bench::Of;

void WriteHistory(const brontal::AccountId& id, int snapshots) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(snapshots) * brontal::kStatRecordSize);
  for (int i = 0; i < snapshots; ++i) {
    brontal::TStatRecord r;
    r.battles = i;  // below any battle count the server reports
    r.stamp = "old " + std::to_string(i);
    const auto encoded = brontal::EncodeStatRecord(r);
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  std::ofstream(brontal::SnapshotFile(id), std::ios::binary | std::ios::trunc) << bytes;
}

double TimedRefresh(const brontal::AccountId& id, bool& stored) {
  const auto start = std::chrono::steady_clock::now();
  stored = brontal::RefreshPlayerStats(id, 0);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 30;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
  constexpr int kLong = 1000000;
  brontal::test::StatServerProcess server({"--latency-ms", "0"});
  setenv("BRONTAL_API_HOST", server.hostPort().c_str(), 1);
  const brontal::test::TempWorkDir work;
  brontal::EnsureFolder(brontal::kPlayersFolder);

  // Two members of a clan of the simulated world.
  const auto clanId = brontal::ClanId::Parse(brontal::test::ClanIdByTag(server.World(), "STEEL"));
  if (!clanId || !brontal::FetchClanDocument(*clanId)) return 1;
  brontal::WriteClanRoster(*clanId);
  const auto roster = brontal::ReadRoster(*clanId);
  if (roster.size() < 2) return 1;
  const auto shortId = brontal::AccountId::Require(roster[0].accountId);
  const auto longId = brontal::AccountId::Require(roster[1].accountId);
  WriteHistory(shortId, 1);
  WriteHistory(longId, kLong);

  httplib::Client control("127.0.0.1", server.port());
  std::vector<double> shortMs, longMs, ratios;
  for (int round = -2; round < rounds; ++round) {  // two rounds to warm up
    control.Post("/_sim/advance?battles=1");
    bool storedShort = false, storedLong = false;
    double s = 0, l = 0;
    if (round % 2 == 0) {
      s = TimedRefresh(shortId, storedShort);
      l = TimedRefresh(longId, storedLong);
    } else {
      l = TimedRefresh(longId, storedLong);
      s = TimedRefresh(shortId, storedShort);
    }
    if (!storedShort || !storedLong) {
      std::fprintf(stderr, "round %d: a refresh stored nothing\n", round);
      return 1;
    }
    if (round < 0) continue;
    shortMs.push_back(s);
    longMs.push_back(l);
    ratios.push_back(l / s);
  }
  const auto s = Of(shortMs), l = Of(longMs), r = Of(ratios);
  std::printf("refresh, %d rounds (min / median / max)\n", rounds);
  std::printf("  1 snapshot          %7.3f / %7.3f / %7.3f ms (floor)\n", s.min, s.median, s.max);
  std::printf("  1,000,000 snapshots %7.3f / %7.3f / %7.3f ms\n", l.min, l.median, l.max);
  std::printf("  ratio %.2f / %.2f / %.2f (budget 1.20: %s)\n", r.min, r.median, r.max,
              r.median <= 1.2 ? "within" : "OVER BUDGET");
  return 0;
}
