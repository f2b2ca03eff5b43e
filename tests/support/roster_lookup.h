#pragma once
// A roster member's id or role by name, for tests that check what a roster
// holds: the program reads the whole roster once and keeps it.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "store/roster.h"

namespace brontal::test {

// The first record whose name equals `name` exactly; id and role "0" when
// none does. Throws as ReadRoster does.
inline TRosterRecord FindRosterRecord(const ClanId& clanId, std::string_view name) {
  const std::vector<TRosterRecord> records = ReadRoster(clanId);
  const auto found =
      std::find_if(records.begin(), records.end(), [&](const TRosterRecord& r) { return r.name == name; });
  if (found == records.end()) return {std::string(name), "0", "0"};
  return *found;
}
inline std::string RosterRole(const ClanId& clanId, std::string_view name) {
  return FindRosterRecord(clanId, name).role;
}
inline std::string RosterAccountId(const ClanId& clanId, std::string_view name) {
  return FindRosterRecord(clanId, name).accountId;
}

}  // namespace brontal::test
