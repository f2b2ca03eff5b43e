// CSV export of a fixture snapshot file, byte for byte, in the C and the
// Russian locale (tests/presentation/csv_readback.py reads the same expected
// files back with Python's csv module).
//
// chart_snapshots.pst holds four records: two ordinary ones, one of zeros
// whose stamp holds a comma (quoted where ',' separates), and one of 32-bit
// maxima with a Cyrillic stamp (UTF-8 in the file).
#include "presentation/snapshot_csv.h"

#include <gtest/gtest.h>

#include "platform/locale_text.h"
#include "store/paths.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

class SnapshotCsvTest : public test::WorkDirTest {
 protected:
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
    SetLocale(c.locale);
    EXPECT_EQ(SnapshotsCsv(ReadSnapshots("7")), test::ReadBytes(test::FixturePath(c.expected)));
  }
}

TEST_F(SnapshotCsvTest, NoSnapshotsGiveTheHeaderAlone) {
  SetLocale(QLocale(QLocale::Russian));
  const std::string csv = SnapshotsCsv({});
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFstamp;battles;", 0), 0u);
  EXPECT_EQ(csv.find("\r\n"), csv.size() - 2);
}

TEST_F(SnapshotCsvTest, ClanRatingRows) {
  SetLocale(QLocale(QLocale::Russian));
  EXPECT_EQ(ClanRatingCsv({{QDate(2013, 3, 1), 1000, 1}, {QDate(2013, 3, 2), 1234.565, 2}}),
            "\xEF\xBB\xBF"
            "date;er;members\r\n01.03.2013;1000,00;1\r\n02.03.2013;1234,57;2\r\n");
  SetLocale(QLocale::c());
  EXPECT_EQ(ClanRatingCsv({{QDate(2013, 3, 1), 1000.5, 1}}),
            "\xEF\xBB\xBF"
            "date,er,members\r\n1 Mar 2013,1000.50,1\r\n");
}

}  // namespace
}  // namespace brontal
