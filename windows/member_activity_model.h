#pragma once
// The clan activity window's table: one row per roster member over its
// figures (member_activity.h), the cells' texts for show, a sort key per
// cell so that numbers and dates sort as numbers and dates, and the quiet
// members in the palette's red. MemberActivityFilter sorts by those keys and
// keeps only the quiet members when asked.
#include <QAbstractTableModel>
#include <QColor>
#include <QSortFilterProxyModel>
#include <vector>

#include "presentation/member_activity.h"

namespace brontal {

class MemberActivityModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    Name,
    Role,
    BattlesWeek,
    BattlesMonth,
    WinShareMonth,
    Er,
    ErChangeMonth,
    NewestDate,
    LastBattleDate,
    ColumnCount
  };
  // What sorts a cell (a number, a date, or the text without letter case);
  // an unknown figure sorts below every known one.
  static constexpr int kSortRole = Qt::UserRole + 1;
  // True in every cell of a quiet member's row.
  static constexpr int kQuietRole = Qt::UserRole + 2;

  explicit MemberActivityModel(QObject* parent = nullptr);

  void SetRows(std::vector<MemberActivityRow> rows);
  const std::vector<MemberActivityRow>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<MemberActivityRow> rows_;
};

class MemberActivityFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit MemberActivityFilter(QObject* parent = nullptr);
  void SetQuietOnly(bool quietOnly);
  bool quietOnly() const { return quietOnly_; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  bool quietOnly_ = false;
};

// The red of the general tab: the quiet members' text.
inline const QColor kQuietColour(189, 79, 79);

}  // namespace brontal
