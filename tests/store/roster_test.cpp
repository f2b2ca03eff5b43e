/*
 * Checks the clan roster file, a plain run of 57-byte records with no header, from the layout of
 * one record up to whole files. The layout test compares encoder and decoder with hand-built
 * bytes, so a mistake shared by both cannot hide. The other tests work on one clan's file in
 * klans: appending creates or extends it, emptying cuts it to zero bytes, and reading returns the
 * members in the order they were appended. Look-ups by name go through test helpers that answer
 * "0" when nobody matches.
 */
#include "store/roster.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "tests/store/hex_fixture.h"
#include "tests/support/roster_lookup.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::AsBytes;
using test::AsString;
using test::ReadBytes;
using test::ReadHexFixture;
using test::WriteBytes;

const std::string kViceLeader = "\xC7\xE0\xEC\xE5\xF1\xF2\xE8\xF2\xE5\xEB\xFC \xEA\xEE\xEC\xE0\xED\xE4\xE8\xF0\xE0";
const std::string kCommander = "\xCA\xEE\xEC\xE0\xED\xE4\xE8\xF0";

TEST(RosterRecordLayout, MatchesTheHandBuiltFixture) {
  const std::string expected = ReadHexFixture("store_roster_records.hex");
  ASSERT_EQ(expected.size(), 2 * kRosterRecordSize);
  // Fields are cut to fit when encoded: a name to 24 bytes, an id to 10 and a role to 20. The
  // 21-byte vice leader role therefore loses its last letter and decodes as its first 20 bytes.
  EXPECT_EQ(AsString(EncodeRosterRecord({"Nick", "1234567890", kViceLeader})), expected.substr(0, 57));
  EXPECT_EQ(AsString(EncodeRosterRecord({"A_very_long_member_nickname", "12345678901", kCommander})),
            expected.substr(57));
  EXPECT_EQ(DecodeRosterRecord(AsBytes(expected)), (TRosterRecord{"Nick", "1234567890", kViceLeader.substr(0, 20)}));
  EXPECT_EQ(DecodeRosterRecord(AsBytes(expected) + 57),
            (TRosterRecord{"A_very_long_member_nickn", "1234567890", kCommander}));
}

class RosterTest : public test::WorkDirTest {
 protected:
  // The roster routines do not make the klans folder themselves, so an append without it would
  // throw.
  void SetUp() override {
    WorkDirTest::SetUp();
    fs::create_directory("klans");
  }
  // Each index gives a different name, id and role, so a record that is lost, repeated or out of
  // order shows up in a comparison.
  static TRosterRecord Member(int i) {
    return {"Member" + std::to_string(i), std::to_string(1000 + i), i == 0 ? kCommander : "Role" + std::to_string(i)};
  }
  static constexpr ClanId kClan = "12345";
  static constexpr const char* kFile = "klans/12345_pl_list.pl";
};

TEST_F(RosterTest, AppendingCreatesTheFileAnd45MembersTake2565Bytes) {
  for (int i = 0; i < 45; ++i) AppendRosterRecord(kClan, Member(i));
  EXPECT_EQ(fs::file_size(kFile), 2565u);
  const auto records = ReadRoster(kClan);
  ASSERT_EQ(records.size(), 45u);
  for (int i = 0; i < 45; ++i) EXPECT_EQ(records[static_cast<size_t>(i)], Member(i));
}

// The second fill is shorter on purpose: 38 * 57 = 2166 bytes, while records left over from the
// first 40 would give a larger file. Members from 100 on differ from the old ones, so the first
// record also proves which fill it came from.
TEST_F(RosterTest, EmptyingFortyAndAppending38LeavesExactly38) {
  for (int i = 0; i < 40; ++i) AppendRosterRecord(kClan, Member(i));
  EmptyRoster(kClan);
  EXPECT_EQ(fs::file_size(kFile), 0u);
  for (int i = 0; i < 38; ++i) AppendRosterRecord(kClan, Member(100 + i));
  EXPECT_EQ(fs::file_size(kFile), 2166u);
  EXPECT_EQ(ReadRoster(kClan).front(), Member(100));
}

TEST_F(RosterTest, EmptyRosterHasNoMembersAndLookUpsAnswerZero) {
  EmptyRoster(kClan);
  EXPECT_TRUE(ReadRoster(kClan).empty());
  EXPECT_EQ(test::RosterRole(kClan, "Nick"), "0");
  EXPECT_EQ(test::RosterAccountId(kClan, "Nick"), "0");
}

TEST_F(RosterTest, LookUpsAreExactAndCaseSensitive) {
  AppendRosterRecord(kClan, {"Nick", "555", kViceLeader});
  AppendRosterRecord(kClan, {"Other", "666", kCommander});
  AppendRosterRecord(kClan, {"Nick", "777", "second"});
  // Of two members with the same name the first in the file answers, for the role as well as the
  // id, so 777 is not returned.
  EXPECT_EQ(test::RosterRole(kClan, "Nick"), kViceLeader.substr(0, 20));
  EXPECT_EQ(test::RosterAccountId(kClan, "Nick"), "555");
  EXPECT_EQ(test::RosterRole(kClan, "Other"), kCommander);
  EXPECT_EQ(test::RosterAccountId(kClan, "Other"), "666");
  EXPECT_EQ(test::RosterRole(kClan, "NICK"), "0");
  EXPECT_EQ(test::RosterAccountId(kClan, "NICK"), "0");
  EXPECT_EQ(test::RosterAccountId(kClan, "Nic"), "0");
}

TEST_F(RosterTest, PartialLastRecordFailsTheRead) {
  AppendRosterRecord(kClan, {"Nick", "555", "r"});
  // The file is now 57 + 10 = 67 bytes, which is no whole number of records, and the read fails as
  // a whole instead of returning the one good member. The next append starts at byte 57 and brings
  // the file to 114 bytes.
  WriteBytes(kFile, ReadBytes(kFile) + std::string(10, 'x'));
  EXPECT_THROW(ReadRoster(kClan), FileAccessError);
  AppendRosterRecord(kClan, {"Next", "556", "r"});  // replaces the partial piece
  EXPECT_EQ(fs::file_size(kFile), 2 * kRosterRecordSize);
  EXPECT_EQ(ReadRoster(kClan), (std::vector<TRosterRecord>{{"Nick", "555", "r"}, {"Next", "556", "r"}}));
}

TEST_F(RosterTest, MissingFileOrFolderIsAFailure) {
  EXPECT_THROW(ReadRoster(kClan), FileAccessError);
  EXPECT_THROW(test::RosterRole(kClan, "Nick"), FileAccessError);
  // This removal works only on an empty folder, so it also relies on the failed reads above not
  // having created a roster file.
  fs::remove("klans");
  EXPECT_THROW(EmptyRoster(kClan), FileAccessError);
  EXPECT_THROW(AppendRosterRecord(kClan, Member(1)), FileAccessError);
}

TEST_F(RosterTest, ClanIdThatIsNotDigitsIsRefusedBeforeAnyFileIsTouched) {
  // The roster routines take a ClanId only; such a text never becomes one.
  for (const char* id : {"../x", "abc", ""}) {
    EXPECT_FALSE(ClanId::Parse(id)) << id;
    EXPECT_THROW(ClanId::Require(id), InvalidInputError) << id;
  }
  EXPECT_TRUE(fs::is_empty("klans"));
  // Joined unchecked, "../x" would give klans/../x_pl_list.pl, which is this file outside the
  // klans folder.
  EXPECT_FALSE(fs::exists("x_pl_list.pl"));
}

}  // namespace
}  // namespace brontal
