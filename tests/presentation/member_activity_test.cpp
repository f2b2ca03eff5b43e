// The clan activity figures of one member, from histories made in the test:
// the day spans with their "since" mark, the last battle seen, the quiet
// mark, undated and ISO stamps, a clock on a day boundary; the texts of the
// cells, the summary line and the CSV.
#include "presentation/member_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/locale_text.h"
#include "store/paths.h"
#include "store/snapshot_reader.h"
#include "tests/support/activity_history.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

const QLocale kRussian(QLocale::Russian, QLocale::Russia);
// A fixed clock handed to ActivityOf, so the literal dates in the expected texts hold on whatever
// day the test runs: two days before it is 13.03, ten days 05.03, twenty days 23.02.
const QDateTime kNow(QDate(2027, 3, 15), QTime(12, 0, 0));

using test::MemoryHistory;
using test::RussianStamp;
using test::Snap;

// Counts a day as 86400 seconds back from kNow; the cast drops any part of a second.
QDateTime DaysAgo(double days) { return kNow.addSecs(static_cast<qint64>(-days * 86400)); }

class MemberActivityTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    // The expected texts hold decimal commas and day.month dates, so they depend on this locale.
    // The CSV test switches the override to the C locale, hence it is set anew before each test.
    SetLocaleOverride(kRussian);
  }
};

TEST_F(MemberActivityTest, SpansLastBattleAndQuietOverHistoriesOfEveryLength) {
  const struct {
    const char* what;
    std::vector<Snap> history;
    // "-" stands for a span that does not exist, "0" for one without battles. The "(с ...)" mark
    // appears when no dated snapshot is as old as the span's start, so the count runs from the
    // oldest dated one: with snapshots 10 and 1 days ago the week has its start and no mark, the
    // month is marked 05.03.
    const char* week;  // BattlesText of the two spans
    const char* month;
    // Both this and erChange are read from the month span. Going from 100 to 112 battles and from
    // 50 to 53 wins gives 3 / 12 = 25,00. With no battles in the span there is no share and the
    // text is "-", while the er change is still a number, "+0,00".
    const char* winShare;
    const char* erChange;
    // The time of the earliest snapshot that already has the newest battle count: for counts 100,
    // 110, 110 it is the second one. A single snapshot has nothing to differ from, so there is
    // none.
    std::optional<QDateTime> lastBattle;
    bool quiet;
  } cases[] = {
      {"no snapshot", {}, "-", "-", "-", "-", std::nullopt, false},
      {"one snapshot: both spans since it, no battle seen",
       {{DaysAgo(2), 500, 250, 900}},
       "0 (с 13.03)",
       "0 (с 13.03)",
       "-",
       "+0,00 (с 13.03)",
       std::nullopt,
       false},
      {"two snapshots 40 and 2 days ago",
       {{DaysAgo(40), 100, 50, 1000}, {DaysAgo(2), 120, 62, 1010.5}},
       "20",
       "20",
       "60,00",
       "+10,50",
       DaysAgo(2),
       false},
      {"a history that starts within the 30 days",
       {{DaysAgo(10), 100, 50, 1000}, {DaysAgo(1), 112, 53, 998}},
       "12",
       "12 (с 05.03)",
       "25,00 (с 05.03)",
       "-2,00 (с 05.03)",
       DaysAgo(1),
       false},
      {"unchanged battles: the last battle is the earlier snapshot",
       {{DaysAgo(20), 100, 50, 1000}, {DaysAgo(10), 110, 55, 1001}, {DaysAgo(3), 110, 55, 1001}},
       "0",
       "10 (с 23.02)",
       "50,00 (с 23.02)",
       "+1,00 (с 23.02)",
       DaysAgo(10),
       false},
      {"the newest snapshot is older than 30 days: quiet",
       {{DaysAgo(50), 100, 50, 1000}, {DaysAgo(40), 120, 60, 1005}},
       "0",
       "0",
       "-",
       "+0,00",
       DaysAgo(40),
       true},
      {"an undated snapshot is left out of the spans",
       {{DaysAgo(20), 100, 50, 1000}, {QDateTime(), 900, 900, 5000, "когда-то"}, {DaysAgo(1), 130, 65, 1003}},
       "30",
       "30 (с 23.02)",
       "50,00 (с 23.02)",
       "+3,00 (с 23.02)",
       DaysAgo(1),
       false},
      {"ISO stamps of the English interface read as dates",
       {{QDateTime(), 100, 50, 1000, "2027-02-01 [10:00:00]"}, {QDateTime(), 107, 57, 1001, "2027-03-14 [09:00:00]"}},
       "7",
       "7",
       "100,00",
       "+1,00",
       QDateTime(QDate(2027, 3, 14), QTime(9, 0)),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MemberActivity a = ActivityOf(MemoryHistory(c.history), kNow);
    // Undated snapshots count here too, though the spans leave them out.
    EXPECT_EQ(a.snapshots, static_cast<int>(c.history.size()));
    EXPECT_EQ(BattlesText(a.week), QString::fromUtf8(c.week));
    EXPECT_EQ(BattlesText(a.month), QString::fromUtf8(c.month));
    EXPECT_EQ(WinShareText(a.month), QString::fromUtf8(c.winShare));
    EXPECT_EQ(ErChangeText(a.month), QString::fromUtf8(c.erChange));
    EXPECT_EQ(a.lastBattle, c.lastBattle);
    EXPECT_EQ(a.quiet, c.quiet);
    // An empty history has no back(), and the index of its last record would be -1.
    if (!c.history.empty()) {
      EXPECT_EQ(a.er, c.history.back().er);
      EXPECT_EQ(a.newestStamp, MemoryHistory(c.history).At(static_cast<int>(c.history.size()) - 1).stamp);
    }
  }
}

TEST_F(MemberActivityTest, TheSpanStartsAtTheNewestSnapshotAtOrBeforeTheDayBoundary) {
  const std::vector<Snap> history = {
      {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), 100},
      {QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)), 110},
      {QDateTime(QDate(2027, 1, 7), QTime(23, 59, 59)), 130},
  };
  // The week starts at now minus 7 days, to the second. For 08.01 00:00:00 that is 01.01 00:00:00,
  // so the span runs from 110 to 130 battles; one second less reaches back to the snapshot with
  // 100 and gives 30.
  const struct {
    QDateTime now;
    std::int64_t weekBattles;
  } cases[] = {
      {QDateTime(QDate(2027, 1, 8), QTime(0, 0, 0)), 20},     // 01.01 00:00:00 is at the boundary: it starts the span
      {QDateTime(QDate(2027, 1, 7), QTime(23, 59, 59)), 30},  // a second earlier, the snapshot before it does
      {QDateTime(QDate(2027, 1, 8), QTime(0, 0, 1)), 20},
      {QDateTime(QDate(2027, 1, 14), QTime(23, 59, 59)), 0},  // only the newest is at or before the boundary
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
    const MemberActivity a = ActivityOf(MemoryHistory(history), c.now);
    // Stops the test here, as the next lines dereference the span.
    ASSERT_TRUE(a.week);
    EXPECT_EQ(a.week->battles, c.weekBattles);
    EXPECT_FALSE(a.week->since);
  }
}

TEST_F(MemberActivityTest, ALongHistoryIsBisectedNotRead) {
  // 10,000 snapshots one an hour, the newest an hour ago; 2 battles a snapshot.
  std::vector<Snap> snaps;
  const int count = 10000;
  // Oldest first: record i lies count - i hours before kNow, so an age in hours converts straight
  // to an index.
  for (int i = 0; i < count; ++i)
    snaps.push_back({kNow.addSecs(-3600LL * (count - i)), 1000 + 2 * i, 500 + i, 1000.0 + i * 0.01});
  const MemoryHistory history(snaps);
  const MemberActivity a = ActivityOf(history, kNow);
  ASSERT_TRUE(a.week && a.month);
  // The newest is record 9999 (1 hour ago); now - 7 days is 168 hours ago, record 9832.
  EXPECT_EQ(a.week->battles, 2 * (9999 - 9832));
  // 30 days are 720 hours, which is record 9280: 2 * (9999 - 9280) = 1438 battles. That record
  // lies exactly on the boundary, so the span has no "since" mark.
  EXPECT_EQ(a.month->battles, 2 * (9999 - (count - 720)));
  EXPECT_FALSE(a.month->since);
  EXPECT_EQ(a.lastBattle, kNow.addSecs(-3600));
  // Halving 10,000 records takes about 14 reads, so the limit leaves room for several searches but
  // not for a scan. The history is a named object because its read counter is checked after the
  // call.
  EXPECT_LT(history.RecordsRead(), 80u);
}

TEST_F(MemberActivityTest, AFileIsReadRecordByRecord) {
  test::WriteBytes(SnapshotFile("55"), "");
  EXPECT_EQ(ActivityOfAccount(AccountId::Require("55"), kNow).snapshots, 0);
  // Unlike the snapshot CSV export, which throws for a missing file, this gives the default value.
  EXPECT_EQ(ActivityOfAccount(AccountId::Require("56"), kNow), MemberActivity{}) << "no file: no snapshots";
  const std::vector<Snap> snaps = {{DaysAgo(40), 100, 50, 1000}, {DaysAgo(2), 120, 62, 1010.5}};
  std::vector<TStatRecord> records;
  for (const Snap& s : snaps) records.push_back(test::Snapshot(RussianStamp(s.at), s.battles, s.wins, 0, 0, 0, s.er));
  test::WriteSnapshots("55", records);
  // A trailing piece shorter than a record is no record.
  test::WriteBytes(SnapshotFile("55"), test::ReadBytes(SnapshotFile("55")) + "partial");
  // Compares whole results, so the file path is held to the figures that the in-memory history
  // gives for the same snapshots.
  EXPECT_EQ(ActivityOfAccount(AccountId::Require("55"), kNow), ActivityOf(MemoryHistory(snaps), kNow));
}

TEST_F(MemberActivityTest, SummaryCountsMembersWithABattleInEachSpan) {
  std::vector<MemberActivityRow> rows;
  for (const auto& history :
       std::vector<std::vector<Snap>>{{{DaysAgo(40), 100}, {DaysAgo(2), 120}},   // 20 in the week and the month
                                      {{DaysAgo(40), 100}, {DaysAgo(20), 105}},  // 5 in the month only
                                      {{DaysAgo(50), 100}},                      // none
                                      {}}) {
    rows.push_back({QStringLiteral("m"), QString(), "1", ActivityOf(MemoryHistory(history), kNow)});
  }
  const ClanActivitySummary s = SummaryOf(rows);
  // The second member's week starts at the snapshot of 20 days ago (105 - 105 = 0), its month at
  // the one of 40 days ago (105 - 100 = 5), hence 20 + 5 = 25 battles. The member without
  // snapshots still counts among the 4.
  EXPECT_EQ(s, (ClanActivitySummary{4, 1, 2, 20, 25}));
  EXPECT_EQ(SummaryText(s),
            QStringLiteral("Игроков: 4   Активны за 7 дней: 1, за 30 дней: 2   Боев клана за 7 дней: 20, "
                           "за 30 дней: 25"));
}

TEST_F(MemberActivityTest, CsvHasAHeaderTheLocaleSeparatorsAndEmptyUnknowns) {
  const std::vector<MemberActivityRow> rows = {
      {QStringLiteral("Alpha"), QStringLiteral("Командир"), "1",
       ActivityOf(MemoryHistory({{DaysAgo(10), 100, 50, 1000}, {DaysAgo(1), 112, 53, 998}}), kNow)},
      {QStringLiteral("Semi;colon"), QStringLiteral("Солдат"), "2", MemberActivity{}},
  };
  const std::string header =
      "name;role;account_id;battles_7d;since_7d;battles_30d;since_30d;win_share_30d;er;er_change_30d;"
      "newest_snapshot;last_battle;quiet\r\n";
  // since_7d is empty because the snapshot of 10 days ago precedes the week's start; since_30d is
  // filled because none precedes the month's. A member without snapshots leaves the figures empty,
  // but quiet is still 0.
  EXPECT_EQ(MemberActivityCsv(rows), "\xEF\xBB\xBF" + header +
                                         "Alpha;Командир;1;12;;12;05.03.2027;25,00;998,00;-2,00;14.03.2027;"
                                         "14.03.2027;0\r\n"
                                         "\"Semi;colon\";Солдат;2;;;;;;;;;;0\r\n");
  SetLocaleOverride(QLocale::c());
  // 3 bytes of byte order mark and the 21 characters of the first three column names with their
  // commas.
  EXPECT_EQ(MemberActivityCsv(rows).substr(0, 3 + 21),
            "\xEF\xBB\xBF"
            "name,role,account_id,");
}

}  // namespace
}  // namespace brontal
