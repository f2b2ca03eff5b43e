#pragma once
// The rows of a date list's drop-down: drawn by a styled delegate, so they
// follow the list's dark sheet. A list laid out right to left (the start
// list, the end list's mirror) keeps its rows right-aligned but reads each
// stamp left to right, as the closed list shows it; a right-to-left row
// would turn "01.01.2027 [01:30:46]" into "[01:30:46] 01.01.2027".
#include <QStyledItemDelegate>

namespace brontal {

class DateListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace brontal
