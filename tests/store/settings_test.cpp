/*
 * Checks the settings file, seven text lines that are found by their number, counted from 1.
 * ReadSetting fetches one line and answers "0" for a line that is empty or absent; ClearSettings
 * with AppendSetting builds the file piece by piece, and WriteAllSettings replaces it in one go
 * through setting.stg.new. SettingsLines and ReadSettingsChoice convert between a struct and those
 * lines. Because position alone gives a line its meaning, an empty value must still be written as
 * a line of its own.
 */
#include "store/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class SettingsTest : public test::WorkDirTest {};

TEST_F(SettingsTest, NoFileGivesTheEmptyTextAndLeavesAnEmptyFile) {
  EXPECT_EQ(ReadSetting(7), "");
  ASSERT_TRUE(fs::is_regular_file("setting.stg"));
  EXPECT_EQ(fs::file_size("setting.stg"), 0u);
  EXPECT_EQ(ReadSetting(7), "0");
}

struct LineCase {
  const char* name;
  std::string file;
  std::vector<std::string> expected;  // lines 0..8
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class SettingsRead : public SettingsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SettingsRead, ReadsEachLine) {
  WriteBytes("setting.stg", GetParam().file);
  for (int line = 0; line <= 8; ++line)
    EXPECT_EQ(ReadSetting(line), GetParam().expected[static_cast<size_t>(line)]) << "line " << line;
  EXPECT_EQ(ReadBytes("setting.stg"), GetParam().file);  // reading never writes
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRead,
    ::testing::Values(
        LineCase{"OnlyFirstLine", "1\r\n", {"0", "1", "0", "0", "0", "0", "0", "0", "0"}},
        LineCase{"AllSeven",
                 "1\r\n0\r\n1\r\n0\r\nNICK\r\nCLAN\r\n1\r\n",
                 {"0", "1", "0", "1", "0", "NICK", "CLAN", "1", "0"}},
        LineCase{"EmptyFifthLine", "0\r\n0\r\n0\r\n0\r\n\r\n-\r\n0\r\n", {"0", "0", "0", "0", "0", "0", "-", "0", "0"}},
        LineCase{"LfOnly", "1\n0\n1\n0\nNICK\nCLAN\n1\n", {"0", "1", "0", "1", "0", "NICK", "CLAN", "1", "0"}},
        LineCase{"NoFinalLineEnd",
                 "1\r\n1\r\n1\r\n1\r\n\xCD\xE8\xEA\r\nC\r\n1",
                 {"0", "1", "1", "1", "1", "\xCD\xE8\xEA", "C", "1", "0"}},
        LineCase{"CtrlZEndsTheFile", "1\r\n1\x1A\r\n1\r\n", {"0", "1", "1", "0", "0", "0", "0", "0", "0"}},
        LineCase{"EmptyFile", "", {"0", "0", "0", "0", "0", "0", "0", "0", "0"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsTest, ClearAndAppendWriteCrLfLines) {
  WriteBytes("setting.stg", "old content that is longer\r\n");
  ClearSettings();
  EXPECT_EQ(fs::file_size("setting.stg"), 0u);
  AppendSetting("1");
  AppendSetting("");
  AppendSetting("NICK");
  EXPECT_EQ(ReadBytes("setting.stg"), "1\r\n\r\nNICK\r\n");
}

// Unlike ReadSetting, appending does not create the file, so ClearSettings or a read has to come
// first.
TEST_F(SettingsTest, AppendOnAMissingFileFailsAndCreatesNothing) {
  EXPECT_THROW(AppendSetting("1"), FileAccessError);
  EXPECT_FALSE(fs::exists("setting.stg"));
}

TEST_F(SettingsTest, WriteAllGivesTheBytesOfClearAndSevenAppends) {
  const std::array<std::string, 7> lines{"1", "0", "1", "0", "", "\xD2\xC5\xD1\xD2", "1"};
  WriteBytes("setting.stg", "x");
  ClearSettings();
  for (const auto& line : lines) AppendSetting(line);
  // The bytes of the step-by-step way serve as the reference for WriteAllSettings below.
  const std::string expected = ReadBytes("setting.stg");
  EXPECT_EQ(expected, "1\r\n0\r\n1\r\n0\r\n\r\n\xD2\xC5\xD1\xD2\r\n1\r\n");

  // If the old file were overwritten from its start without being cut, part of the 500 bytes would
  // remain after the new lines.
  WriteBytes("setting.stg", std::string(500, 'z'));  // longer than the new content
  WriteAllSettings(lines);
  EXPECT_EQ(ReadBytes("setting.stg"), expected);
  EXPECT_EQ(ReadSetting(5), "0");
  EXPECT_EQ(ReadSetting(6), "\xD2\xC5\xD1\xD2");
  // Only the settings file is left behind.
  std::vector<std::string> names;
  // Lists the whole work folder, so a scratch file left under any name would be noticed.
  for (const auto& entry : fs::directory_iterator(fs::current_path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"setting.stg"});
}

struct ChoiceCase {
  const char* name;
  SettingsChoice choice;
  std::string file;  // what WriteAllSettings(SettingsLines(choice)) leaves
};

TEST_F(SettingsTest, ChoiceGoesToItsLinesAndReadsBack) {
  const ChoiceCase cases[] = {
      {"nothing chosen", {}, "0\r\n0\r\n0\r\n0\r\n\r\n\r\n0\r\n"},
      {"each flag on its own line",
       {true, false, false, true, false, "Ann", "\xD2\xC5\xD1\xD2"},
       "1\r\n0\r\n0\r\n1\r\nAnn\r\n\xD2\xC5\xD1\xD2\r\n0\r\n"},
      {"the others", {false, true, true, false, true, "P", ""}, "0\r\n1\r\n1\r\n0\r\nP\r\n\r\n1\r\n"},
  };
  for (const ChoiceCase& c : cases) {
    WriteAllSettings(SettingsLines(c.choice));
    EXPECT_EQ(ReadBytes("setting.stg"), c.file) << c.name;
    // Reading back is not an exact inverse: an empty player or clan returns as "0", so the
    // expected value is adjusted before the comparison.
    SettingsChoice expected = c.choice;
    // An empty line reads "0", as ReadSetting gives it.
    if (expected.player.empty()) expected.player = "0";
    if (expected.clan.empty()) expected.clan = "0";
    EXPECT_EQ(ReadSettingsChoice(), expected) << c.name;
  }
}

TEST_F(SettingsTest, ChoiceFromNoFileMakesTheFile) {
  // The first line read makes the empty file; the lines after it then read "0".
  const SettingsChoice choice = ReadSettingsChoice();
  // The empty text from the first read and the "0" from later ones both make a flag false. The
  // player and clan show "0" because the file already exists when they are read.
  EXPECT_EQ(choice, (SettingsChoice{false, false, false, false, false, "0", "0"}));
  EXPECT_EQ(ReadBytes("setting.stg"), "");
}

TEST_F(SettingsTest, WriteAllCreatesTheFileWhenMissing) {
  WriteAllSettings({"0", "0", "0", "0", "A", "B", "0"});
  EXPECT_EQ(ReadBytes("setting.stg"), "0\r\n0\r\n0\r\n0\r\nA\r\nB\r\n0\r\n");
}

TEST_F(SettingsTest, FailedWriteAllLeavesThePreviousFileWhole) {
  const std::string previous = "1\r\n1\r\n1\r\n1\r\nNICK\r\nCLAN\r\n1\r\n";
  WriteBytes("setting.stg", previous);
  fs::create_directory("setting.stg.new");  // the scratch file cannot be written
  // The new lines go to the scratch name first, so this failure comes before setting.stg is
  // touched.
  EXPECT_THROW(WriteAllSettings({"0", "0", "0", "0", "", "", "0"}), FileAccessError);
  EXPECT_EQ(ReadBytes("setting.stg"), previous);
}

// Here the scratch file can be written and only the last step fails, so the clean-up has to cover
// the rename as well as the write.
TEST_F(SettingsTest, FailedRenameLeavesThePreviousFileAndNoScratch) {
  fs::create_directories("setting.stg/inside");  // a non-empty folder cannot be replaced by a file
  EXPECT_THROW(WriteAllSettings({"0", "0", "0", "0", "", "", "0"}), FileAccessError);
  EXPECT_TRUE(fs::is_directory("setting.stg/inside"));
  EXPECT_FALSE(fs::exists("setting.stg.new"));
}

}  // namespace
}  // namespace brontal
