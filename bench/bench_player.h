#pragma once
// The working folder of the player window benchmarks: the saved player
// "bench_player" (id 100), chosen in the settings, with `snapshots` stored
// snapshots, one a second, every stamp a date of the locale's short format.
#include <filesystem>
#include <fstream>
#include <string>

#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"

namespace brontal::bench {

// In the current working folder.
inline void WriteBenchPlayer(int snapshots) {
  std::filesystem::create_directories("players");
  std::ofstream emptyList("pl_list.lst", std::ios::binary | std::ios::trunc);
  AppendListRecord(kPlayerListFile, "bench_player", "100");
  WriteAllSettings({"0", "0", "0", "0", "bench_player", "-", "0"});
  std::string bytes;
  bytes.reserve(static_cast<size_t>(snapshots) * kStatRecordSize);
  for (int i = 0; i < snapshots; ++i) {
    TStatRecord r;
    r.battles = 1000 + i;
    r.wins = 500 + i / 2;
    r.losses = 400 + i / 3;
    r.survived = 300 + i / 4;
    r.er = 1000.0 + i * 0.01;
    const int day = i / 86400, second = i % 86400;
    r.stamp = std::to_string(1 + day % 28) + "." + std::to_string(1 + day / 28 % 12) + "." +
              std::to_string(2013 + day / 336) + " [" + std::to_string(second / 3600) + ":" +
              std::to_string(second / 60 % 60) + ":" + std::to_string(second % 60) + "]";
    const auto encoded = EncodeStatRecord(r);
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  std::ofstream(SnapshotFile("100"), std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace brontal::bench
