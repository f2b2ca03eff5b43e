#include "presentation/period.h"

#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/codepage.h"
#include "presentation/snapshot_list_model.h"
#include "presentation/tabs.h"

namespace brontal {

TStatRecord PeriodStart;
TStatRecord PeriodEnd;

namespace {

QComboBox* List(QWidget* window, const char* name) { return window->findChild<QComboBox*>(QString::fromLatin1(name)); }

// The selected entry's text, or nothing when the list has no selection.
bool SelectedStamp(QComboBox* list, std::string& stamp) {
  if (!list || list->currentIndex() < 0) return false;
  stamp = ToCp1251(list->currentText());
  return true;
}

}  // namespace

void FillDateLists(QWidget* window, std::string_view accountId) {
  // Read first: a file that cannot be read leaves the lists untouched.
  auto* model = new SnapshotListModel(accountId, window);
  QComboBox* start = List(window, "cbb1");
  QComboBox* end = List(window, "cbb2");
  // A list deletes the model it made itself when given another: watch for that.
  std::vector<QPointer<QAbstractItemModel>> previous;
  for (QComboBox* list : {start, end}) {
    if (!list) continue;
    previous.push_back(list->model());
    list->setModel(model);
    // Every stamp is one line of one font: the popup need not measure each.
    if (auto* view = qobject_cast<QListView*>(list->view())) view->setUniformItemSizes(true);
  }
  // An earlier shared model is the window's to delete.
  for (const QPointer<QAbstractItemModel>& old : previous)
    if (old && old != model && qobject_cast<SnapshotListModel*>(old.data()) && old->parent() == window) delete old;
  const int n = model->rowCount();
  if (start) start->setCurrentIndex(n >= 2 ? n - 2 : n - 1);
  if (end) end->setCurrentIndex(n - 1);
}

void LoadPeriod(QWidget* window, std::string_view accountId) {
  QComboBox* startList = List(window, "cbb1");
  QComboBox* endList = List(window, "cbb2");
  std::string startStamp;
  std::string endStamp;
  const bool hasStart = SelectedStamp(startList, startStamp);
  const bool hasEnd = SelectedStamp(endList, endStamp);
  // The lists' own copy of the file serves while it is the file as it is now;
  // else the file is read again, as the lists were filled from another one.
  const auto* model = startList ? qobject_cast<const SnapshotListModel*>(startList->model()) : nullptr;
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

void StartDateChosen(QWidget* window, std::string_view accountId) {
  QComboBox* start = List(window, "cbb1");
  QComboBox* end = List(window, "cbb2");
  if (start && end && end->currentIndex() < start->currentIndex()) end->setCurrentIndex(start->currentIndex());
  LoadPeriod(window, accountId);
  RedrawActiveTab(window);
}

void EndDateChosen(QWidget* window, std::string_view accountId) {
  QComboBox* start = List(window, "cbb1");
  QComboBox* end = List(window, "cbb2");
  if (start && end && start->currentIndex() > end->currentIndex()) start->setCurrentIndex(end->currentIndex());
  LoadPeriod(window, accountId);
  RedrawActiveTab(window);
}

}  // namespace brontal
