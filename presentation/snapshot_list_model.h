#pragma once
// The date lists' entries: one account's snapshot file, shown as a list of
// its stamps, each read from the file when a list asks for its row (a few
// blocks of stamps kept), so a history of any length costs the lists nothing
// per entry and nothing of the file's size. Both date lists of a window
// share one such model.
#include <QAbstractListModel>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/stat_record.h"

namespace brontal {

class SnapshotListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // Takes the length of players/<id>.pst (reads no record); throws
  // FileAccessError when it is missing, InvalidInputError for a non-decimal id.
  SnapshotListModel(const AccountId& accountId, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  const AccountId& accountId() const { return accountId_; }
  // Row i's stamp as stored (Windows-1251); empty when the file no longer
  // holds that row (cut by another program).
  std::string stamp(int row) const;
  // Row i's record, read alone; nullopt when the file no longer holds it.
  std::optional<TStatRecord> record(int row) const;
  // The last record of the file as it is now whose stamp equals `stamp`: the
  // one a reading of the whole file in order would keep. Searched from the
  // newest back.
  std::optional<TStatRecord> lastWithStamp(std::string_view stamp) const;

  // True while the file is as it was measured: no snapshot stored by this
  // program since, and the file's size and times unchanged. Throws
  // FileAccessError when the file is gone.
  bool current() const;

  // After a snapshot was stored: takes the file's new length when it is the
  // same file grown by new records or with its newest replaced, and says so
  // to the lists (the new rows inserted), reading no record. False when the
  // file changed otherwise; the model is then as it was.
  bool Refill();

  // Bytes read from the file so far: what the lists cost.
  std::uint64_t bytesRead() const { return bytesRead_; }

 private:
  static constexpr int kBlockRows = 64;
  struct Block {
    long long first = -1;  // the block's first row; -1: empty
    std::uint64_t used = 0;
    std::vector<std::string> stamps;
  };
  const Block& BlockOf(int row) const;

  AccountId accountId_;
  int rows_ = 0;
  std::uint64_t storesAtRead_ = 0;
  std::string versionAtRead_;
  mutable std::array<Block, 8> blocks_;
  mutable std::uint64_t clock_ = 0;
  mutable std::uint64_t bytesRead_ = 0;
};

}  // namespace brontal
