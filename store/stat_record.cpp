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

// The stamp as stored: its length byte (clamped, should a file carry more)
// and that many characters.
std::string_view StoredStamp(const std::uint8_t* record) { return ShortString(record + 52, kStampCapacity); }

std::string_view RecordAt(const std::string& bytes, size_t index) {
  return std::string_view(bytes).substr(index * kStatRecordSize, kStatRecordSize);
}

const std::uint8_t* Bytes(std::string_view piece) { return reinterpret_cast<const std::uint8_t*>(piece.data()); }

}  // namespace

std::array<std::uint8_t, kStatRecordSize> EncodeStatRecord(const TStatRecord& r) {
  std::array<std::uint8_t, kStatRecordSize> out{};
  std::uint8_t* p = out.data();
  PutInt32(p + 0, r.battles);
  PutInt32(p + 4, r.wins);
  PutInt32(p + 8, r.losses);
  PutInt32(p + 12, r.survived);
  PutInt32(p + 16, r.destroyed);
  PutInt32(p + 20, r.detected);
  p[24] = r.hit_percent;  // 25..27 filler
  PutInt32(p + 28, r.damage);
  PutInt32(p + 32, r.capture_points);
  PutInt32(p + 36, r.defense_points);
  PutInt32(p + 40, r.total_xp);
  PutInt32(p + 44, r.avg_xp);
  PutInt32(p + 48, r.max_xp);
  PutShortString(p + 52, r.stamp, kStampCapacity);  // 74..75 filler
  PutInt32(p + 76, r.rating_spotted);
  PutInt32(p + 80, r.rating_integrated);
  PutInt32(p + 84, r.rating_battle_wins);
  PutInt32(p + 88, r.rating_battle_avg_performance);
  PutInt32(p + 92, r.rating_battle_avg_xp);
  PutInt32(p + 96, r.rating_battles);
  PutInt32(p + 100, r.rating_ctf_points);
  PutInt32(p + 104, r.rating_damage_dealt);
  PutInt32(p + 108, r.rating_dropped_ctf_points);
  PutInt32(p + 112, r.rating_frags);
  PutInt32(p + 116, r.rating_xp);
  PutDouble(p + 120, r.er);  // 128..135 reserved
  return out;
}

TStatRecord DecodeStatRecord(const std::uint8_t* p) {
  TStatRecord r;
  r.battles = GetInt32(p + 0);
  r.wins = GetInt32(p + 4);
  r.losses = GetInt32(p + 8);
  r.survived = GetInt32(p + 12);
  r.destroyed = GetInt32(p + 16);
  r.detected = GetInt32(p + 20);
  r.hit_percent = p[24];
  r.damage = GetInt32(p + 28);
  r.capture_points = GetInt32(p + 32);
  r.defense_points = GetInt32(p + 36);
  r.total_xp = GetInt32(p + 40);
  r.avg_xp = GetInt32(p + 44);
  r.max_xp = GetInt32(p + 48);
  r.stamp = std::string(StoredStamp(p));
  r.rating_spotted = GetInt32(p + 76);
  r.rating_integrated = GetInt32(p + 80);
  r.rating_battle_wins = GetInt32(p + 84);
  r.rating_battle_avg_performance = GetInt32(p + 88);
  r.rating_battle_avg_xp = GetInt32(p + 92);
  r.rating_battles = GetInt32(p + 96);
  r.rating_ctf_points = GetInt32(p + 100);
  r.rating_damage_dealt = GetInt32(p + 104);
  r.rating_dropped_ctf_points = GetInt32(p + 108);
  r.rating_frags = GetInt32(p + 112);
  r.rating_xp = GetInt32(p + 116);
  r.er = GetDouble(p + 120);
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
  if (count > 0 && StoredStamp(Bytes(last)) == CutStamp(record.stamp)) slot = count - 1;
  const auto encoded = EncodeStatRecord(record);
  ++storedCount;  // before the write: a write that fails half way changed the file too
  WriteAtOffset(file, slot * kStatRecordSize,
                std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

}  // namespace brontal
