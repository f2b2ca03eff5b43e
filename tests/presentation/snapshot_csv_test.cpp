// CSV export of a fixture snapshot file, byte for byte, in the C and the
// Russian locale (tests/presentation/csv_readback.py reads the same expected
// files back with Python's csv module).
//
// chart_snapshots.pst holds four records: two ordinary ones, one of zeros
// whose stamp holds a comma (quoted where ',' separates), and one of 32-bit
// maxima with a Cyrillic stamp (UTF-8 in the file).
#include "presentation/snapshot_csv.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/locale_text.h"
#include "store/paths.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

class SnapshotCsvTest : public test::WorkDirTest {
 protected:
  static std::string StreamedCsv(const char* id, int* pieces = nullptr) {
    std::string text;
    if (pieces) *pieces = 0;
    WriteSnapshotsCsv(AccountId::Require(id), [&](std::string_view piece) {
      text += piece;
      if (pieces) ++*pieces;
    });
    return text;
  }
  int pieces_ = 0;
  void SetUp() override {
    WorkDirTest::SetUp();
    test::WriteBytes(SnapshotFile("7"), test::ReadBytes(test::FixturePath("chart_snapshots.pst")));
  }
};

TEST_F(SnapshotCsvTest, FixtureIsByteIdenticalToTheExpectedFileInEachLocale) {
  struct Case {
    const char* name;
    QLocale locale;
    const char* expected;
  };
  for (const auto& c : {Case{"c", QLocale::c(), "chart_snapshots_c.csv"},
                        Case{"russian", QLocale(QLocale::Russian), "chart_snapshots_ru.csv"}}) {
    SCOPED_TRACE(c.name);
    SetLocaleOverride(c.locale);
    EXPECT_EQ(SnapshotsCsv(ReadSnapshots("7")), test::ReadBytes(test::FixturePath(c.expected)));
    EXPECT_EQ(StreamedCsv("7"), test::ReadBytes(test::FixturePath(c.expected)));
  }
}

// Streamed from the file's bytes in pieces, the export is the text the
// decoded records give, byte for byte: over many pieces, with every kind of
// stamp (Cyrillic, holding the separator or a quote, empty, cut at 21
// characters), counters at their extremes and shares at ties.
TEST_F(SnapshotCsvTest, StreamedFromTheFileItIsTheTextOfTheRecords) {
  std::vector<TStatRecord> records;
  const char* stamps[] = {"24.03.2013 [9:05:03]",     "\xc4\xe0\xf2\xe0 [1:00:00]", "a,b;c", "say \"x\"", "",
                          "0123456789012345678901234"};
  std::uint32_t seed = 7;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 30000; ++i) {
    TStatRecord r;
    r.stamp = stamps[i % 6];
    r.battles = i % 11 == 0 ? 0 : static_cast<std::int32_t>(next() % 100000);
    r.wins = r.battles / 2 + (i % 3);
    r.losses = r.battles - r.wins - (i % 2);
    r.survived = static_cast<std::int32_t>(next() % 50000);
    r.destroyed = i % 13 == 0 ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(next());
    r.hit_percent = static_cast<std::uint8_t>(next());
    r.damage = std::numeric_limits<std::int32_t>::max();
    r.rating_xp = -static_cast<std::int32_t>(next() % 1000);
    r.er = i % 7 == 0 ? 1031.125 : static_cast<double>(next() % 4000000) / 1000.0;
    records.push_back(r);
  }
  test::WriteSnapshots("8", records);
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Russian)}) {
    SCOPED_TRACE(locale.name().toStdString());
    SetLocaleOverride(locale);
    const std::string streamed = StreamedCsv("8", &pieces_);
    EXPECT_GT(pieces_, 2);
    EXPECT_EQ(streamed, SnapshotsCsv(ReadSnapshots("8")));
  }
  EXPECT_THROW(StreamedCsv("9"), FileAccessError);  // no file
}

TEST_F(SnapshotCsvTest, NoSnapshotsGiveTheHeaderAlone) {
  SetLocaleOverride(QLocale(QLocale::Russian));
  const std::string csv = SnapshotsCsv({});
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFstamp;battles;", 0), 0u);
  EXPECT_EQ(csv.find("\r\n"), csv.size() - 2);
}

TEST_F(SnapshotCsvTest, ClanRatingRows) {
  SetLocaleOverride(QLocale(QLocale::Russian));
  EXPECT_EQ(ClanRatingCsv({{QDate(2013, 3, 1), 1000, 1}, {QDate(2013, 3, 2), 1234.565, 2}}),
            "\xEF\xBB\xBF"
            "date;er;members\r\n01.03.2013;1000,00;1\r\n02.03.2013;1234,57;2\r\n");
  SetLocaleOverride(QLocale::c());
  EXPECT_EQ(ClanRatingCsv({{QDate(2013, 3, 1), 1000.5, 1}}),
            "\xEF\xBB\xBF"
            "date,er,members\r\n1 Mar 2013,1000.50,1\r\n");
}

}  // namespace
}  // namespace brontal
