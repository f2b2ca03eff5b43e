#pragma once
// A clan's roster: klans/<clan id>_pl_list.pl, 57-byte records (name up to
// 24, account id up to 10, role up to 20 characters, Windows-1251).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brontal {

struct TRosterRecord {
  std::string name;
  std::string accountId;
  std::string role;
  bool operator==(const TRosterRecord&) const = default;
};

inline constexpr size_t kRosterRecordSize = 57;

std::array<std::uint8_t, kRosterRecordSize> EncodeRosterRecord(const TRosterRecord& record);
TRosterRecord DecodeRosterRecord(const std::uint8_t* bytes);

// Creates the roster anew with zero records.
void EmptyRoster(std::string_view clanId);
// EnsureFile, then one record appended with its own open and close.
void AppendRosterRecord(std::string_view clanId, const TRosterRecord& record);
// All records in file order. A missing file, or a partial last record, throws
// FileAccessError.
std::vector<TRosterRecord> ReadRoster(std::string_view clanId);
// The role / account id of the first record whose name equals `name` exactly;
// "0" when none does.
std::string RosterRole(std::string_view clanId, std::string_view name);
std::string RosterAccountId(std::string_view clanId, std::string_view name);

}  // namespace brontal
