/*
 * Checks the saved name lists, files of fixed-size records that hold a name and an id. Appending
 * compares the new name with the stored ones and writes only when none is equal; removal writes
 * the remaining records to delete.tmp before the list itself changes. The tests look at the
 * records and also at the raw file, because a refused or failed call must leave the bytes as they
 * were. The list file has to exist before any of these calls, so the fixture starts each test with
 * an empty one.
 */
#include "store/saved_lists.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "tests/store/hex_fixture.h"
#include "tests/support/list_lookup.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::AsBytes;
using test::AsString;
using test::ReadBytes;
using test::ReadHexFixture;
using test::WriteBytes;

TEST(ListRecordLayout, MatchesTheHandBuiltFixture) {
  const std::string expected = ReadHexFixture("store_list_records.hex");
  ASSERT_EQ(expected.size(), 2 * kListRecordSize);
  // Both texts are longer than their fields: the name is cut from 66 to 64 bytes and the id from
  // 40 to 32, which the decoder then returns.
  const std::string longName(66, 'N');
  const std::string longId(40, '1');
  EXPECT_EQ(AsString(EncodeListRecord({"\xD2\xC5\xD1\xD2", "-"})), expected.substr(0, kListRecordSize));
  EXPECT_EQ(AsString(EncodeListRecord({longName, longId})), expected.substr(kListRecordSize));
  EXPECT_EQ(DecodeListRecord(AsBytes(expected)), (TListRecord{"\xD2\xC5\xD1\xD2", "-"}));
  EXPECT_EQ(DecodeListRecord(AsBytes(expected) + kListRecordSize),
            (TListRecord{std::string(64, 'N'), std::string(32, '1')}));
}

class SavedListTest : public test::WorkDirTest {
 protected:
  static constexpr std::string_view kList = "pl_list.lst";
  void SetUp() override {
    WorkDirTest::SetUp();
    WriteBytes("pl_list.lst", "");
  }
  // Writes the whole file directly, without AppendListRecord, so a test can set up repeated names
  // that appending would refuse.
  void Fill(const std::vector<TListRecord>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += AsString(EncodeListRecord(r));
    WriteBytes("pl_list.lst", bytes);
  }
  // Reads the file again on each call, so a test sees what is on disk and not a kept copy.
  std::vector<TListRecord> Records() { return ReadListRecords(kList); }
};

TEST_F(SavedListTest, EmptyFileIsAnEmptyList) {
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(test::FindListRecord(kList, "A"), std::nullopt);
}

TEST_F(SavedListTest, AppendAddsAtTheEndAndRefusesDuplicates) {
  EXPECT_EQ(AppendListRecord(kList, "ALPHA", "111"), AppendResult::Added);
  EXPECT_EQ(AppendListRecord(kList, "BETA", "-"), AppendResult::Added);
  const std::string before = ReadBytes("pl_list.lst");
  // Only the name decides: the new id 999 is neither added nor written over the stored 111.
  EXPECT_EQ(AppendListRecord(kList, "ALPHA", "999"), AppendResult::Duplicate);
  EXPECT_EQ(ReadBytes("pl_list.lst"), before);
  EXPECT_EQ(AppendListRecord(kList, "alpha", "222"), AppendResult::Added);  // case differs: a second record
  EXPECT_EQ(Records(), (std::vector<TListRecord>{{"ALPHA", "111"}, {"BETA", "-"}, {"alpha", "222"}}));
  EXPECT_EQ(ReadBytes("pl_list.lst").size(), 3 * kListRecordSize);
}

TEST_F(SavedListTest, OverlongNameIsCutAndThenNotRecognisedAsDuplicate) {
  // The full 65-byte name is compared with the stored 64-byte one, so they differ and the same
  // name goes in twice. The 64-byte form equals what is stored and is refused.
  const std::string name65(65, 'Q');
  EXPECT_EQ(AppendListRecord(kList, name65, "1"), AppendResult::Added);
  EXPECT_EQ(AppendListRecord(kList, name65, "1"), AppendResult::Added);
  EXPECT_EQ(Records(), (std::vector<TListRecord>{{std::string(64, 'Q'), "1"}, {std::string(64, 'Q'), "1"}}));
  EXPECT_EQ(AppendListRecord(kList, std::string(64, 'Q'), "2"), AppendResult::Duplicate);
}

// New records go after the last whole one, not at the end of the file. The four bytes of junk are
// covered by B, which keeps the later records on record boundaries.
TEST_F(SavedListTest, AppendAfterATrailingPieceOverwritesIt) {
  Fill({{"A", "1"}});
  WriteBytes("pl_list.lst", ReadBytes("pl_list.lst") + "junk");
  EXPECT_EQ(AppendListRecord(kList, "B", "2"), AppendResult::Added);
  EXPECT_EQ(ReadBytes("pl_list.lst").size(), 2 * kListRecordSize);
  EXPECT_EQ(Records(), (std::vector<TListRecord>{{"A", "1"}, {"B", "2"}}));
}

TEST_F(SavedListTest, FindTakesTheFirstExactMatch) {
  Fill({{"A", "1"}, {"B", "2"}, {"A", "3"}});
  EXPECT_EQ(test::FindListRecord(kList, "A"), (TListRecord{"A", "1"}));
  EXPECT_EQ(test::FindListRecord(kList, "B"), (TListRecord{"B", "2"}));
  EXPECT_EQ(test::FindListRecord(kList, "b"), std::nullopt);
  EXPECT_EQ(test::FindListRecord(kList, ""), std::nullopt);
}

// One removal from the fixed list A, B, A, C: the name to remove and the records that must remain,
// in file order.
struct RemoveCase {
  const char* name;
  std::string removed;
  std::vector<TListRecord> left;
};
// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class SavedListRemove : public SavedListTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(SavedListRemove, DropsEveryRecordWithTheNameAndKeepsTheOrder) {
  Fill({{"A", "1"}, {"B", "-"}, {"A", "3"}, {"C", "4"}});
  RemoveListRecords(kList, GetParam().removed);
  EXPECT_EQ(Records(), GetParam().left);
  // The scratch file must be gone after a removal that matched nothing, too.
  EXPECT_FALSE(fs::exists("delete.tmp"));
}

// Repeated drops both A records, not just the first. The last three cases match no record, so all
// four stay; an empty name is not a wildcard, and "a" does not match "A". The case names become
// part of the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedListRemove,
    ::testing::Values(RemoveCase{"Repeated", "A", {{"B", "-"}, {"C", "4"}}},
                      RemoveCase{"DashId", "B", {{"A", "1"}, {"A", "3"}, {"C", "4"}}},
                      RemoveCase{"Absent", "Z", {{"A", "1"}, {"B", "-"}, {"A", "3"}, {"C", "4"}}},
                      RemoveCase{"EmptyName", "", {{"A", "1"}, {"B", "-"}, {"A", "3"}, {"C", "4"}}},
                      RemoveCase{"OtherCase", "a", {{"A", "1"}, {"B", "-"}, {"A", "3"}, {"C", "4"}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SavedListTest, RemovingFromAnEmptyListLeavesAnEmptyFile) {
  RemoveListRecords(kList, "A");
  EXPECT_EQ(ReadBytes("pl_list.lst"), "");
}

TEST_F(SavedListTest, FailedScratchWriteLosesNothing) {
  Fill({{"A", "1"}, {"B", "2"}});
  const std::string before = ReadBytes("pl_list.lst");
  // A folder with the scratch file's name makes the write fail before the list is touched.
  fs::create_directory("delete.tmp");
  EXPECT_THROW(RemoveListRecords(kList, "A"), FileAccessError);
  EXPECT_EQ(ReadBytes("pl_list.lst"), before);
}

TEST_F(SavedListTest, MissingListFileIsAFailureAndNotCreated) {
  fs::remove("pl_list.lst");
  EXPECT_THROW(ReadListRecords(kList), FileAccessError);
  EXPECT_THROW(AppendListRecord(kList, "A", "1"), FileAccessError);
  EXPECT_THROW(RemoveListRecords(kList, "A"), FileAccessError);
  EXPECT_THROW(test::FindListRecord(kList, "A"), FileAccessError);
  // A failed call must not leave an empty list behind, since that would read as a valid list
  // without records.
  EXPECT_FALSE(fs::exists("pl_list.lst"));
  EXPECT_FALSE(fs::exists("delete.tmp"));
}

TEST_F(SavedListTest, Windows1251NamesRoundTrip) {
  std::string name;
  // Steps of 3 from 0x80 to 0xFE give 43 bytes, all outside ASCII and short enough for the 64-byte
  // field, so nothing is cut.
  for (int c = 0x80; c <= 0xFF; c += 3) name.push_back(static_cast<char>(c));
  EXPECT_EQ(AppendListRecord(kList, name, "5"), AppendResult::Added);
  EXPECT_EQ(test::FindListRecord(kList, name), (TListRecord{name, "5"}));
}

}  // namespace
}  // namespace brontal
