// The clan document and the roster written from it. Promise: the member count
// is digits or a conversion error, and the roster reads back as records within
// their field capacities whose encoding round-trips; the roster's history
// names only members who joined or left.
#include <filesystem>
#include <set>
#include <string>

#include "platform/errors.h"
#include "service/clan.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/roster_changes.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/roster_lookup.h"

using namespace brontal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::EnterScratchFolder();
  fuzz::WriteFile(std::string(kClanDocument), fuzz::AsText(data, size));
  const std::string count = ExtractClanValue(kMembersCountKey);
  BRONTAL_PROMISE(count.empty() || fuzz::AllDigits(count));
  // The count in 8 bits, or a conversion error when the text is no 32-bit count.
  const auto expected = fuzz::Int32Value(count);
  try {
    const std::uint8_t members = ClanMemberCount();
    BRONTAL_PROMISE(expected && members == *expected % 256);
  } catch (const ConversionError&) {
    BRONTAL_PROMISE(!expected);
  }
  // The roster stays from the previous input: a member the history says joined
  // is in the new roster, one it says left was in the old one.
  // The history's fields hold no tab: one in an id is written as a blank.
  auto asWritten = [](std::string id) {
    for (char& c : id)
      if (c == '\t') c = ' ';
    return id;
  };
  std::set<std::string> before;
  if (std::filesystem::exists(RosterFile("7")))
    for (const TRosterRecord& member : ReadRoster("7")) before.insert(asWritten(member.accountId));
  std::filesystem::remove(RosterChangesFile("7"));
  WriteClanRoster("7");
  const std::vector<TRosterRecord> roster = ReadRoster("7");
  std::set<std::string> after;
  for (const TRosterRecord& member : roster) after.insert(asWritten(member.accountId));
  for (const RosterChange& change : ReadRosterChanges("7"))
    BRONTAL_PROMISE((change.joined ? after : before).contains(change.accountId));
  for (const TRosterRecord& member : roster) {
    BRONTAL_PROMISE(member.name.size() <= 24 && member.accountId.size() <= 10 && member.role.size() <= 20);
    BRONTAL_PROMISE(DecodeRosterRecord(EncodeRosterRecord(member).data()) == member);
    BRONTAL_PROMISE(test::RosterAccountId("7", member.name).size() <= 10);
  }
  BRONTAL_PROMISE(ReadRoster("7") == roster);
  return 0;
}
