// Period selection: the date lists' defaults, loading the period, and the
// period rule, on a small panel of bare controls.
#include "windows/period.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "presentation/snapshot_list_model.h"
#include "store/paths.h"
#include "store/stat_record.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"
#include "windows/stat_panel.h"

namespace brontal {
namespace {

using test::WriteSnapshots;

TStatRecord Snapshot(int battles, std::string stamp) {
  TStatRecord r;
  r.battles = battles;
  r.wins = battles / 2;
  r.stamp = std::move(stamp);
  return r;
}

std::string Stamp(int i) { return "0" + std::to_string(i) + ".03.2013 [9:05:0" + std::to_string(i) + "]"; }

std::vector<TStatRecord> Series(int n) {
  std::vector<TStatRecord> records;
  for (int i = 0; i < n; ++i) records.push_back(Snapshot(1000 + 10 * i, Stamp(i + 1)));
  return records;
}

class PeriodTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    SetLocaleOverride(QLocale::c());
    PeriodStart = TStatRecord{};
    PeriodEnd = TStatRecord{};
    window = std::make_unique<QWidget>();
    StatControls controls;
    controls.startList = new QComboBox(window.get());
    controls.endList = new QComboBox(window.get());
    auto label = [this] { return new QLabel(window.get()); };
    for (auto* set : {&controls.captions, &controls.values})
      for (QLabel*& l : *set) l = label();
    for (auto* set : {&controls.ratingCaptions, &controls.ratingValues})
      for (QLabel*& l : *set) l = label();
    for (QLabel*& l : controls.highlights) l = label();
    panel = std::make_unique<StatPanel>(controls);
  }
  void TearDown() override {
    panel.reset();
    window.reset();
    WorkDirTest::TearDown();
  }
  QComboBox* List(const char* name) {
    return std::string_view(name) == "cbb1" ? panel->controls().startList : panel->controls().endList;
  }
  QString Value(std::size_t row) { return panel->controls().values[row]->text(); }

  std::unique_ptr<QWidget> window;
  std::unique_ptr<StatPanel> panel;
};

struct DefaultCase {
  int snapshots;
  int startIndex;
  int endIndex;
};

class DefaultSelectionTest : public PeriodTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultSelectionTest, FillDateListsPicksNextToLastAndNewest) {
  const auto& c = GetParam();
  WriteSnapshots("100", Series(c.snapshots));
  panel->FillDateLists("100");
  for (const char* name : {"cbb1", "cbb2"}) {
    ASSERT_EQ(List(name)->count(), c.snapshots) << name;
    for (int i = 0; i < c.snapshots; ++i) EXPECT_EQ(List(name)->itemText(i).toStdString(), Stamp(i + 1));
  }
  EXPECT_EQ(List("cbb1")->currentIndex(), c.startIndex);
  EXPECT_EQ(List("cbb2")->currentIndex(), c.endIndex);
  panel->LoadPeriod("100");
  if (c.snapshots == 0) {
    EXPECT_EQ(PeriodStart, TStatRecord{});
    EXPECT_EQ(PeriodEnd, TStatRecord{});
  } else {
    EXPECT_EQ(PeriodStart.battles, 1000 + 10 * c.startIndex);
    EXPECT_EQ(PeriodEnd.battles, 1000 + 10 * c.endIndex);
  }
}

INSTANTIATE_TEST_SUITE_P(Snapshots, DefaultSelectionTest,
                         ::testing::Values(DefaultCase{0, -1, -1}, DefaultCase{1, 0, 0}, DefaultCase{2, 0, 1},
                                           DefaultCase{5, 3, 4}),
                         [](const auto& test) { return std::to_string(test.param.snapshots) + "snapshots"; });

TEST_F(PeriodTest, RefillReplacesTheEntries) {
  WriteSnapshots("100", Series(5));
  panel->FillDateLists("100");
  WriteSnapshots("100", Series(2));
  panel->FillDateLists("100");
  EXPECT_EQ(List("cbb1")->count(), 2);
  EXPECT_EQ(List("cbb2")->count(), 2);
}

TEST_F(PeriodTest, MissingFileFailsAndLeavesListsAndPeriod) {
  WriteSnapshots("100", Series(3));
  panel->FillDateLists("100");
  panel->LoadPeriod("100");
  const TStatRecord start = PeriodStart;
  EXPECT_THROW(panel->FillDateLists("200"), FileAccessError);
  EXPECT_EQ(List("cbb1")->count(), 3);
  EXPECT_THROW(panel->LoadPeriod("200"), FileAccessError);
  EXPECT_EQ(PeriodStart, start);
}

// Snapshots with one stamp (a clock set back, the hour a summer time ends):
// each row is its own snapshot, chosen and shown on the tab by its row.
TEST_F(PeriodTest, SnapshotsWithOneStampAreEachChosenByTheirRow) {
  WriteSnapshots("100",
                 {Snapshot(1000, "same"), Snapshot(2000, "same"), Snapshot(3000, "same"), Snapshot(4000, "later")});
  panel->FillDateLists("100");
  struct Case {
    int start, end;
  };
  for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 2}, Case{0, 2}, Case{2, 2}, Case{1, 3}}) {
    SCOPED_TRACE(testing::Message() << "rows " << c.start << ", " << c.end);
    List("cbb1")->setCurrentIndex(c.start);
    List("cbb2")->setCurrentIndex(c.end);
    panel->EndDateChosen("100");
    const int startBattles = 1000 * (c.start + 1);
    const int endBattles = 1000 * (c.end + 1);
    EXPECT_EQ(PeriodStart.battles, startBattles);
    EXPECT_EQ(PeriodEnd.battles, endBattles);
    EXPECT_EQ(Value(0).toStdString(), std::to_string(startBattles) + " +" + std::to_string(endBattles - startBattles));
    EXPECT_EQ(List("cbb1")->currentText().toStdString(), c.start < 3 ? "same" : "later");
    EXPECT_EQ(List("cbb2")->currentText().toStdString(), c.end < 3 ? "same" : "later");
  }
}

TEST_F(PeriodTest, AnotherAccountsListsKeepThePreviousPeriodUntilLoaded) {
  WriteSnapshots("100", Series(2));
  WriteSnapshots("200", {Snapshot(7, "x"), Snapshot(9, "y")});
  panel->FillDateLists("100");
  panel->LoadPeriod("100");
  panel->FillDateLists("200");
  EXPECT_EQ(PeriodEnd.battles, 1010);
  panel->LoadPeriod("200");
  EXPECT_EQ(PeriodEnd.battles, 9);
}

TEST_F(PeriodTest, NoSelectionKeepsTheRecord) {
  WriteSnapshots("100", Series(2));
  panel->FillDateLists("100");
  panel->LoadPeriod("100");
  WriteSnapshots("300", {});
  panel->FillDateLists("300");
  panel->LoadPeriod("300");
  EXPECT_EQ(PeriodStart.battles, 1000);
  EXPECT_EQ(PeriodEnd.battles, 1010);
}

// The period rule: the user's choice in one list, and where both lists end up.
struct RuleCase {
  const char* what;
  bool startChosen;  // the user chose in cbb1 (else in cbb2)
  int startBefore, endBefore, chosen;
  int startAfter, endAfter;
};

class PeriodRuleTest : public PeriodTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(PeriodRuleTest, StartNeverPassesEnd) {
  const auto& c = GetParam();
  WriteSnapshots("100", Series(5));
  panel->FillDateLists("100");
  List("cbb1")->setCurrentIndex(c.startBefore);
  List("cbb2")->setCurrentIndex(c.endBefore);
  if (c.startChosen) {
    List("cbb1")->setCurrentIndex(c.chosen);
    panel->StartDateChosen("100");
  } else {
    List("cbb2")->setCurrentIndex(c.chosen);
    panel->EndDateChosen("100");
  }
  EXPECT_EQ(List("cbb1")->currentIndex(), c.startAfter) << c.what;
  EXPECT_EQ(List("cbb2")->currentIndex(), c.endAfter) << c.what;
  EXPECT_EQ(PeriodStart.battles, 1000 + 10 * c.startAfter) << c.what;
  EXPECT_EQ(PeriodEnd.battles, 1000 + 10 * c.endAfter) << c.what;
  // The active tab (general) was redrawn for the new period.
  EXPECT_EQ(Value(0).toStdString(),
            std::to_string(1000 + 10 * c.startAfter) + " +" + std::to_string(10 * (c.endAfter - c.startAfter)))
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, PeriodRuleTest,
                         ::testing::Values(RuleCase{"start before end stays", true, 3, 4, 1, 1, 4},
                                           RuleCase{"start after end moves the end", true, 1, 2, 4, 4, 4},
                                           RuleCase{"start on the end", true, 1, 2, 2, 2, 2},
                                           RuleCase{"end after start stays", false, 1, 2, 4, 1, 4},
                                           RuleCase{"end before start moves the start", false, 3, 4, 0, 0, 0},
                                           RuleCase{"end on the start", false, 3, 4, 3, 3, 3}),
                         [](const auto& test) { return "case" + std::to_string(test.index); });

TEST_F(PeriodTest, APeriodChangeWhileTheRatingTabIsActiveRedrawsIt) {
  auto records = Series(3);
  records[0].er = 1023.5;
  records[2].er = 1031.25;
  WriteSnapshots("100", records);
  panel->FillDateLists("100");
  panel->ShowTab(Tab::Rating);
  List("cbb1")->setCurrentIndex(0);
  panel->StartDateChosen("100");
  EXPECT_EQ(panel->ActiveTab(), Tab::Rating);
  EXPECT_EQ(panel->controls().ratingValues[11]->text().toStdString(), "1023.5 +7.75");
  EXPECT_FALSE(panel->controls().highlights[3]->isHidden());
}

// The date lists show what a list filled with every decoded stamp showed:
// the same texts, in file order, odd stamps included.
TEST_F(PeriodTest, LazyDateListsShowTheTextsOfEveryDecodedStamp) {
  std::vector<TStatRecord> records = Series(3);
  records.push_back(Snapshot(1, "\xC1\xF0\xEE\xED\xF2\xE0\xEB [\xB9\x98\x80\xFF]"));  // Cyrillic and odd bytes
  records.push_back(Snapshot(2, ""));
  records.push_back(Snapshot(3, std::string("a\0b", 3)));
  records.push_back(Snapshot(4, "24.03.2013 [21:05:03]"));  // 21 characters, the field full
  std::string bytes;
  for (const auto& r : records) {
    const auto encoded = EncodeStatRecord(r);
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  bytes[6 * kStatRecordSize + 52] = '\xFF';  // a corrupt length byte: 21 characters are read
  bytes += std::string(100, 'z');            // a trailing piece is no entry
  test::WriteBytes(SnapshotFile("100"), bytes);

  panel->FillDateLists("100");
  const std::vector<TStatRecord> decoded = ReadSnapshots("100");
  ASSERT_EQ(decoded.size(), records.size());
  for (const char* name : {"cbb1", "cbb2"}) {
    ASSERT_EQ(List(name)->count(), static_cast<int>(decoded.size())) << name;
    for (size_t i = 0; i < decoded.size(); ++i) {
      const int row = static_cast<int>(i);
      EXPECT_EQ(List(name)->itemText(row), FromCp1251(decoded[i].stamp)) << name << " " << i;
      List(name)->setCurrentIndex(row);
      EXPECT_EQ(List(name)->currentText(), FromCp1251(decoded[i].stamp)) << name << " " << i;
    }
  }
  // Both lists keep their own selection over the one shared model.
  List("cbb1")->setCurrentIndex(3);
  List("cbb2")->setCurrentIndex(6);
  panel->LoadPeriod("100");
  EXPECT_EQ(PeriodStart, decoded[3]);
  EXPECT_EQ(PeriodEnd, decoded[6]);
  EXPECT_EQ(List("cbb1")->model(), List("cbb2")->model());
}

// The lists keep a copy of the file; a period loaded after the file changed
// comes from the file as it is now, as a reading of the file at each load gives.
TEST_F(PeriodTest, PeriodIsLoadedFromTheFileAsItIsNowAfterAStore) {
  WriteSnapshots("100", Series(3));
  panel->FillDateLists("100");
  TStatRecord replacement = Snapshot(5000, Stamp(3));  // replaces the newest in place: the size stays
  StoreSnapshot("100", replacement);
  panel->LoadPeriod("100");
  EXPECT_EQ(PeriodEnd.battles, 5000);
  EXPECT_EQ(PeriodStart.battles, 1010);
}

TEST_F(PeriodTest, PeriodIsLoadedFromTheFileAsItIsNowAfterAnOutsideChange) {
  WriteSnapshots("100", Series(3));
  panel->FillDateLists("100");
  auto records = Series(3);
  records[1].battles = 7777;
  records.push_back(Snapshot(8888, Stamp(1)));  // a later record with the start's stamp
  WriteSnapshots("100", records);
  List("cbb1")->setCurrentIndex(0);
  List("cbb2")->setCurrentIndex(1);
  panel->LoadPeriod("100");
  EXPECT_EQ(PeriodStart.battles, 8888);
  EXPECT_EQ(PeriodEnd.battles, 7777);
  std::filesystem::remove(SnapshotFile("100"));
  EXPECT_THROW(panel->LoadPeriod("100"), FileAccessError);
}

// A refill after a refresh keeps the lists' model when the file only grew by
// the new snapshot (or had its newest replaced): the new rows are taken in,
// reading the new record's stamp alone. Another account, or the file put in
// place anew, gets a new model and the old one goes. Both lists always share
// one model, the window's only one.
TEST_F(PeriodTest, RefillsShareOneModelTakingTheNewRecordOrDropTheOldOne) {
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* refilled;  // the account filled again
    bool sameModel;
    int rows;
  };
  const Case cases[] = {
      {"a_new_snapshot", [] { StoreSnapshot("100", Snapshot(2000, Stamp(40))); }, "100", true, 6},
      {"the_newest_replaced", [] { StoreSnapshot("100", Snapshot(2000, Stamp(5))); }, "100", true, 5},
      {"nothing_new", [] {}, "100", true, 5},
      {"the_file_put_anew",
       [] {
         std::filesystem::remove(WorkPath(SnapshotFile("100")));
         WriteSnapshots("100", Series(3));
       },
       "100", false, 3},
      {"another_account", [] { WriteSnapshots("200", Series(2)); }, "200", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSnapshots("100", Series(5));
    panel->FillDateLists("100");
    QPointer<QAbstractItemModel> first = List("cbb1")->model();
    c.change();
    panel->FillDateLists(AccountId::Require(c.refilled));
    EXPECT_EQ(List("cbb1")->model() == first.data(), c.sameModel);
    EXPECT_EQ(first.isNull(), !c.sameModel);
    EXPECT_EQ(List("cbb1")->model(), List("cbb2")->model());
    EXPECT_EQ(window->findChildren<QAbstractItemModel*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    ASSERT_EQ(List("cbb1")->count(), c.rows);
    EXPECT_EQ(List("cbb2")->currentIndex(), c.rows - 1);
    EXPECT_EQ(List("cbb1")->currentIndex(), c.rows - 2);
    // The lists read what the file holds now.
    const std::vector<TStatRecord> records = ReadSnapshots(AccountId::Require(c.refilled));
    for (int i = 0; i < c.rows; ++i)
      EXPECT_EQ(ToCp1251(List("cbb1")->itemText(i)), records[static_cast<size_t>(i)].stamp) << i;
    // Start afresh for the next case: another account's lists.
    WriteSnapshots("300", Series(1));
    panel->FillDateLists("300");
  }
}

// The lists cost what they show: filling them reads no record, the shown
// entries a block of stamps each, a refill after a new snapshot the newest
// block again; a file cut short by another program reads as empty rows.
TEST_F(PeriodTest, TheListsReadOnlyTheStampsTheyShow) {
  std::vector<TStatRecord> records;
  for (int i = 0; i < 20000; ++i) records.push_back(Snapshot(1000 + i, "s" + std::to_string(i)));
  WriteSnapshots("100", records);
  panel->FillDateLists("100");
  const auto* model = qobject_cast<const SnapshotListModel*>(List("cbb1")->model());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(List("cbb1")->currentText(), QStringLiteral("s19998"));
  EXPECT_EQ(List("cbb2")->currentText(), QStringLiteral("s19999"));
  const std::uint64_t block = 64 * kStatRecordSize;
  // The two current entries' block (and the first one, which a list shows while it gets its model).
  EXPECT_LE(model->bytesRead(), 2 * block);
  EXPECT_EQ(ToCp1251(List("cbb1")->itemText(7000)), "s7000");
  EXPECT_LE(model->bytesRead(), 3 * block);
  const std::uint64_t before = model->bytesRead();
  StoreSnapshot("100", Snapshot(5000, "s20000"));
  panel->FillDateLists("100");
  EXPECT_EQ(qobject_cast<const SnapshotListModel*>(List("cbb1")->model()), model);
  EXPECT_EQ(List("cbb2")->currentText(), QStringLiteral("s20000"));
  EXPECT_LE(model->bytesRead() - before, 2 * block);
  // The period's records are found from the newest back.
  EXPECT_EQ(model->lastWithStamp("s20000")->battles, 5000);
  EXPECT_EQ(model->lastWithStamp("s3")->battles, 1003);
  EXPECT_FALSE(model->lastWithStamp("none").has_value());
  // Cut to 100 records behind the lists' back.
  std::filesystem::resize_file(WorkPath(SnapshotFile("100")), 100 * kStatRecordSize);
  EXPECT_EQ(model->stamp(15000), "");
  EXPECT_EQ(model->stamp(99), "s99");
  EXPECT_FALSE(model->lastWithStamp("s15000").has_value());
  EXPECT_EQ(model->lastWithStamp("s50")->battles, 1050);
  EXPECT_FALSE(model->current());
}

}  // namespace
}  // namespace brontal
