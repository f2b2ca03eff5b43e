// The period as rows of the date lists' model, without any list: the default
// rows, the period rule, and which record each choice loads.
#include "presentation/period_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "store/paths.h"
#include "store/stat_record.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

using test::WriteSnapshots;

TStatRecord Snapshot(int battles, std::string stamp) {
  TStatRecord r;
  r.battles = battles;
  r.stamp = std::move(stamp);
  return r;
}

TEST(PeriodRows, DefaultIsTheLastTwoRows) {
  const struct {
    int rows;
    PeriodRows expected;
  } cases[] = {{0, {-1, -1}}, {1, {0, 0}}, {2, {0, 1}}, {5, {3, 4}}};
  for (const auto& c : cases) EXPECT_EQ(DefaultPeriodRows(c.rows), c.expected) << c.rows << " rows";
}

TEST(PeriodRows, TheOtherRowFollowsSoThatTheStartStaysAtOrBeforeTheEnd) {
  const struct {
    bool startChosen;
    PeriodRows before, after;
  } cases[] = {
      {true, {1, 4}, {1, 4}},  {true, {4, 2}, {4, 4}},  {true, {2, 2}, {2, 2}},  {false, {1, 4}, {1, 4}},
      {false, {3, 0}, {0, 0}}, {false, {3, 3}, {3, 3}}, {true, {2, -1}, {2, 2}}, {false, {-1, -1}, {-1, -1}},
  };
  for (const auto& c : cases) {
    const PeriodRows after = c.startChosen ? AfterStartChosen(c.before) : AfterEndChosen(c.before);
    EXPECT_EQ(after, c.after) << (c.startChosen ? "start" : "end") << " chosen, " << c.before.start << ", "
                              << c.before.end;
  }
}

class PeriodRowsLoadTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    PeriodStart = TStatRecord{};
    PeriodEnd = TStatRecord{};
  }
};

// Each row loads its own record while the model is the file as it is, also
// among equal stamps; after the file changed behind the model the shown
// stamps are looked up, the later of equal ones winning; no row keeps the record.
TEST_F(PeriodRowsLoadTest, EachRowLoadsItsOwnRecordWhileTheListsAreCurrent) {
  WriteSnapshots("100", {Snapshot(1, "same"), Snapshot(2, "same"), Snapshot(3, "same")});
  const SnapshotListModel lists(AccountId::Require("100"), nullptr);
  for (int row = 0; row < 3; ++row) {
    LoadPeriod(&lists, AccountId::Require("100"), {row, "same"}, {2 - row, "same"});
    EXPECT_EQ(PeriodStart.battles, row + 1) << row;
    EXPECT_EQ(PeriodEnd.battles, 3 - row) << row;
  }
  LoadPeriod(&lists, AccountId::Require("100"), {}, {0, "same"});
  EXPECT_EQ(PeriodStart.battles, 3) << "no start row: kept";
  EXPECT_EQ(PeriodEnd.battles, 1);

  WriteSnapshots("100", {Snapshot(7, "same"), Snapshot(8, "other"), Snapshot(9, "same")});
  ASSERT_FALSE(lists.current());
  LoadPeriod(&lists, AccountId::Require("100"), {0, "same"}, {0, "other"});
  EXPECT_EQ(PeriodStart.battles, 9);
  EXPECT_EQ(PeriodEnd.battles, 8);

  // Lists of another account: its stamps are looked up in the chosen account's file.
  WriteSnapshots("200", {Snapshot(20, "same"), Snapshot(21, "same")});
  LoadPeriod(&lists, AccountId::Require("200"), {0, "same"}, {2, "none"});
  EXPECT_EQ(PeriodStart.battles, 21);
  EXPECT_EQ(PeriodEnd.battles, 8);
  EXPECT_THROW(LoadPeriod(nullptr, AccountId::Require("300"), {0, "same"}, {}), FileAccessError);
}

// A row the file no longer holds (cut by another program) loads nothing.
TEST_F(PeriodRowsLoadTest, ARowCutFromTheFileLoadsNothing) {
  WriteSnapshots("100", {Snapshot(1, "a"), Snapshot(2, "b"), Snapshot(3, "c")});
  const SnapshotListModel lists(AccountId::Require("100"), nullptr);
  EXPECT_EQ(lists.record(1)->battles, 2);
  EXPECT_FALSE(lists.record(3).has_value());
  EXPECT_FALSE(lists.record(-1).has_value());
  std::filesystem::resize_file(WorkPath(SnapshotFile("100")), kStatRecordSize);
  EXPECT_FALSE(lists.record(2).has_value());
  EXPECT_EQ(lists.record(0)->battles, 1);
}

}  // namespace
}  // namespace brontal
