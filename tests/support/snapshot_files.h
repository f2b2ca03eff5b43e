#pragma once
// Snapshot files written with the store's own encoder, for tests that read
// them back through the program.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/paths.h"
#include "store/stat_record.h"
#include "tests/support/temp_work_dir.h"

namespace brontal::test {

// A snapshot of these figures (losses = battles - wins), every other counter 0.
inline TStatRecord Snapshot(std::string stamp, std::int32_t battles, std::int32_t wins, std::int32_t survived,
                            std::int32_t damage, std::int32_t totalXp, double er) {
  TStatRecord r;
  r.stamp = std::move(stamp);
  r.battles = battles;
  r.wins = wins;
  r.losses = battles - wins;
  r.survived = survived;
  r.damage = damage;
  r.total_xp = totalXp;
  r.er = er;
  return r;
}

// players/ID.pst holding exactly these records, in this order.
inline void WriteSnapshots(const std::string& id, const std::vector<TStatRecord>& records) {
  std::string bytes;
  for (const auto& r : records) {
    const auto encoded = EncodeStatRecord(r);
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  WriteBytes(SnapshotFile(AccountId::Require(id)), bytes);
}

}  // namespace brontal::test
