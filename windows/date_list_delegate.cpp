/*
 * Turns right-to-left rows left to right and pins their text to the right edge, leaving other rows
 * untouched.
 */
#include "windows/date_list_delegate.h"

namespace brontal {

void DateListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (option->direction == Qt::RightToLeft) {
    option->direction = Qt::LeftToRight;
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
}

}  // namespace brontal
