/*
 * Checks how paths in the work folder are built and created, and which texts may become part of a
 * file name. The folder tests use relative names and WorkPath results side by side, so both must
 * lead to the same place on disk. EnsureFolder has to come before EnsureFile for a nested name,
 * because a file is not created inside a missing folder. The id test touches no disk and shows
 * that an id is checked before it is joined into a path.
 */
#include "store/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "store/stat_record.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class PathsTest : public test::WorkDirTest {};

TEST_F(PathsTest, EnsureFolderCreatesMissingParentsAndKeepsExisting) {
  EnsureFolder("players");
  EXPECT_TRUE(fs::is_directory("players"));
  WriteBytes("players/keep.pst", "x");
  EnsureFolder("players");
  EXPECT_EQ(ReadBytes("players/keep.pst"), "x");
  EnsureFolder("a/b/c");
  EXPECT_TRUE(fs::is_directory("a/b/c"));
}

// EnsureFolder does not report a file standing in its way; the error comes from the next call that
// goes through the path.
TEST_F(PathsTest, EnsureFolderOverAFileChangesNothingAndTheNextAccessFails) {
  WriteBytes("players", "not a folder");
  EnsureFolder("players");
  EXPECT_EQ(ReadBytes("players"), "not a folder");
  EXPECT_THROW(EnsureFile("players/1.pst"), FileAccessError);
  EXPECT_THROW(LastBattleCount("1"), FileAccessError);
}

TEST_F(PathsTest, EnsureFileKeepsContentOrCreatesEmpty) {
  WriteBytes("setting.stg", "1\r\n");
  // The result is true both for a file that was there and for one just made, so it does not tell
  // them apart.
  EXPECT_TRUE(EnsureFile("setting.stg"));
  EXPECT_EQ(ReadBytes("setting.stg"), "1\r\n");
  EXPECT_TRUE(EnsureFile("pl_list.lst"));
  EXPECT_TRUE(fs::is_regular_file("pl_list.lst"));
  EXPECT_EQ(fs::file_size("pl_list.lst"), 0u);
}

TEST_F(PathsTest, EnsureFileFailsInAMissingFolderOrOverADirectory) {
  EXPECT_THROW(EnsureFile("players/1.pst"), FileAccessError);
  EXPECT_FALSE(fs::exists("players"));
  fs::create_directory("kl_list.lst");
  EXPECT_THROW(EnsureFile("kl_list.lst"), FileAccessError);
}

TEST_F(PathsTest, RelativeAndJoinedFormsNameTheSameFile) {
  EnsureFolder("players");
  WriteBytes("players/77.pst", "abc");
  EXPECT_EQ(WorkPath(SnapshotFile("77")), fs::current_path() / "players" / "77.pst");
  EXPECT_EQ(ReadBytes(WorkPath(SnapshotFile("77"))), "abc");
}

TEST_F(PathsTest, LeadingSeparatorStillMeansTheWorkingFolder) {
  // Joining a folder with a path that starts with a slash drops the folder in std::filesystem, so
  // WorkPath must not pass the slash on.
  EXPECT_EQ(WorkPath("/update.tmp"), fs::current_path() / "update.tmp");
  EXPECT_TRUE(EnsureFile("/update.tmp"));
  EXPECT_TRUE(fs::is_regular_file("update.tmp"));
}

TEST(DecimalId, OnlyDigitsAreIds) {
  // Ids stay text: 0012 keeps its zeros, and 2147483648999 need not fit in 32 bits.
  for (const char* good : {"0", "12345", "0012", "2147483648999", "12345678901234567890123456789012"}) {
    EXPECT_TRUE(AccountId::IsValid(good)) << good;
    ASSERT_TRUE(AccountId::Parse(good)) << good;
    EXPECT_EQ(AccountId::Parse(good)->text(), good);
    EXPECT_EQ(ClanId::Require(good).str(), good);
  }
  // The last entry is a digit outside ASCII, several bytes long in UTF-8, and is refused like a
  // letter.
  for (const char* bad : {"", "12a", "../1", "1/2", " 1", "1 ", "-", "+1", "١"}) {
    EXPECT_FALSE(AccountId::IsValid(bad)) << bad;
    EXPECT_FALSE(AccountId::Parse(bad)) << bad;
    EXPECT_THROW(AccountId::Require(bad), InvalidInputError) << bad;
  }
  // Longer than a saved list's id field: no id.
  EXPECT_FALSE(AccountId::Parse("123456789012345678901234567890123"));
  // A clan saved by a search that found none keeps "-"; an account never has it.
  ASSERT_TRUE(ClanId::Parse("-"));
  EXPECT_EQ(RosterFile(*ClanId::Parse("-")), "klans/-_pl_list.pl");
  EXPECT_FALSE(ClanId::Parse("../x"));
  EXPECT_FALSE(ClanId::Parse("--"));
  EXPECT_EQ(SnapshotFile("12345"), "players/12345.pst");
  EXPECT_EQ(RosterFile("12345"), "klans/12345_pl_list.pl");
}

}  // namespace
}  // namespace brontal
