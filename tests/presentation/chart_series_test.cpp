// What the chart draws, computed without a chart: the series of a table of
// snapshot files, the x axis by date or by stamp, the thinned labels, the
// period band, and the clan rating over time.
#include "presentation/chart_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/locale_text.h"
#include "presentation/snapshot_figures.h"
#include "presentation/tab_values.h"
#include "store/file_io.h"
#include "store/paths.h"
#include "tests/support/chart_reference.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

constexpr auto Snap = test::Snapshot;
constexpr int kBuckets = 680;  // the chart's pixel columns

// Expected figures in the order of kSnapshotFigures: er, win share, damage per
// battle, experience per battle, survival share.
using Figures = std::array<double, 5>;

struct SeriesCase {
  const char* name;
  std::vector<TStatRecord> records;
  std::vector<Figures> expected;
};

std::vector<SeriesCase> SeriesCases() {
  return {
      {"no_snapshots", {}, {}},
      {"one_snapshot",
       {Snap("24.03.2013 [9:05:03]", 1500, 800, 500, 1500000, 1200000, 1023.5)},
       {{1023.5, 800.0 * 100 / 1500, 1000, 800, 500.0 * 100 / 1500}}},
      {"two_snapshots",
       {Snap("24.03.2013 [9:05:03]", 1500, 800, 500, 1500000, 1200000, 1023.5),
        Snap("25.03.2013 [9:05:03]", 1525, 812, 505, 1520000, 1215010, 1031.25)},
       {{1023.5, 800.0 * 100 / 1500, 1000, 800, 500.0 * 100 / 1500},
        {1031.25, 812.0 * 100 / 1525, 1520000.0 / 1525, 1215010.0 / 1525, 505.0 * 100 / 1525}}},
      {"five_snapshots_first_without_battles",
       {Snap("01.03.2013 [1:00:00]", 0, 0, 0, 0, 0, 0), Snap("02.03.2013 [1:00:00]", 1, 1, 1, 700, 600, 1500.25),
        Snap("03.03.2013 [1:00:00]", 2, 1, 1, 900, 1000, 900.5), Snap("04.03.2013 [1:00:00]", 4, 3, 2, 1000, 1800, 950),
        Snap("05.03.2013 [1:00:00]", 8, 4, 8, 4000, 3760, 1010.1)},
       {{0, 0, 0, 0, 0},
        {1500.25, 100, 700, 600, 100},
        {900.5, 50, 450, 500, 50},
        {950, 75, 250, 450, 50},
        {1010.1, 50, 500, 470, 100}}},
      // 32-bit products would overflow here: the shares are 100 %, not garbage.
      {"huge_values",
       {Snap("24.03.2013 [9:05:03]", kMax, kMax, kMax, kMax, kMax, 99999.99),
        Snap("25.03.2013 [9:05:03]", 1, 1, 0, kMax, kMax, 0.01)},
       {{99999.99, 100, 1, 1, 100}, {0.01, 100, static_cast<double>(kMax), kMax, 0}}},
  };
}

TEST(ChartSeriesTest, SeriesValuesAreTheFiguresOfEachSnapshot) {
  SetLocaleOverride(QLocale::c());
  for (const auto& c : SeriesCases()) {
    SCOPED_TRACE(c.name);
    for (size_t f = 0; f < kSnapshotFigures.size(); ++f) {
      const std::vector<double> values = test::SeriesValues(c.records, kSnapshotFigures[f]);
      ASSERT_EQ(values.size(), c.expected.size());
      for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], c.expected[i][f], 1e-9 * std::max(1.0, std::abs(c.expected[i][f])))
            << FigureName(kSnapshotFigures[f]).toStdString() << " of snapshot " << i;
    }
  }
}

// A chart point and the tab text cannot disagree: each figure of a snapshot
// is what a tab prints for it (a start share of the general tab; the battle
// and experience tabs over the period from nothing to the snapshot).
TEST(ChartSeriesTest, FiguresAreWhatTheTabsPrint) {
  SetLocaleOverride(QLocale(QLocale::Russian));
  for (const auto& c : SeriesCases()) {
    SCOPED_TRACE(c.name);
    for (const TStatRecord& r : c.records) {
      if (r.battles == 0) continue;  // the tabs print a bare "0" then
      const TStatRecord later = c.records.back();
      auto text = [&r](SnapshotFigure f) { return FigureText(Figure(r, f), f); };
      const TabView general = GeneralTab(r, later);
      EXPECT_TRUE(general.general[1].value.contains(QStringLiteral("[ ") + text(SnapshotFigure::WinShare) +
                                                    QStringLiteral(" ")))
          << general.general[1].value.toStdString();
      if (later.survived != 0) {  // the row's test value: a bare "0" otherwise
        EXPECT_TRUE(general.general[4].value.contains(QStringLiteral("[ ") + text(SnapshotFigure::SurvivalShare) +
                                                      QStringLiteral(" ")))
            << general.general[4].value.toStdString();
      }
      const TabView battle = BattleTab(TStatRecord{}, r);
      EXPECT_TRUE(battle.general[3].value.endsWith(QStringLiteral("[ ") + text(SnapshotFigure::DamagePerBattle) +
                                                   QString::fromUtf8(" за бой ]")))
          << battle.general[3].value.toStdString();
      EXPECT_EQ(ExperienceTab(TStatRecord{}, r).general[2].value, text(SnapshotFigure::XpPerBattle));
      EXPECT_TRUE(RatingTab(r, later).ratingValues[11].startsWith(GeneralFloat(Figure(r, SnapshotFigure::Er)) +
                                                                  QStringLiteral(" ")));
    }
  }
}

TEST(ChartSeriesTest, FigureTextsUseTheTabForms) {
  SetLocaleOverride(QLocale(QLocale::Russian));
  EXPECT_EQ(FigureText(1023.5, SnapshotFigure::Er), QStringLiteral("1023,50"));
  EXPECT_EQ(FigureText(800.0 * 100 / 1500, SnapshotFigure::WinShare), QStringLiteral("53,33%"));
  EXPECT_EQ(FigureText(1520000.0 / 1525, SnapshotFigure::DamagePerBattle), QStringLiteral("997"));
  EXPECT_EQ(FigureText(1215010.0 / 1525, SnapshotFigure::XpPerBattle), QStringLiteral("796"));  // 796.72
  SetLocaleOverride(QLocale::c());
  EXPECT_EQ(FigureText(100.0 / 3, SnapshotFigure::SurvivalShare), QStringLiteral("33.33%"));
}

TEST(ChartSeriesTest, AxisIsByDateOnlyWhenEveryStampReadsAsADate) {
  struct Case {
    const char* name;
    QLocale locale;
    std::vector<std::string> stamps;
    bool byDate;
  };
  const std::vector<Case> cases = {
      {"russian_stamps", QLocale(QLocale::Russian), {"24.03.2013 [9:05:03]", "25.03.2013 [21:00:00]"}, true},
      {"c_stamps_cut_before_the_bracket", QLocale::c(), {"24 Mar 2013 [09:05:03", "25 Mar 2013 [10:00:00"}, true},
      {"us_stamps_cut_in_the_time",
       QLocale(QLocale::English, QLocale::UnitedStates),
       {"3/24/2013 [9:05:03 P", "3/25/2013 [9:05:03 A"},
       true},
      {"one_stamp_not_a_date", QLocale(QLocale::Russian), {"24.03.2013 [9:05:03]", "Вчера"}, false},
      {"russian_stamps_in_c_locale", QLocale::c(), {"24.03.2013 [9:05:03]"}, false},
      {"no_stamps", QLocale::c(), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLocaleOverride(c.locale);
    std::vector<TStatRecord> records;
    for (const auto& stamp : c.stamps) records.push_back(Snap(stamp, 1, 1, 1, 1, 1, 1));
    const test::SnapshotAxis axis = test::MakeSnapshotAxis(records);
    EXPECT_EQ(axis.byDate, c.byDate);
    ASSERT_EQ(axis.x.size(), records.size());
    ASSERT_EQ(axis.stamps.size(), static_cast<qsizetype>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
      if (!c.byDate) {
        EXPECT_EQ(axis.x[i], static_cast<double>(i));
      } else if (i > 0) {
        EXPECT_GT(axis.x[i], axis.x[i - 1]);
      }
    }
  }
  SetLocaleOverride(QLocale(QLocale::Russian));
  const auto when = StampDateTime("24.03.2013 [9:05:03]");
  ASSERT_TRUE(when);
  EXPECT_EQ(*when, QDateTime(QDate(2013, 3, 24), QTime(9, 5, 3)));
  EXPECT_EQ(*StampDateTime("24.03.2013 [9:0"), QDateTime(QDate(2013, 3, 24), QTime(0, 0)));
}

TEST(ChartSeriesTest, ThinnedLabelsKeepFirstAndLastEvenlySpaced) {
  EXPECT_EQ(ThinnedLabels(0, 5), std::vector<int>{});
  EXPECT_EQ(ThinnedLabels(1, 5), std::vector<int>{0});
  EXPECT_EQ(ThinnedLabels(3, 5), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ThinnedLabels(9, 5), (std::vector<int>{0, 2, 4, 6, 8}));
  EXPECT_EQ(ThinnedLabels(10000, 5), (std::vector<int>{0, 2500, 5000, 7499, 9999}));
  EXPECT_EQ(ThinnedLabels(7, 1), std::vector<int>{6});
}

TEST(ChartSeriesTest, DrawnPointsKeepEveryRunsExtremes) {
  std::vector<double> values;
  for (int i = 0; i < 10000; ++i)
    values.push_back(std::sin(i * 0.37) * 100 + (i % 97 == 0 ? 500 : 0) - (i == 7777) * 900);
  const int buckets = 100;
  const std::vector<int> drawn = DrawnPoints(values, buckets);
  ASSERT_FALSE(drawn.empty());
  EXPECT_LE(drawn.size(), 4u * buckets);
  EXPECT_EQ(drawn.front(), 0);
  EXPECT_EQ(drawn.back(), 9999);
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
  EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end());
  // Each run of 100 values: its lowest and highest value are drawn.
  for (int b = 0; b < buckets; ++b) {
    const auto first = values.begin() + b * 100;
    const auto [low, high] = std::minmax_element(first, first + 100);
    for (const auto it : {low, high}) {
      const int index = static_cast<int>(it - values.begin());
      EXPECT_TRUE(std::binary_search(drawn.begin(), drawn.end(), index)) << "run " << b << ", index " << index;
    }
  }
  // Few values: every one is drawn.
  const std::vector<double> few(400, 1.0);
  EXPECT_EQ(DrawnPoints(few, buckets).size(), 400u);
  EXPECT_TRUE(DrawnPoints({}, buckets).empty());
}

TEST(ChartSeriesTest, ClanRatingOverTimeTakesEachMembersLatestErUpToEachDate) {
  SetLocaleOverride(QLocale(QLocale::Russian));
  auto er = [](const char* stamp, double value) { return Snap(stamp, 1, 1, 1, 1, 1, value); };
  const std::vector<std::vector<TStatRecord>> members = {
      {er("01.03.2013 [9:00:00]", 1000), er("03.03.2013 [9:00:00]", 1100), er("03.03.2013 [23:00:00]", 1200)},
      {er("02.03.2013 [9:00:00]", 500), er("не дата", 9999), er("05.03.2013 [9:00:00]", 700)},
      {},                                // a member without snapshots counts nowhere
      {er("03.03.2013 [12:00:00]", 0)},  // battles 0: er 0, still a member with a snapshot
  };
  const std::vector<ClanRatingPoint> expected = {
      {QDate(2013, 3, 1), 1000, 1},
      {QDate(2013, 3, 2), 750, 2},
      {QDate(2013, 3, 3), (1200.0 + 500 + 0) / 3, 3},
      {QDate(2013, 3, 5), (1200.0 + 700 + 0) / 3, 3},
  };
  EXPECT_EQ(test::ClanRatingOverTime(members), expected);
  EXPECT_TRUE(test::ClanRatingOverTime({}).empty());
  EXPECT_TRUE(test::ClanRatingOverTime({{}, {}}).empty());
}

TEST(ChartSeriesTest, ClanRatingUsesTheLatestInFileOrderNotTheLatestDate) {
  SetLocaleOverride(QLocale(QLocale::Russian));
  // A clock set back: the newer snapshot in the file carries the earlier date.
  const std::vector<std::vector<TStatRecord>> members = {
      {Snap("05.03.2013 [9:00:00]", 1, 1, 1, 1, 1, 800), Snap("04.03.2013 [9:00:00]", 1, 1, 1, 1, 1, 900)}};
  const std::vector<ClanRatingPoint> expected = {{QDate(2013, 3, 4), 900, 1}, {QDate(2013, 3, 5), 900, 1}};
  EXPECT_EQ(test::ClanRatingOverTime(members), expected);
}

// A made-up history: one snapshot an hour from 2013-01-01, values that repeat
// (so a column's lowest and highest come with ties), and where asked a stamp
// that reads as no date or a clock set back by a day.
std::vector<TStatRecord> History(int count, int undatedAt = -1, int setBackAt = -1) {
  std::vector<TStatRecord> records;
  records.reserve(static_cast<size_t>(count));
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 97; };
  for (int i = 0; i < count; ++i) {
    const QDate day = QDate(2013, 1, 1).addDays(i / 24 - (setBackAt >= 0 && i >= setBackAt ? 1 : 0));
    std::string stamp =
        day.toString(QStringLiteral("dd.MM.yyyy")).toStdString() + " [" + std::to_string(i % 24) + ":05:03]";
    if (i == undatedAt) stamp = "не дата";
    const auto battles = static_cast<std::int32_t>(1000 + i * 3);
    records.push_back(Snap(stamp, battles, static_cast<std::int32_t>(battles / 2 + next()),
                           static_cast<std::int32_t>(battles / 3 + next()), 900 * battles + static_cast<int>(next()),
                           700 * battles, 1000.0 + next() * 0.5));
  }
  return records;
}

// Fed one value at a time with the length known first, the builder draws the
// very points of DrawnPoints, with the series' lowest and highest value.
TEST(ChartSeriesTest, DrawnPointsBuilderDrawsWhatDrawnPointsDraws) {
  struct Case {
    int count;
    int buckets;
  };
  for (const Case& c : {Case{0, 680}, Case{1, 680}, Case{2720, 680}, Case{2721, 680}, Case{10000, 680}, Case{12345, 7},
                        Case{100, 3}, Case{13, 0}, Case{50000, 680}}) {
    SCOPED_TRACE(std::to_string(c.count) + " values on " + std::to_string(c.buckets));
    std::vector<double> values;
    for (int i = 0; i < c.count; ++i) values.push_back(static_cast<double>((i * 7919) % 31) - (i % 5 == 0 ? 0.5 : 0));
    DrawnPointsBuilder builder(static_cast<std::uint64_t>(c.count), c.buckets);
    for (const double v : values) builder.Add(v);
    const DrawnSeries drawn = builder.Finish();
    const std::vector<int> expected = DrawnPoints(values, c.buckets);
    EXPECT_EQ(drawn.indices, expected);
    ASSERT_EQ(drawn.values.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(drawn.values[k], values[static_cast<size_t>(expected[k])]);
    if (!values.empty()) {
      EXPECT_EQ(drawn.low, *std::min_element(values.begin(), values.end()));
      EXPECT_EQ(drawn.high, *std::max_element(values.begin(), values.end()));
    }
  }
}

class ChartFileTest : public test::WorkDirTest {};

// One pass over the file, a chunk at a time, gives the axis MakeSnapshotAxis
// gives from every record, and of each figure the points DrawnPoints draws
// from all its values: across chunk borders (a chunk holds 7,710 records),
// with a stamp that is no date, a clock set back, and a trailing piece.
TEST_F(ChartFileTest, OnePassOverTheFileGivesTheAxisAndEveryFiguresDrawnPoints) {
  struct Case {
    const char* name;
    std::vector<TStatRecord> records;
    std::string trailing;
  };
  SetLocaleOverride(QLocale(QLocale::Russian));
  const Case cases[] = {
      {"empty", {}, ""},
      {"three", History(3), ""},
      {"twenty_thousand", History(20000), ""},
      {"undated_after_the_first_chunk", History(9000, 8000), ""},
      {"clock_set_back", History(5000, -1, 3000), ""},
      {"trailing_piece", History(3000), std::string(70, '\x01')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteSnapshots("5", c.records);
    if (!c.trailing.empty()) AppendToFile(SnapshotFile("5"), c.trailing);
    const std::vector<TStatRecord> records = ReadSnapshots("5");
    const test::SnapshotAxis axis = test::MakeSnapshotAxis(records);
    // Read on one thread and on several, each on its run of whole columns.
    for (const int parts : {1, 3, 4, 680}) {
      SCOPED_TRACE(parts);
      const SnapshotSeries series = ReadSnapshotSeries("5", kBuckets, parts);
      EXPECT_EQ(series.byDate, axis.byDate);
      EXPECT_EQ(series.x, axis.x);
      EXPECT_EQ(series.firstStamp, records.empty() ? "" : records.front().stamp);
      for (size_t f = 0; f < kSnapshotFigures.size(); ++f) {
        const std::vector<double> values = test::SeriesValues(records, kSnapshotFigures[f]);
        const std::vector<int> drawn = DrawnPoints(values, kBuckets);
        EXPECT_EQ(series.figures[f].indices, drawn) << f;
        for (size_t k = 0; k < drawn.size(); ++k)
          ASSERT_EQ(series.figures[f].values[k], values[static_cast<size_t>(drawn[k])]) << f;
        if (!values.empty()) {
          EXPECT_EQ(series.figures[f].low, *std::min_element(values.begin(), values.end()));
          EXPECT_EQ(series.figures[f].high, *std::max_element(values.begin(), values.end()));
        }
      }
    }
  }
}

// The band's stamps are found in the file: the last of equal stamps, on a
// date axis by their x, else by reading the stamps through.
TEST_F(ChartFileTest, TheLastSnapshotWithAStampIsFoundInTheFile) {
  SetLocaleOverride(QLocale(QLocale::Russian));
  auto at = [](const char* stamp) { return Snap(stamp, 1, 1, 1, 1, 1, 1); };
  struct Case {
    const char* name;
    std::vector<TStatRecord> records;
    std::vector<std::pair<const char*, long long>> lookups;
  };
  const Case cases[] = {
      {"by_date",
       {at("24.03.2013 [9:05:03]"), at("24.03.2013 [09:05:03]"), at("25.03.2013 [9:05:03]"), at("24.03.2013 [9:05:03]"),
        at("23.03.2013 [1:00:00]")},
       {{"24.03.2013 [9:05:03]", 3},
        {"24.03.2013 [09:05:03]", 1},
        {"23.03.2013 [1:00:00]", 4},
        {"26.03.2013 [9:05:03]", -1},
        {"не дата", -1},
        {"", -1}}},
      {"by_index",
       {at("a"), at("24.03.2013 [9:05:03]"), at("a"), at("")},
       {{"a", 2}, {"24.03.2013 [9:05:03]", 1}, {"", 3}, {"b", -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteSnapshots("6", c.records);
    const SnapshotSeries series = ReadSnapshotSeries("6", kBuckets);
    EXPECT_EQ(series.byDate, std::string(c.name) == "by_date");
    for (const auto& [stamp, expected] : c.lookups) {
      EXPECT_EQ(LastSnapshotWithStamp("6", series.x, series.byDate, stamp), expected) << stamp;
      if (expected >= 0) {
        EXPECT_EQ(SnapshotStamp("6", static_cast<std::uint64_t>(expected)), stamp);
      }
    }
    EXPECT_EQ(SnapshotStamp("6", c.records.size()), "");
  }
}

// Read member by member from the files, stamp and er only, the clan rating is
// the one computed from every member's records at once.
TEST_F(ChartFileTest, ClanRatingFromTheFilesIsTheRatingFromTheRecords) {
  SetLocaleOverride(QLocale(QLocale::Russian));
  auto er = [](const char* stamp, double value) { return Snap(stamp, 1, 1, 1, 1, 1, value); };
  test::WriteSnapshots("1", History(3000));
  test::WriteSnapshots("2", History(2000, 1500, 700));
  test::WriteSnapshots("3", {er("05.03.2013 [9:00:00]", 800), er("04.03.2013 [9:00:00]", 900),
                             er("04.03.2013 [8:00:00]", 950), er("не дата", 5)});
  test::WriteSnapshots("4", {});
  // "5" has no file: a member not yet refreshed.
  const std::vector<AccountId> ids = {"1", "2", "3", "4", "5"};
  const std::vector<ClanRatingPoint> fromFiles = ClanRatingFromFiles(ids);
  const std::vector<ClanRatingPoint> fromRecords =
      test::ClanRatingOverTime({ReadSnapshots("1"), ReadSnapshots("2"), ReadSnapshots("3"), ReadSnapshots("4")});
  ASSERT_FALSE(fromRecords.empty());
  EXPECT_EQ(fromFiles, fromRecords);
  EXPECT_TRUE(ClanRatingFromFiles({"4", "5"}).empty());
}

TEST(ChartSeriesTest, DateTicksFallOnDistinctMidnightsOrSpreadOverAFewDays) {
  constexpr double kDay = 86400000.0;
  struct Case {
    const char* name;
    double from;
    double to;
    int maxTicks;
    std::vector<double> expected;
  };
  const double start = 15000 * kDay;  // a midnight
  const Case cases[] = {
      {"five_days_from_midnight",
       start,
       start + 5 * kDay,
       6,
       {start, start + kDay, start + 2 * kDay, start + 3 * kDay, start + 4 * kDay, start + 5 * kDay}},
      {"ten_days_from_noon",
       start + kDay / 2,
       start + 10.5 * kDay,
       6,
       {start + kDay, start + 3 * kDay, start + 5 * kDay, start + 7 * kDay, start + 9 * kDay}},
      {"a_year",
       start,
       start + 365 * kDay,
       6,
       {start, start + 73 * kDay, start + 146 * kDay, start + 219 * kDay, start + 292 * kDay, start + 365 * kDay}},
      {"a_day",
       start,
       start + kDay,
       5,
       {start, start + kDay / 4, start + kDay / 2, start + 3 * kDay / 4, start + kDay}},
      {"one_moment", start, start, 6, {start}},
      {"backwards", start + kDay, start, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> ticks = DateTicks(c.from, c.to, c.maxTicks);
    EXPECT_EQ(ticks, c.expected);
    EXPECT_LE(static_cast<int>(ticks.size()), c.maxTicks);
  }
}

}  // namespace
}  // namespace brontal
