#pragma once
// One dated statistics snapshot of an account: 136 bytes, little-endian, in
// players/<id>.pst, oldest first.
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ids.h"
#include "store/record_layout.h"

namespace brontal {

struct TStatRecord {
  std::int32_t battles = 0;
  std::int32_t wins = 0;
  std::int32_t losses = 0;
  std::int32_t survived = 0;
  std::int32_t destroyed = 0;
  std::int32_t detected = 0;
  std::uint8_t hit_percent = 0;
  std::int32_t damage = 0;
  std::int32_t capture_points = 0;
  std::int32_t defense_points = 0;
  std::int32_t total_xp = 0;
  std::int32_t avg_xp = 0;
  std::int32_t max_xp = 0;
  std::string stamp;  // Windows-1251, at most 21 characters when stored
  std::int32_t rating_spotted = 0;
  std::int32_t rating_integrated = 0;
  std::int32_t rating_battle_wins = 0;
  std::int32_t rating_battle_avg_performance = 0;
  std::int32_t rating_battle_avg_xp = 0;
  std::int32_t rating_battles = 0;
  std::int32_t rating_ctf_points = 0;
  std::int32_t rating_damage_dealt = 0;
  std::int32_t rating_dropped_ctf_points = 0;
  std::int32_t rating_frags = 0;
  std::int32_t rating_xp = 0;
  double er = 0.0;

  bool operator==(const TStatRecord&) const = default;
};

// Field by field into / out of the byte layout (stamp cut to 21 characters,
// fillers and reserved bytes zero).
std::array<std::uint8_t, kStatRecordSize> EncodeStatRecord(const TStatRecord& record);
TStatRecord DecodeStatRecord(const std::uint8_t* bytes);

// Every whole record of an account's snapshot file, oldest first; a trailing
// piece shorter than 136 bytes is not a record. Throws FileAccessError when the
// file is missing or unreadable, InvalidInputError for a non-decimal id.
std::vector<TStatRecord> ReadSnapshots(const AccountId& accountId);

// The newest whole record, read alone; nullopt when the file holds none.
std::optional<TStatRecord> NewestSnapshot(const AccountId& accountId);

// One record by its position in the file (0: the oldest), read alone;
// nullopt past the last whole record.
std::optional<TStatRecord> ReadSnapshotAt(const AccountId& accountId, std::uint64_t index);

// Where each field of a stored record lies, for readers that stream a file
// and need a few of them (fillers at 25..27 and 74..75, 128..135 reserved).
inline constexpr std::size_t kHitPercentOffset = 24;  // one byte
inline constexpr std::size_t kStampOffset = 52;       // length byte, then kStampCapacity characters
inline constexpr std::size_t kErOffset = 120;         // IEEE 754 double
// The 23 four-byte counters, in the layout's order.
struct StatCounterField {
  std::int32_t TStatRecord::*member;
  std::size_t offset;
};
inline constexpr std::array<StatCounterField, 23> kStatCounterFields = {{
    {&TStatRecord::battles, 0},
    {&TStatRecord::wins, 4},
    {&TStatRecord::losses, 8},
    {&TStatRecord::survived, 12},
    {&TStatRecord::destroyed, 16},
    {&TStatRecord::detected, 20},
    {&TStatRecord::damage, 28},
    {&TStatRecord::capture_points, 32},
    {&TStatRecord::defense_points, 36},
    {&TStatRecord::total_xp, 40},
    {&TStatRecord::avg_xp, 44},
    {&TStatRecord::max_xp, 48},
    {&TStatRecord::rating_spotted, 76},
    {&TStatRecord::rating_integrated, 80},
    {&TStatRecord::rating_battle_wins, 84},
    {&TStatRecord::rating_battle_avg_performance, 88},
    {&TStatRecord::rating_battle_avg_xp, 92},
    {&TStatRecord::rating_battles, 96},
    {&TStatRecord::rating_ctf_points, 100},
    {&TStatRecord::rating_damage_dealt, 104},
    {&TStatRecord::rating_dropped_ctf_points, 108},
    {&TStatRecord::rating_frags, 112},
    {&TStatRecord::rating_xp, 116},
}};
// A counter's offset, for constants worked out at compile time (a member
// that is no counter does not compile there).
consteval std::size_t CounterOffset(std::int32_t TStatRecord::*member) {
  for (const StatCounterField& field : kStatCounterFields)
    if (field.member == member) return field.offset;
  throw "not a counter of the record";
}
inline constexpr std::size_t kBattlesOffset = CounterOffset(&TStatRecord::battles);
inline constexpr std::size_t kWinsOffset = CounterOffset(&TStatRecord::wins);
inline constexpr std::size_t kLossesOffset = CounterOffset(&TStatRecord::losses);
inline constexpr std::size_t kSurvivedOffset = CounterOffset(&TStatRecord::survived);
inline constexpr std::size_t kDamageOffset = CounterOffset(&TStatRecord::damage);
inline constexpr std::size_t kTotalXpOffset = CounterOffset(&TStatRecord::total_xp);

// Single fields of a stored record: the stamp's bytes (its length clamped as
// the decoder clamps it), a counter at its offset, the hit percentage, the
// efficiency rating.
inline std::string_view RecordStamp(const std::uint8_t* record) {
  return ShortString(record + kStampOffset, kStampCapacity);
}
inline std::int32_t RecordInt32(const std::uint8_t* record, std::size_t offset) {
  const std::uint8_t* at = record + offset;
  return static_cast<std::int32_t>(std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                                   std::uint32_t{at[3]} << 24);
}
inline std::uint8_t RecordHitPercent(const std::uint8_t* record) { return record[kHitPercentOffset]; }
inline double RecordEr(const std::uint8_t* record) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(record[kErOffset + i]) << (8 * i);
  return std::bit_cast<double>(u);
}

// `battles` of the newest record; nullopt when the file holds none. Reads
// that record only.
std::optional<std::int32_t> LastBattleCount(const AccountId& accountId);

// How many times StoreSnapshot has written in this run: a reader that keeps
// a copy of a snapshot file knows by it that the copy may be out of date.
std::uint64_t SnapshotsStored();

// Replaces the newest record in its place when its stamp equals record.stamp
// (compared after the cut to 21 characters), else appends after the last
// whole record. Reads the newest record only. The file must exist.
void StoreSnapshot(const AccountId& accountId, const TStatRecord& record);

}  // namespace brontal
