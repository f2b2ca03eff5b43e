/*
 * Serves a snapshot file's stamps to Qt views as list rows, reading them in blocks of 64 and
 * keeping up to eight blocks. The row count is fixed at construction and changes only through
 * Refill, so views and file can differ until then, and row reads allow for a file that has become
 * shorter. The block cache and its counters are mutable and have no lock, so even the const
 * methods that read rows must not run on two threads at once.
 */
#include "presentation/snapshot_list_model.h"

#include <algorithm>
#include <climits>

#include "platform/codepage.h"
#include "store/file_io.h"
#include "store/paths.h"

namespace brontal {
namespace {

// The division drops an incomplete record at the end, and the cap is there because Qt counts rows
// in int.
int RowsOf(std::uint64_t size) { return static_cast<int>(std::min<std::uint64_t>(size / kStatRecordSize, INT_MAX)); }

const std::uint8_t* Bytes(const std::string& bytes, size_t record) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + record * kStatRecordSize;
}

}  // namespace

SnapshotListModel::SnapshotListModel(const AccountId& accountId, QObject* parent)
    : QAbstractListModel(parent), accountId_(accountId) {
  const std::string file = SnapshotFile(accountId);
  // The version first: a change after it then shows as a changed file.
  versionAtRead_ = FileVersion(file);
  storesAtRead_ = SnapshotsStored();
  rows_ = RowsOf(ExistingFileSize(file));
}

int SnapshotListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant SnapshotListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rows_) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return FromCp1251(stamp(index.row()));
}

// Returns the cached block holding `row`, reading it if needed. The reference is good only until
// the next call, which may reuse that block.
const SnapshotListModel::Block& SnapshotListModel::BlockOf(int row) const {
  // Rounds down to a block start: row 130 gives 130 / 64 = 2, so first is 128.
  const long long first = row / kBlockRows * static_cast<long long>(kBlockRows);
  ++clock_;
  for (Block& block : blocks_) {
    if (block.first == first) {
      block.used = clock_;
      return block;
    }
  }
  // Picks the least recently used block; those never filled have used 0 and go first.
  Block& block =
      *std::min_element(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) { return a.used < b.used; });
  const auto count = static_cast<size_t>(std::min<long long>(kBlockRows, rows_ - first));
  std::string bytes(count * kStatRecordSize, '\0');
  const size_t got = ReadAtOffset(SnapshotFile(accountId_), static_cast<std::uint64_t>(first) * kStatRecordSize, bytes);
  bytesRead_ += got;
  // Set only after the read, so a read that throws leaves the old block intact.
  block.first = first;
  block.used = clock_;
  block.stamps.clear();
  for (size_t r = 0; r < got / kStatRecordSize; ++r) block.stamps.emplace_back(RecordStamp(Bytes(bytes, r)));
  return block;
}

std::string SnapshotListModel::stamp(int row) const {
  if (row < 0 || row >= rows_) return {};
  const Block& block = BlockOf(row);
  const auto at = static_cast<size_t>(row - block.first);
  return at < block.stamps.size() ? block.stamps[at] : std::string();
}

std::optional<TStatRecord> SnapshotListModel::record(int row) const {
  if (row < 0 || row >= rows_) return std::nullopt;
  std::string bytes(kStatRecordSize, '\0');
  const size_t got = ReadAtOffset(SnapshotFile(accountId_), static_cast<std::uint64_t>(row) * kStatRecordSize, bytes);
  bytesRead_ += got;
  if (got != kStatRecordSize) return std::nullopt;
  return DecodeStatRecord(Bytes(bytes, 0));
}

std::optional<TStatRecord> SnapshotListModel::lastWithStamp(std::string_view wanted) const {
  // Newest first, a chunk of records at a time: a period ends near the newest.
  constexpr std::uint64_t kChunkRows = 4096;
  const std::string file = SnapshotFile(accountId_);
  std::string bytes;
  // Walks back through whole chunks: 10000 records are searched as rows 5904 to 9999, then 1808 to
  // 5903, then 0 to 1807.
  for (std::uint64_t end = ExistingFileSize(file) / kStatRecordSize; end > 0;) {
    const std::uint64_t first = end > kChunkRows ? end - kChunkRows : 0;
    bytes.assign(static_cast<size_t>(end - first) * kStatRecordSize, '\0');
    const size_t got = ReadAtOffset(file, first * kStatRecordSize, bytes);
    bytesRead_ += got;
    for (size_t r = got / kStatRecordSize; r > 0; --r)
      if (RecordStamp(Bytes(bytes, r - 1)) == wanted) return DecodeStatRecord(Bytes(bytes, r - 1));
    end = first;
  }
  return std::nullopt;
}

bool SnapshotListModel::current() const {
  return SnapshotsStored() == storesAtRead_ && FileVersion(SnapshotFile(accountId_)) == versionAtRead_;
}

bool SnapshotListModel::Refill() {
  const std::string file = SnapshotFile(accountId_);
  const std::string version = FileVersion(file);
  const std::uint64_t stores = SnapshotsStored();
  const int rows = RowsOf(ExistingFileSize(file));
  if (!SameFileOfVersions(version, versionAtRead_) || rows < rows_) return false;
  versionAtRead_ = version;
  storesAtRead_ = stores;
  // The old count decides which blocks to drop. With 130 old rows the block at 128 goes, as it was
  // read with only two stamps, while the one at 64 stays because 64 + 64 is below 130.
  const int oldRows = rows_;
  // The newest row may hold a replaced record: its block is read again.
  for (Block& block : blocks_)
    if (block.first >= 0 && block.first + kBlockRows >= oldRows) block.first = -1;
  if (rows > oldRows) {
    beginInsertRows(QModelIndex(), oldRows, rows - 1);
    // Qt requires the count to change between the begin and end calls.
    rows_ = rows;
    endInsertRows();
  }
  if (oldRows > 0) emit dataChanged(index(oldRows - 1), index(oldRows - 1));
  return true;
}

}  // namespace brontal
