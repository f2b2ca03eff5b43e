#include "windows/period.h"

#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <vector>

#include "platform/codepage.h"
#include "presentation/period_rows.h"
#include "presentation/snapshot_list_model.h"

namespace brontal {

namespace {

void Select(QComboBox* start, QComboBox* end, PeriodRows rows) {
  start->setCurrentIndex(rows.start);
  end->setCurrentIndex(rows.end);
}

}  // namespace

DateChoice ChosenDate(const QComboBox* list) {
  DateChoice choice;
  choice.row = list->currentIndex();
  if (choice.row >= 0) choice.stamp = ToCp1251(list->currentText());
  return choice;
}

void FillDateLists(QComboBox* start, QComboBox* end, const AccountId& accountId) {
  // Read first: a file that cannot be read leaves the lists untouched.
  // The lists' model belongs to their window (both lists share it).
  QObject* owner = start->parent() ? start->parent() : start;
  // The same account's lists after a refresh: the model takes the new record
  // in place, and the lists keep what they hold.
  if (auto* shown = qobject_cast<SnapshotListModel*>(start->model());
      shown && end->model() == shown && shown->parent() == owner && shown->accountId() == accountId &&
      shown->Refill()) {
    Select(start, end, DefaultPeriodRows(shown->rowCount()));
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
  Select(start, end, DefaultPeriodRows(model->rowCount()));
}

void LoadPeriod(QComboBox* start, QComboBox* end, const AccountId& accountId) {
  brontal::LoadPeriod(qobject_cast<const SnapshotListModel*>(start->model()), accountId, ChosenDate(start),
                      ChosenDate(end));
}

void KeepEndAtOrAfterStart(QComboBox* start, QComboBox* end) {
  Select(start, end, AfterStartChosen({start->currentIndex(), end->currentIndex()}));
}

void KeepStartAtOrBeforeEnd(QComboBox* start, QComboBox* end) {
  Select(start, end, AfterEndChosen({start->currentIndex(), end->currentIndex()}));
}

}  // namespace brontal
