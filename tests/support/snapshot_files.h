#pragma once
// Snapshot files written with the store's own encoder, for tests that read
// them back through the program.
#include <string>
#include <vector>

#include "store/paths.h"
#include "store/stat_record.h"
#include "tests/support/temp_work_dir.h"

namespace brontal::test {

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
