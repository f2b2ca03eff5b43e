// Snapshot files. Promise: every whole 136-byte record is read, a decoded
// record encodes and decodes to itself (compared as bytes: a file may hold a
// NaN rating), the newest battle count is the last record's, and a snapshot
// with a new stamp is appended after the others, which stay as they were.
#include "store/paths.h"
#include "store/stat_record.h"
#include "tests/fuzz/fuzz_support.h"

using namespace brontal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::EnterScratchFolder();
  fuzz::WriteFile(SnapshotFile("42"), fuzz::AsText(data, size));
  const std::vector<TStatRecord> records = ReadSnapshots("42");
  BRONTAL_PROMISE(records.size() == size / kStatRecordSize);
  for (const TStatRecord& r : records) {
    BRONTAL_PROMISE(EncodeStatRecord(DecodeStatRecord(EncodeStatRecord(r).data())) == EncodeStatRecord(r));
    BRONTAL_PROMISE(r.stamp.size() <= kStampCapacity);
  }
  const auto last = LastBattleCount("42");
  BRONTAL_PROMISE(records.empty() ? !last.has_value() : last == records.back().battles);
  // A snapshot with a stamp no record has is appended after the others.
  TStatRecord next = records.empty() ? TStatRecord{} : records.front();
  next.battles = records.empty() || records.back().battles == 2147483647 ? 0 : records.back().battles + 1;
  for (int n = 0;; ++n) {
    next.stamp = "31.12.2026 [08:02:" + std::to_string(n) + "]";
    bool taken = false;
    for (const TStatRecord& r : records) taken = taken || r.stamp == next.stamp;
    if (!taken) break;
  }
  StoreSnapshot("42", next);
  const std::vector<TStatRecord> after = ReadSnapshots("42");
  BRONTAL_PROMISE(after.size() == records.size() + 1);
  for (size_t i = 0; i < records.size(); ++i)
    BRONTAL_PROMISE(EncodeStatRecord(after[i]) == EncodeStatRecord(records[i]));
  BRONTAL_PROMISE(EncodeStatRecord(after.back()) == EncodeStatRecord(next));
  return 0;
}
