#pragma once
// The history of a clan's roster beside it: klans/<clan id>_changes.txt,
// oldest first, one UTF-8 line per member who joined (+) or left (-):
// "yyyy-MM-dd HH:mm:ss<TAB>+|-<TAB>account id<TAB>name<TAB>role", CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "store/ids.h"
#include "store/roster.h"

namespace brontal {

struct RosterChange {
  std::string when;  // "yyyy-MM-dd HH:mm:ss"
  bool joined = false;
  std::string accountId;
  std::string name;  // UTF-8
  std::string role;  // UTF-8
  bool operator==(const RosterChange&) const = default;
};

// "klans/" + id + "_changes.txt".
std::string RosterChangesFile(const ClanId& clanId);

// Who joined (in the new roster's order), then who left (in the old one's),
// by account id: the same id under another name or role is no change. An
// empty roster on either side is taken for a failed answer, not for a clan
// that emptied or filled at once: nothing is recorded against it.
std::vector<RosterChange> CompareRosters(const std::vector<TRosterRecord>& before,
                                         const std::vector<TRosterRecord>& now, std::string_view when);

// Appends the changes (nothing for none): the whole history is written to a
// scratch file and renamed over the old one, so it holds either every line
// or the old ones. Throws FileAccessError when it cannot be read or written,
// or when something other than a regular file stands in its place.
void AppendRosterChanges(const ClanId& clanId, const std::vector<RosterChange>& changes);

// Every change in file order; a missing file holds none, and a line that is
// not five fields with "+" or "-" is passed over. Throws FileAccessError when
// the file cannot be read.
std::vector<RosterChange> ReadRosterChanges(const ClanId& clanId);

}  // namespace brontal
