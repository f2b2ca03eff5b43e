#include "presentation/snapshot_list_model.h"

#include <algorithm>
#include <climits>

#include "platform/codepage.h"
#include "store/file_io.h"
#include "store/paths.h"
#include "store/text_lines.h"

namespace brontal {
namespace {

// The stamp field of a stored record: its length byte (clamped as the
// decoder clamps it) and that many characters.
std::string_view StampAt(const char* record) {
  const size_t length = std::min<size_t>(static_cast<std::uint8_t>(record[52]), kStampCapacity);
  return {record + 53, length};
}

}  // namespace

SnapshotListModel::SnapshotListModel(const AccountId& accountId, QObject* parent)
    : QAbstractListModel(parent), accountId_(accountId) {
  const std::string file = SnapshotFile(accountId);
  // The version first: a change while reading then shows as a changed file.
  versionAtRead_ = FileVersion(file);
  storesAtRead_ = SnapshotsStored();
  bytes_ = ReadFileBytes(file);
  rows_ = static_cast<int>(std::min<size_t>(bytes_.size() / kStatRecordSize, INT_MAX));
}

int SnapshotListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant SnapshotListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rows_) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return FromCp1251(stamp(index.row()));
}

std::string_view SnapshotListModel::stamp(int row) const {
  return StampAt(bytes_.data() + static_cast<size_t>(row) * kStatRecordSize);
}

TStatRecord SnapshotListModel::record(int row) const {
  return DecodeStatRecord(reinterpret_cast<const std::uint8_t*>(bytes_.data()) +
                          static_cast<size_t>(row) * kStatRecordSize);
}

std::optional<TStatRecord> SnapshotListModel::lastWithStamp(std::string_view wanted) const {
  for (int row = rows_ - 1; row >= 0; --row)
    if (stamp(row) == wanted) return record(row);
  return std::nullopt;
}

bool SnapshotListModel::current() const {
  return SnapshotsStored() == storesAtRead_ && FileVersion(SnapshotFile(accountId_)) == versionAtRead_;
}

}  // namespace brontal
