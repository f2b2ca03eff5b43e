#pragma once
// Choosing an entry of a drop-down list as a user does: the list opened, the
// row clicked in its own drop-down, so the list itself emits `activated`.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace brontal::test {

inline void ChooseInList(QComboBox* list, int row) {
  ASSERT_NE(list, nullptr);
  ASSERT_LT(row, list->count());
  list->showPopup();
  QAbstractItemView* view = list->view();
  ASSERT_TRUE(view->isVisible());
  const QRect rect = view->visualRect(list->model()->index(row, 0));
  ASSERT_FALSE(rect.isEmpty());
  QTest::mouseMove(view->viewport(), rect.center());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  ASSERT_FALSE(view->isVisible()) << "the drop-down closes on the choice";
  ASSERT_EQ(list->currentIndex(), row);
}

}  // namespace brontal::test
