// The date lists' drop-down is dark in both statistics windows, as in the
// settings window: every row light text on a black ground, the hovered row
// marked.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "tests/support/temp_work_dir.h"
#include "windows/clan_window.h"
#include "windows/player_window.h"
#include "windows/settings_window.h"

namespace brontal {
namespace {

class DateListPopupTest : public test::WorkDirTest {};

struct RowLook {
  int ground;  // the most common grey of the row
  int ink;     // its lightest grey
};

RowLook Look(const QImage& image, const QRect& row) {
  std::map<int, int> counts;
  int ink = 0;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x <= row.right(); ++x) {
      const int grey = qGray(image.pixel(x, y));
      ++counts[grey];
      ink = std::max(ink, grey);
    }
  int ground = 0, most = 0;
  for (const auto& [grey, n] : counts)
    if (n > most) most = n, ground = grey;
  return {ground, ink};
}

TEST_F(DateListPopupTest, EveryRowIsLightOnBlackAndTheHoveredRowIsMarked) {
  PlayerWindow player(nullptr);
  ClanWindow clan(nullptr);
  SettingsWindow settings(nullptr);
  const struct {
    QWidget* window;
    const char* list;
    int ground;  // the rows' grey: black, or the settings window's field grey
  } cases[] = {{&player, "cbb1", 0}, {&player, "cbb2", 0},    {&clan, "cbb1", 0},
               {&clan, "cbb2", 0},   {&settings, "cbb1", 41}, {&settings, "cbb2", 41}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window->objectName().toStdString() + " " + c.list);
    auto* list = c.window->findChild<QComboBox*>(QString::fromUtf8(c.list));
    ASSERT_NE(list, nullptr);
    list->clear();
    for (const char* stamp : {"01.03.2013 [09:05:01]", "02.03.2013 [09:05:02]", "03.03.2013 [09:05:03]"})
      list->addItem(QString::fromUtf8(stamp));
    list->setCurrentIndex(0);
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible());
    QTest::mouseMove(view->viewport(), view->visualRect(list->model()->index(1, 0)).center());
    QTest::qWait(20);
    const QImage image = view->viewport()->grab().toImage();
    std::vector<RowLook> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(Look(image, view->visualRect(list->model()->index(i, 0))));
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_GT(rows[i].ink - rows[i].ground, 90) << "light text on the row";
    }
    EXPECT_NEAR(rows[0].ground, c.ground, 3);
    EXPECT_NEAR(rows[2].ground, c.ground, 3);
    EXPECT_GT(rows[1].ground, rows[2].ground + 20) << "the hovered row is marked";
    list->hidePopup();
  }
}

// Which pixel columns of a row hold ink, from the first inked one to the last.
std::vector<bool> InkColumns(const QImage& image, const QRect& row, int ground) {
  std::vector<bool> columns;
  for (int x = row.left(); x <= row.right(); ++x) {
    bool ink = false;
    for (int y = row.top(); y <= row.bottom() && !ink; ++y) ink = std::abs(qGray(image.pixel(x, y)) - ground) > 90;
    columns.push_back(ink);
  }
  const auto first = std::find(columns.begin(), columns.end(), true);
  const auto last = std::find(columns.rbegin(), columns.rend(), true).base();
  return first < last ? std::vector<bool>(first, last) : std::vector<bool>{};
}

// Where the widest gap between glyphs starts, counted from the first ink: the
// space between a stamp's date and its time.
int WidestGap(const std::vector<bool>& ink) {
  int best = -1, bestWidth = 0;
  for (int x = 0; x < static_cast<int>(ink.size());) {
    if (ink[x]) {
      ++x;
      continue;
    }
    int end = x;
    while (end < static_cast<int>(ink.size()) && !ink[end]) ++end;
    if (end - x > bestWidth) bestWidth = end - x, best = x;
    x = end;
  }
  return best;
}

// The start list is laid out right to left (the end list's mirror); its
// drop-down still reads each stamp left to right, as the closed list does,
// not "[09:05:01] 01.03.2013".
TEST_F(DateListPopupTest, TheStartListsRowsReadLikeTheEndListsAlignedRight) {
  PlayerWindow player(nullptr);
  ClanWindow clan(nullptr);
  for (QWidget* window : {static_cast<QWidget*>(&player), static_cast<QWidget*>(&clan)}) {
    SCOPED_TRACE(window->objectName().toStdString());
    std::vector<bool> ink[2];
    int i = 0;
    for (const char* name : {"cbb1", "cbb2"}) {
      auto* list = window->findChild<QComboBox*>(QString::fromUtf8(name));
      ASSERT_NE(list, nullptr);
      list->clear();
      list->addItem(QStringLiteral("01.03.2013 [09:05:01]"));
      list->setCurrentIndex(0);
      list->showPopup();
      QAbstractItemView* view = list->view();
      ASSERT_TRUE(view->isVisible());
      const QRect row = view->visualRect(list->model()->index(0, 0));
      const QImage image = view->viewport()->grab().toImage();
      ink[i] = InkColumns(image, row, Look(image, row).ground);
      list->hidePopup();
      ++i;
    }
    EXPECT_EQ(player.findChild<QComboBox*>(QStringLiteral("cbb1"))->layoutDirection(), Qt::RightToLeft);
    ASSERT_FALSE(ink[1].empty());
    // Eight digits of the date against six of the time: read left to right,
    // the gap lies past the middle of the text.
    EXPECT_GT(WidestGap(ink[1]), static_cast<int>(ink[1].size()) / 2);
    EXPECT_NEAR(static_cast<double>(ink[0].size()), static_cast<double>(ink[1].size()), 2);
    EXPECT_NEAR(WidestGap(ink[0]), WidestGap(ink[1]), 2) << "the date first, then the time";
  }
}

}  // namespace
}  // namespace brontal
