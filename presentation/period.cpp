#include "presentation/period.h"

#include <QComboBox>
#include <QString>
#include <vector>

#include "platform/codepage.h"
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
  const std::vector<TStatRecord> records = ReadSnapshots(accountId);
  QComboBox* start = List(window, "cbb1");
  QComboBox* end = List(window, "cbb2");
  QStringList stamps;
  stamps.reserve(static_cast<qsizetype>(records.size()));
  for (const auto& record : records) stamps << FromCp1251(record.stamp);
  for (QComboBox* list : {start, end}) {
    if (!list) continue;
    list->clear();
    list->addItems(stamps);
  }
  const int n = static_cast<int>(stamps.size());
  if (start) start->setCurrentIndex(n >= 2 ? n - 2 : n - 1);
  if (end) end->setCurrentIndex(n - 1);
}

void LoadPeriod(QWidget* window, std::string_view accountId) {
  const std::vector<TStatRecord> records = ReadSnapshots(accountId);
  std::string startStamp;
  std::string endStamp;
  const bool hasStart = SelectedStamp(List(window, "cbb1"), startStamp);
  const bool hasEnd = SelectedStamp(List(window, "cbb2"), endStamp);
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
