// The clan document and the roster written from it. Promise: the member count
// is digits or a conversion error, and the roster reads back as records within
// their field capacities whose encoding round-trips.
#include "platform/errors.h"
#include "service/clan.h"
#include "store/paths.h"
#include "store/roster.h"
#include "tests/fuzz/fuzz_support.h"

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
  WriteClanRoster("7");
  const std::vector<TRosterRecord> roster = ReadRoster("7");
  for (const TRosterRecord& member : roster) {
    BRONTAL_PROMISE(member.name.size() <= 24 && member.accountId.size() <= 10 && member.role.size() <= 20);
    BRONTAL_PROMISE(DecodeRosterRecord(EncodeRosterRecord(member).data()) == member);
    BRONTAL_PROMISE(RosterAccountId("7", member.name).size() <= 10);
  }
  BRONTAL_PROMISE(ReadRoster("7") == roster);
  return 0;
}
