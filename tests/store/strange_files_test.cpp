// Settings, saved lists, snapshots, rosters and their scratch files are opened
// only when they are regular files or missing: a FIFO, a device node, a socket
// or a folder in a file's place (or a link to one) is a file-access error that
// says what stands there; nothing waits on it and nothing replaces it.
#include "tests/support/strange_files.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/texts.h"
#include "store/file_io.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "tests/support/list_lookup.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

const std::array<std::string, 7> kSettings = {"1", "0", "1", "0", "NICK", "CLAN", "1"};

std::string ListOf(std::initializer_list<const char*> names) {
  std::string bytes;
  for (const char* name : names) {
    const auto record = EncodeListRecord({name, "1"});
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

// One operation on the program's files: the file whose place the strange
// thing takes, and, for a scratch file, the regular file it rewrites (which
// must keep its bytes).
struct Operation {
  const char* name;
  const char* file;
  std::function<void()> run;
  const char* rewritten = nullptr;
  std::string rewrittenBytes = {};
};

std::vector<Operation> Operations() {
  return {
      {"ReadSetting", "setting.stg", [] { ReadSetting(7); }},
      {"ClearSettings", "setting.stg", [] { ClearSettings(); }},
      {"AppendSetting", "setting.stg", [] { AppendSetting("1"); }},
      {"WriteAllSettings", "setting.stg", [] { WriteAllSettings(kSettings); }},
      {"WriteAllSettings, scratch file", "setting.stg.new", [] { WriteAllSettings(kSettings); }, "setting.stg",
       "0\r\n"},
      {"EnsureFile of a list", "pl_list.lst", [] { EnsureFile(kPlayerListFile); }},
      {"ReadListRecords", "pl_list.lst", [] { ReadListRecords(kPlayerListFile); }},
      {"FindListRecord", "kl_list.lst", [] { test::FindListRecord(kClanListFile, "A"); }},
      {"AppendListRecord", "kl_list.lst", [] { AppendListRecord(kClanListFile, "ABC", "7"); }},
      {"RemoveListRecords", "pl_list.lst", [] { RemoveListRecords(kPlayerListFile, "A"); }},
      {"RemoveListRecords, scratch file", "delete.tmp", [] { RemoveListRecords(kPlayerListFile, "A"); }, "pl_list.lst",
       ListOf({"A", "B"})},
      {"EnsureFile of a snapshot file", "players/42.pst", [] { EnsureFile(SnapshotFile("42")); }},
      {"ReadSnapshots", "players/42.pst", [] { ReadSnapshots("42"); }},
      {"NewestSnapshot", "players/42.pst", [] { NewestSnapshot("42"); }},
      {"LastBattleCount", "players/42.pst", [] { LastBattleCount("42"); }},
      {"FileVersion", "players/42.pst", [] { FileVersion(SnapshotFile("42")); }},
      {"StoreSnapshot", "players/42.pst", [] { StoreSnapshot("42", TStatRecord{}); }},
      {"EmptyRoster", "klans/7_pl_list.pl", [] { EmptyRoster("7"); }},
      {"AppendRosterRecord", "klans/7_pl_list.pl",
       [] {
         AppendRosterRecord("7", {"Nick", "42", "Рядовой"});
       }},
      {"ReadRoster", "klans/7_pl_list.pl", [] { ReadRoster("7"); }},
  };
}

class StrangeFilesTest : public test::WorkDirTest {
 protected:
  // Every operation on every strange thing (devices or the others), each case
  // in a working folder of its own.
  void RunCases(bool devices) {
    const fs::path top = fs::current_path();
    int caseNumber = 0;
    for (const Operation& op : Operations()) {
      for (const test::StrangeFile& strange : test::StrangeFiles()) {
        if (strange.device != devices) continue;
        SCOPED_TRACE(std::string(op.name) + " on a " + strange.name + " as " + op.file);
        const fs::path folder = top / ("case" + std::to_string(++caseNumber));
        fs::create_directories(folder / "players");
        fs::create_directories(folder / "klans");
        fs::current_path(folder);
        if (op.rewritten) WriteBytes(op.rewritten, op.rewrittenBytes);
        ASSERT_TRUE(strange.make(op.file));
        RunCase(op, strange);
        fs::current_path(top);
      }
    }
  }

  static void RunCase(const Operation& op, const test::StrangeFile& strange) {
    const std::string before = test::Identity(op.file);
    fs::path linked = op.file;
    linked += ".linked";
    const bool isLink = fs::is_symlink(op.file);
    const std::string linkedBefore = test::Identity(linked);
    const std::string outcome = test::OutcomeOf(op.run, {op.file, linked});
    if (op.rewritten && isLink) {
      // A stale link in a scratch file's place is ours to remove: the thing
      // it names stays, and the rewrite goes through.
      EXPECT_EQ(outcome, "returned");
      EXPECT_FALSE(fs::is_symlink(op.file));
      EXPECT_NE(ReadBytes(op.rewritten), op.rewrittenBytes);
    } else {
      EXPECT_EQ(outcome, std::string("Ошибка доступа к файлу \"") + op.file + "\": " + strange.reason);
      EXPECT_EQ(test::Identity(op.file), before);
      if (op.rewritten) {
        EXPECT_EQ(ReadBytes(op.rewritten), op.rewrittenBytes);
      }
    }
    if (isLink) {
      EXPECT_EQ(test::Identity(linked), linkedBefore);
    }
  }

  test::ScopedIgnorePipeSignal pipes_;
};

TEST_F(StrangeFilesTest, AFifoASocketOrAFolderIsRefusedSayingSoWithoutWaitingOrReplacingIt) { RunCases(false); }

TEST_F(StrangeFilesTest, ADeviceNodeIsRefusedSayingSoWithoutBeingOpenedOrReplaced) {
  if (!test::DeviceNodesAllowed()) GTEST_SKIP() << "mknod is not allowed here";
  RunCases(true);
}

// A settings file that is a link to a device: no read or save replaces the
// node with a regular file (as root, a link to /dev/null would otherwise have
// /dev/null replaced).
TEST_F(StrangeFilesTest, ASettingsLinkToADeviceKeepsTheNodeThroughAWholeRun) {
  if (!test::DeviceNodesAllowed()) GTEST_SKIP() << "mknod is not allowed here";
  ASSERT_TRUE(test::LinkTo(test::MakeDevice)("setting.stg"));
  const std::string before = test::Identity("setting.stg");
  for (int line = 1; line <= 7; ++line) EXPECT_THROW(ReadSetting(line), FileAccessError);
  EXPECT_THROW(WriteAllSettings(kSettings), FileAccessError);
  EXPECT_EQ(test::Identity("setting.stg"), before);
  EXPECT_TRUE(fs::is_character_file("setting.stg.linked"));
  EXPECT_FALSE(fs::exists("setting.stg.new"));
}

// Regular files and missing ones are still what they were: the checks refuse
// only what is not a file.
TEST_F(StrangeFilesTest, RegularAndMissingFilesWorkAsBefore) {
  EXPECT_EQ(ReadSetting(7), "");
  EXPECT_TRUE(fs::is_regular_file("setting.stg"));
  WriteAllSettings(kSettings);
  EXPECT_EQ(ReadSetting(5), "NICK");
  EXPECT_TRUE(EnsureFile(kPlayerListFile));
  EXPECT_EQ(AppendListRecord(kPlayerListFile, "A", "1"), AppendResult::Added);
  fs::create_directory("players");
  EnsureFile(SnapshotFile("42"));
  StoreSnapshot("42", TStatRecord{});
  EXPECT_EQ(ReadSnapshots("42").size(), 1u);
  // A link to a regular file is followed, as before.
  fs::create_directory("real");
  fs::rename("pl_list.lst", "real/pl_list.lst");
  fs::create_symlink("real/pl_list.lst", "pl_list.lst");
  EXPECT_EQ(ReadListRecords(kPlayerListFile).size(), 1u);
  RemoveListRecords(kPlayerListFile, "A");
  EXPECT_TRUE(fs::is_symlink("pl_list.lst"));
  EXPECT_EQ(fs::file_size("real/pl_list.lst"), 0u);
}

}  // namespace
}  // namespace brontal
