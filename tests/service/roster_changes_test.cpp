// The roster's history: every rewrite of a clan's roster appends who joined
// and who left since the previous roster to klans/<id>_changes.txt.
#include "store/roster_changes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "service/clan.h"
#include "store/paths.h"
#include "store/roster.h"
#include "tests/support/clan_documents.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ClanDocument;
using test::MemberLines;
using test::ReadBytes;
using test::WriteBytes;

// One member as the clan document describes it. The role is the document's word, such as
// "private", while the history holds the Russian title, here "Солдат".
struct Member {
  std::string id;
  std::string role;  // as the document has it
  std::string name;
};

class RosterChangesTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    fs::create_directory("klans");
    // The clock is read through the fixture at each call, so a test dates its next rewrite by
    // changing the member.
    SetClock([this] { return clock; });
  }
  // Serves the members as the clan document, then rewrites the roster.
  void Rewrite(const std::vector<Member>& members) {
    std::string lines;
    for (const Member& m : members) lines += MemberLines(m.id, m.role, m.name);
    // The document must be in place before WriteClanRoster, which reads it from this file; the
    // member count passed along matches the lines.
    WriteBytes(std::string(kClanDocument), ClanDocument(static_cast<unsigned>(members.size()), lines));
    WriteClanRoster(kClan);
  }
  std::vector<std::string> RosterNames() {
    std::vector<std::string> names;
    for (const auto& record : ReadRoster(kClan)) names.push_back(record.name);
    return names;
  }
  std::string History() { return ReadBytes(RosterChangesFile(kClan)); }
  bool HistoryExists() { return fs::exists(RosterChangesFile(kClan)); }

  const ClanId kClan = ClanId::Require("42");
  QDateTime clock{QDate(2027, 1, 5), QTime(10, 0, 0)};
};

const Member kAlpha{"1", "leader", "Alpha"};
const Member kBravo{"2", "private", "Bravo"};
const Member kCharlie{"3", "recruit", "Charlie"};

TEST_F(RosterChangesTest, TheFirstRosterOfAClanRecordsNothing) {
  // With no earlier roster to compare against, the members are not listed as newcomers, and the
  // history file is not even created.
  Rewrite({kAlpha, kBravo});
  EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Alpha", "Bravo"}));
  EXPECT_FALSE(HistoryExists());
  EXPECT_TRUE(messages.empty());
}

TEST_F(RosterChangesTest, JoinsAndDeparturesByAccountId) {
  // A history line holds the time, + or -, the account id, the name and the role title, parted by
  // tabs and ended by CR LF. In one rewrite the joins come before the departures. Members are
  // matched by id alone, so Bravo renamed to Bravo2 under id 2 gives no line.
  const struct {
    const char* what;
    std::vector<Member> before;
    std::vector<Member> after;
    std::string history;  // what the rewrite appends
  } cases[] = {
      {"a member joins",
       {kAlpha, kBravo},
       {kAlpha, kBravo, kCharlie},
       "2027-01-05 10:00:00\t+\t3\tCharlie\tНовобранец\r\n"},
      {"a member leaves",
       {kAlpha, kBravo, kCharlie},
       {kAlpha, kCharlie},
       "2027-01-05 10:00:00\t-\t2\tBravo\tСолдат\r\n"},
      {"one joins as another leaves",
       {kAlpha, kBravo},
       {kAlpha, kCharlie},
       "2027-01-05 10:00:00\t+\t3\tCharlie\tНовобранец\r\n2027-01-05 10:00:00\t-\t2\tBravo\tСолдат\r\n"},
      {"a renamed member (same id) is no change", {kAlpha, kBravo}, {kAlpha, {"2", "private", "Bravo2"}}, ""},
      {"a new role is no change", {kAlpha, kBravo}, {kAlpha, {"2", "vice_leader", "Bravo"}}, ""},
      {"an empty new roster is taken for a failed answer", {kAlpha, kBravo}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files go, so the "before" rewrite counts as a first roster and records nothing;
    // whatever the history holds then comes from the "after" rewrite.
    fs::remove(RosterChangesFile(kClan));
    fs::remove(RosterFile(kClan));
    Rewrite(c.before);
    Rewrite(c.after);
    std::vector<std::string> names;
    for (const Member& m : c.after) names.push_back(m.name);
    EXPECT_EQ(RosterNames(), names) << "the roster itself follows the document";
    // A rewrite without changes creates no file, rather than an empty one.
    EXPECT_EQ(HistoryExists(), !c.history.empty());
    if (HistoryExists()) {
      EXPECT_EQ(History(), c.history);
    }
    EXPECT_TRUE(messages.empty());
  }
}

TEST_F(RosterChangesTest, LaterChangesFollowTheEarlierOnesWithTheirOwnDates) {
  Rewrite({kAlpha, kBravo});
  Rewrite({kAlpha, kBravo, kCharlie});
  clock = clock.addDays(3);
  Rewrite({kAlpha, kCharlie});
  // An empty answer in between records nothing, neither going nor coming back.
  Rewrite({});
  Rewrite({kAlpha, kCharlie});
  // Had the empty roster been compared like any other, Alpha and Charlie would appear here twice
  // more each, as leaving and as joining again.
  EXPECT_EQ(History(),
            "2027-01-05 10:00:00\t+\t3\tCharlie\tНовобранец\r\n"
            "2027-01-08 10:00:00\t-\t2\tBravo\tСолдат\r\n");
  const std::vector<RosterChange> changes = ReadRosterChanges(kClan);
  ASSERT_EQ(changes.size(), 2u);
  // The flag is true for a join and false for a departure.
  EXPECT_EQ(changes[0], (RosterChange{"2027-01-05 10:00:00", true, "3", "Charlie", "Новобранец"}));
  EXPECT_EQ(changes[1], (RosterChange{"2027-01-08 10:00:00", false, "2", "Bravo", "Солдат"}));
}

TEST_F(RosterChangesTest, AMissingDocumentLeavesRosterAndHistoryAlone) {
  Rewrite({kAlpha, kBravo});
  // Bravo's departure creates the history file, so both files exist before the failure and can be
  // compared byte for byte after it.
  Rewrite({kAlpha});
  const std::string roster = ReadBytes(RosterFile(kClan));
  const std::string history = History();
  // What a failed download leaves: no document to read.
  fs::remove(std::string(kClanDocument));
  // The exception must come before the roster is opened for writing, or the old members would be
  // lost.
  EXPECT_THROW(WriteClanRoster(kClan), FileAccessError);
  EXPECT_EQ(ReadBytes(RosterFile(kClan)), roster);
  EXPECT_EQ(History(), history);
}

TEST_F(RosterChangesTest, AHistoryThatCannotBeWrittenIsToldAndTheRosterStillWritten) {
  const struct {
    const char* what;
    // Puts an obstacle at the history path that keeps the file from being written.
    void (*make)(const std::string& history);
  } cases[] = {
      {"a folder in its place", [](const std::string& history) { fs::create_directory(history); }},
      {"a link into a missing folder",
       [](const std::string& history) { fs::create_symlink("missing/changes.txt", history); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case leaves a folder or a link at this path, and remove_all takes either away.
    fs::remove_all(RosterChangesFile(kClan));
    fs::remove(RosterFile(kClan));
    messages.clear();
    Rewrite({kAlpha, kBravo});
    // The obstacle comes after the first rewrite, which records nothing, so just the second one
    // meets it and exactly one message is expected.
    c.make(RosterChangesFile(kClan));
    Rewrite({kAlpha, kCharlie});
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Alpha", "Charlie"}));
    ASSERT_EQ(messages.size(), 1u);
    // A search from the end limited to position 0 can match only at the start, so this checks how
    // the message begins; the path is looked for separately.
    EXPECT_EQ(messages[0].rfind("Состав клана сохранен, но историю его изменений записать не удалось:\n\r", 0), 0u)
        << messages[0];
    EXPECT_NE(messages[0].find(RosterChangesFile(kClan)), std::string::npos) << messages[0];
    EXPECT_FALSE(fs::exists("klans/42_changes.tmp")) << "no scratch file is left behind";
  }
  // The failed write must not replace the obstacle. is_symlink looks at the link itself, so it
  // holds although the link's target does not exist.
  EXPECT_TRUE(fs::is_directory("klans/42_changes.txt") || fs::is_symlink("klans/42_changes.txt"));
}

TEST(RosterChangesRead, LinesThatAreNotChangesArePassedOver) {
  const test::TempWorkDir dir;
  fs::create_directory("klans");
  const ClanId clan = ClanId::Require("7");
  EXPECT_TRUE(ReadRosterChanges(clan).empty()) << "a missing history holds no change";
  // Lines ending in LF and in CR LF are both read. The garbage line lacks the fields and "*" is
  // neither sign, so both are skipped, while an empty role is still a valid change.
  WriteBytes(RosterChangesFile(clan),
             "2027-01-01 00:00:00\t+\t5\tEcho\tСолдат\n"
             "garbage\n"
             "2027-01-01 00:00:00\t*\t6\tFox\tСолдат\r\n"
             "2027-01-02 00:00:00\t-\t5\tEcho\t\r\n");
  EXPECT_EQ(ReadRosterChanges(clan), (std::vector<RosterChange>{{"2027-01-01 00:00:00", true, "5", "Echo", "Солдат"},
                                                                {"2027-01-02 00:00:00", false, "5", "Echo", ""}}));
}

}  // namespace
}  // namespace brontal
