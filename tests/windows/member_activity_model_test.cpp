// The clan activity window's table over figures from histories made in the
// test: sorting by the figures, the quiet members' colour and filter.
#include "windows/member_activity_model.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <vector>

#include "platform/locale_text.h"
#include "tests/support/activity_history.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

using namespace Qt::StringLiterals;
using test::MemoryHistory;
using test::Snap;

// A fixed present keeps the ages of the snapshots, and with them the weekly figures, independent
// of the day the test runs.
const QDateTime kNow(QDate(2027, 3, 15), QTime(12, 0, 0));

// Days are turned into seconds and counted backwards: 2 becomes 172800 seconds before kNow.
// Fractions of a day work too.
QDateTime DaysAgo(double days) { return kNow.addSecs(static_cast<qint64>(-days * 86400)); }

// The locale is fixed so that texts and name order do not depend on the machine's settings.
class MemberActivityTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
  }
};

TEST_F(MemberActivityTest, TableSortsByFiguresAndFiltersTheQuiet) {
  MemberActivityModel model;
  std::vector<MemberActivityRow> rows;
  // Each snapshot is a time and a total of battles, so a period's figure is a difference of
  // totals: bravo's 109 - 100 gives 9.
  auto add = [&](const char* name, const std::vector<Snap>& history) {
    rows.push_back({QString::fromUtf8(name), QString(), "1", ActivityOf(MemoryHistory(history), kNow)});
  };
  add("bravo", {{DaysAgo(40), 100}, {DaysAgo(2), 109}});     // 9 battles in the week
  add("Alpha", {{DaysAgo(40), 100}, {DaysAgo(2), 180}});     // 80
  add("charlie", {{DaysAgo(50), 100}, {DaysAgo(45), 110}});  // quiet
  // An empty history gives no figure at all, which the table must keep apart from charlie's 0.
  add("delta", {});                                          // no snapshots
  model.SetRows(rows);
  MemberActivityFilter filter;
  filter.setSourceModel(&model);
  auto names = [&] {
    QStringList list;
    for (int r = 0; r < filter.rowCount(); ++r) list << filter.index(r, MemberActivityModel::Name).data().toString();
    return list;
  };
  filter.sort(MemberActivityModel::Name, Qt::AscendingOrder);
  EXPECT_EQ(names(), (QStringList{u"Alpha"_s, u"bravo"_s, u"charlie"_s, u"delta"_s})) << "names without letter case";
  // Compared as text, "9" would come before "80" in descending order and put bravo on top.
  filter.sort(MemberActivityModel::BattlesWeek, Qt::DescendingOrder);
  EXPECT_EQ(names(), (QStringList{u"Alpha"_s, u"bravo"_s, u"charlie"_s, u"delta"_s}))
      << "80 > 9 > 0 > unknown, as numbers";
  filter.sort(MemberActivityModel::BattlesWeek, Qt::AscendingOrder);
  EXPECT_EQ(names(), (QStringList{u"delta"_s, u"charlie"_s, u"bravo"_s, u"Alpha"_s}));
  // The member without a date comes first, then charlie at 45 days. Alpha and bravo were both last
  // seen 2 days ago, so the name decides.
  filter.sort(MemberActivityModel::NewestDate, Qt::AscendingOrder);
  EXPECT_EQ(names(), (QStringList{u"delta"_s, u"charlie"_s, u"Alpha"_s, u"bravo"_s}))
      << "equal dates fall back to the name";
  // Rows of the model itself stay in the order of adding whatever the filter sorts, so 2 is
  // charlie and 0 is bravo.
  EXPECT_EQ(model.index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), kQuietColour);
  EXPECT_FALSE(model.index(0, 0).data(Qt::ForegroundRole).isValid());
  filter.SetQuietOnly(true);
  // Delta is left out: having no snapshots is unknown activity and does not count as quiet.
  EXPECT_EQ(names(), QStringList{u"charlie"_s});
  filter.SetQuietOnly(false);
  EXPECT_EQ(filter.rowCount(), 4);
}

}  // namespace
}  // namespace brontal
