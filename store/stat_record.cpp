#include "store/stat_record.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "store/file_io.h"
#include "store/paths.h"
#include "store/text_lines.h"

namespace brontal {
namespace {

void PutInt32(std::uint8_t* at, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetInt32(const std::uint8_t* at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

void PutDouble(std::uint8_t* at, double value) {
  const auto u = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

double GetDouble(const std::uint8_t* at) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  return std::bit_cast<double>(u);
}

std::string_view CutStamp(std::string_view stamp) { return stamp.substr(0, kStampCapacity); }

std::string_view RecordAt(const std::string& bytes, size_t index) {
  return std::string_view(bytes).substr(index * kStatRecordSize, kStatRecordSize);
}

const std::uint8_t* Bytes(std::string_view piece) { return reinterpret_cast<const std::uint8_t*>(piece.data()); }

}  // namespace

std::array<std::uint8_t, kStatRecordSize> EncodeStatRecord(const TStatRecord& r) {
  std::array<std::uint8_t, kStatRecordSize> out{};
  std::uint8_t* p = out.data();
  for (const StatCounterField& field : kStatCounterFields) PutInt32(p + field.offset, r.*field.member);
  p[kHitPercentOffset] = r.hit_percent;
  PutShortString(p + kStampOffset, r.stamp, kStampCapacity);
  PutDouble(p + kErOffset, r.er);
  return out;
}

TStatRecord DecodeStatRecord(const std::uint8_t* p) {
  TStatRecord r;
  for (const StatCounterField& field : kStatCounterFields) r.*field.member = GetInt32(p + field.offset);
  r.hit_percent = RecordHitPercent(p);
  r.stamp = std::string(RecordStamp(p));
  r.er = GetDouble(p + kErOffset);
  return r;
}

std::vector<TStatRecord> ReadSnapshots(const AccountId& accountId) {
  const std::string bytes = ReadFileBytes(SnapshotFile(accountId));
  std::vector<TStatRecord> records;
  const size_t count = bytes.size() / kStatRecordSize;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) records.push_back(DecodeStatRecord(Bytes(RecordAt(bytes, i))));
  return records;
}

std::optional<TStatRecord> NewestSnapshot(const AccountId& accountId) {
  // Only the newest record counts, so it alone is read, however long the history.
  std::string last;
  if (ReadLastWholeRecord(SnapshotFile(accountId), kStatRecordSize, last) == 0) return std::nullopt;
  return DecodeStatRecord(Bytes(last));
}

std::optional<TStatRecord> ReadSnapshotAt(const AccountId& accountId, std::uint64_t index) {
  std::string bytes(kStatRecordSize, '\0');
  if (ReadAtOffset(SnapshotFile(accountId), index * kStatRecordSize, bytes) != kStatRecordSize) return std::nullopt;
  return DecodeStatRecord(Bytes(bytes));
}

std::optional<std::int32_t> LastBattleCount(const AccountId& accountId) {
  std::string last;
  if (ReadLastWholeRecord(SnapshotFile(accountId), kStatRecordSize, last) == 0) return std::nullopt;
  return GetInt32(Bytes(last));
}

namespace {
std::atomic<std::uint64_t> storedCount{0};
}  // namespace

std::uint64_t SnapshotsStored() { return storedCount; }

void StoreSnapshot(const AccountId& accountId, const TStatRecord& record) {
  const std::string file = SnapshotFile(accountId);
  std::string last;
  // A missing file is a failure. A stamp holds the time to the second and every
  // record is stored at its own time, so an equal stamp is the newest record's:
  // that record alone is read and compared.
  const std::uint64_t count = ReadLastWholeRecord(file, kStatRecordSize, last);
  // After the last whole record: a trailing piece is overwritten.
  std::uint64_t slot = count;
  if (count > 0 && RecordStamp(Bytes(last)) == CutStamp(record.stamp)) slot = count - 1;
  const auto encoded = EncodeStatRecord(record);
  ++storedCount;  // before the write: a write that fails half way changed the file too
  WriteAtOffset(file, slot * kStatRecordSize,
                std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

}  // namespace brontal
