/*
 * Holds the clan's activity figures for a Qt table view and puts them in order. The view asks
 * data() for a cell's text, colour and alignment, while the filter between model and view asks the
 * same method for kSortRole and kQuietRole. Shown text and sort key are thus two separate answers,
 * and a new column needs a case in both switches. New figures arrive through SetRows, which
 * replaces the whole table.
 */
#include "windows/member_activity_model.h"

#include <QBrush>
#include <array>
#include <limits>
#include <utility>

#include "platform/codepage.h"
#include "presentation/texts.h"

namespace brontal {
namespace {

// headerData indexes both arrays by column number, so a column without its header or hint stops
// the build here.
static_assert(texts::kActivityHeaders.size() == MemberActivityModel::ColumnCount);
static_assert(texts::kActivityHeaderHints.size() == MemberActivityModel::ColumnCount);

// An unknown figure: below every number.
constexpr double kUnknown = -std::numeric_limits<double>::infinity();

// The key is a double because lessThan compares as numbers only when both sides hold one; two ints
// would be compared as text, with "100" before "99".
QVariant SpanBattles(const std::optional<ActivitySpan>& span) {
  return span ? static_cast<double>(span->battles) : kUnknown;
}
QVariant DateKey(const std::optional<QDateTime>& date) {
  return date ? static_cast<double>(date->toSecsSinceEpoch()) : kUnknown;
}

}  // namespace

MemberActivityModel::MemberActivityModel(QObject* parent) : QAbstractTableModel(parent) {}

// The rows change between begin and end so that views and the filter drop their old indexes and
// read the table anew.
void MemberActivityModel::SetRows(std::vector<MemberActivityRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// A table's cells have no children, so a valid parent has 0 rows.
int MemberActivityModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MemberActivityModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant MemberActivityModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return {};
  const MemberActivityRow& row = rows_[static_cast<size_t>(index.row())];
  const MemberActivity& a = row.activity;
  const auto column = static_cast<Column>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case Name:
          return row.name;
        case Role:
          return row.role;
        case BattlesWeek:
          return BattlesText(a.week);
        case BattlesMonth:
          return BattlesText(a.month);
        case WinShareMonth:
          return WinShareText(a.month);
        case Er:
          return ErText(a);
        case ErChangeMonth:
          return ErChangeText(a.month);
        case NewestDate:
          // When there are snapshots but no newest date, the stored stamp itself is shown. DateKey
          // still gives kUnknown for it, so the row sorts below every dated one.
          return a.newest || a.snapshots == 0 ? DateText(a.newest) : FromCp1251(a.newestStamp);
        case LastBattleDate:
          return DateText(a.lastBattle);
        case ColumnCount:
          break;
      }
      break;
    case kSortRole:
      switch (column) {
        case Name:
          // lessThan compares strings as they stand; folding here is what makes "Anna" and "anna"
          // equal.
          return row.name.toCaseFolded();
        case Role:
          return row.role.toCaseFolded();
        case BattlesWeek:
          return SpanBattles(a.week);
        case BattlesMonth:
          return SpanBattles(a.month);
        case WinShareMonth: {
          // Unknown in two cases: no month span, or a span for which WinShare has no value.
          const std::optional<double> share = a.month ? WinShare(*a.month) : std::nullopt;
          return share ? *share : kUnknown;
        }
        case Er:
          // The snapshot count decides whether er is known at all.
          return a.snapshots > 0 ? a.er : kUnknown;
        case ErChangeMonth:
          return a.month ? a.month->erChange : kUnknown;
        case NewestDate:
          return DateKey(a.newest);
        case LastBattleDate:
          return DateKey(a.lastBattle);
        case ColumnCount:
          break;
      }
      break;
    case kQuietRole:
      return a.quiet;
    case Qt::ForegroundRole:
      if (a.quiet) return QBrush(kQuietColour);
      break;
    case Qt::TextAlignmentRole:
      if (column != Name && column != Role) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      break;
    default:
      break;
  }
  return {};
}

QVariant MemberActivityModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
  if (role == Qt::DisplayRole) return texts::PresentationText(texts::kActivityHeaders[static_cast<size_t>(section)]);
  if (role == Qt::ToolTipRole)
    return texts::PresentationText(texts::kActivityHeaderHints[static_cast<size_t>(section)]);
  return {};
}

MemberActivityFilter::MemberActivityFilter(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(MemberActivityModel::kSortRole);
}

// The flag is set first, since invalidateFilter runs filterAcceptsRow again on the rows.
void MemberActivityFilter::SetQuietOnly(bool quietOnly) {
  quietOnly_ = quietOnly;
  invalidateFilter();
}

// Column 0 can speak for the row because data() answers kQuietRole without looking at the column.
bool MemberActivityFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (!quietOnly_) return true;
  return sourceModel()->index(sourceRow, 0, sourceParent).data(MemberActivityModel::kQuietRole).toBool();
}

// Two unknown figures are both minus infinity, so they count as equal and fall through to the
// names. For a descending sort the proxy swaps the two sides, which puts unknown figures last and
// also reverses the names among equals.
bool MemberActivityFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant a = left.data(sortRole());
  const QVariant b = right.data(sortRole());
  if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
    if (a.toDouble() != b.toDouble()) return a.toDouble() < b.toDouble();
  } else {
    const int c = a.toString().compare(b.toString());
    if (c != 0) return c < 0;
  }
  // Equal keys: by name, so the order never depends on the previous sort.
  const QString leftName = left.sibling(left.row(), MemberActivityModel::Name).data(sortRole()).toString();
  const QString rightName = right.sibling(right.row(), MemberActivityModel::Name).data(sortRole()).toString();
  return leftName < rightName;
}

}  // namespace brontal
