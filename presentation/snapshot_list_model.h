#pragma once
// The date lists' entries: one account's snapshot file read once into a
// buffer of its size, shown as a list of stamps formatted only when a list
// asks for a row. Both date lists of a window share one such model, so a
// history of any length costs its file's bytes and nothing per entry.
#include <QAbstractListModel>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/stat_record.h"

namespace brontal {

class SnapshotListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // Reads players/<id>.pst; throws FileAccessError when it cannot be read,
  // InvalidInputError for a non-decimal id.
  SnapshotListModel(const AccountId& accountId, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  const AccountId& accountId() const { return accountId_; }
  // Row i's stamp as stored (Windows-1251) and the whole record.
  std::string_view stamp(int row) const;
  TStatRecord record(int row) const;
  // The last record whose stamp equals `stamp`: the one a reading of the whole
  // file in order would keep. Searched from the newest back.
  std::optional<TStatRecord> lastWithStamp(std::string_view stamp) const;

  // True while the file is as it was read: no snapshot stored by this program
  // since, and the file's size and times unchanged. Throws FileAccessError
  // when the file is gone.
  bool current() const;

 private:
  AccountId accountId_;
  std::string bytes_;
  int rows_ = 0;
  std::uint64_t storesAtRead_ = 0;
  std::string versionAtRead_;
};

}  // namespace brontal
