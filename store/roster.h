#pragma once
// A clan's roster: klans/<clan id>_pl_list.pl, 57-byte records (name up to
// 24, account id up to 10, role up to 20 characters, Windows-1251).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/ids.h"
#include "store/record_layout.h"

namespace brontal {

struct TRosterRecord {
  std::string name;
  std::string accountId;
  std::string role;
  bool operator==(const TRosterRecord&) const = default;
};

std::array<std::uint8_t, kRosterRecordSize> EncodeRosterRecord(const TRosterRecord& record);
TRosterRecord DecodeRosterRecord(const std::uint8_t* bytes);

// Creates the roster anew with zero records.
void EmptyRoster(const ClanId& clanId);
// EnsureFile, then one record appended with its own open and close.
void AppendRosterRecord(const ClanId& clanId, const TRosterRecord& record);
// All records in file order. A missing file, or a partial last record, throws
// FileAccessError.
std::vector<TRosterRecord> ReadRoster(const ClanId& clanId);

// Told before each read of a roster file (ReadRoster); nullptr tells no one. Returns the one it replaces.
using RosterReadObserver = std::function<void(const ClanId& clanId)>;
RosterReadObserver SetRosterReadObserver(RosterReadObserver observer);

}  // namespace brontal
