#include "windows/period.h"

#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <QString>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "presentation/snapshot_list_model.h"

namespace brontal {

namespace {

// The selected entry's text, or nothing when the list has no selection.
bool SelectedStamp(const QComboBox* list, std::string& stamp) {
  if (list->currentIndex() < 0) return false;
  stamp = ToCp1251(list->currentText());
  return true;
}

}  // namespace

void FillDateLists(QComboBox* start, QComboBox* end, const AccountId& accountId) {
  // Read first: a file that cannot be read leaves the lists untouched.
  // The lists' model belongs to their window (both lists share it).
  QObject* owner = start->parent() ? start->parent() : start;
  // The same account's lists after a refresh: the model takes the new record
  // in place, and the lists keep what they hold.
  if (auto* shown = qobject_cast<SnapshotListModel*>(start->model());
      shown && end->model() == shown && shown->parent() == owner && shown->accountId() == accountId &&
      shown->Refill()) {
    const int n = shown->rowCount();
    start->setCurrentIndex(n >= 2 ? n - 2 : n - 1);
    end->setCurrentIndex(n - 1);
    return;
  }
  auto* model = new SnapshotListModel(accountId, owner);
  // A list deletes the model it made itself when given another: watch for that.
  std::vector<QPointer<QAbstractItemModel>> previous;
  for (QComboBox* list : {start, end}) {
    previous.push_back(list->model());
    list->setModel(model);
    // Every stamp is one line of one font: the popup need not measure each.
    if (auto* view = qobject_cast<QListView*>(list->view())) view->setUniformItemSizes(true);
  }
  // An earlier shared model is the window's to delete.
  for (const QPointer<QAbstractItemModel>& old : previous)
    if (old && old != model && qobject_cast<SnapshotListModel*>(old.data()) && old->parent() == owner) delete old;
  const int n = model->rowCount();
  start->setCurrentIndex(n >= 2 ? n - 2 : n - 1);
  end->setCurrentIndex(n - 1);
}

void LoadPeriod(QComboBox* start, QComboBox* end, const AccountId& accountId) {
  std::string startStamp;
  std::string endStamp;
  const bool hasStart = SelectedStamp(start, startStamp);
  const bool hasEnd = SelectedStamp(end, endStamp);
  // The lists' own copy of the file serves while it is the file as it is now;
  // else the file is read again, as the lists were filled from another one.
  const auto* model = qobject_cast<const SnapshotListModel*>(start->model());
  if (model && model->accountId() == accountId && model->current()) {
    // Of two equal stamps the later record is the one a reading in order keeps.
    if (hasStart)
      if (auto record = model->lastWithStamp(startStamp)) PeriodStart = std::move(*record);
    if (hasEnd)
      if (auto record = model->lastWithStamp(endStamp)) PeriodEnd = std::move(*record);
    return;
  }
  const std::vector<TStatRecord> records = ReadSnapshots(accountId);
  // The whole file is read, so of two equal stamps the later record is loaded.
  for (const auto& record : records) {
    if (hasStart && record.stamp == startStamp) PeriodStart = record;
    if (hasEnd && record.stamp == endStamp) PeriodEnd = record;
  }
}

void KeepEndAtOrAfterStart(QComboBox* start, QComboBox* end) {
  if (end->currentIndex() < start->currentIndex()) end->setCurrentIndex(start->currentIndex());
}

void KeepStartAtOrBeforeEnd(QComboBox* start, QComboBox* end) {
  if (start->currentIndex() > end->currentIndex()) start->setCurrentIndex(end->currentIndex());
}

}  // namespace brontal
