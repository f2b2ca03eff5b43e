#include "presentation/period.h"

#include <QComboBox>
#include <QString>
#include <string>
#include <vector>

#include "platform/codepage.h"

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
  const std::vector<TStatRecord> records = ReadSnapshots(accountId);
  QStringList stamps;
  stamps.reserve(static_cast<qsizetype>(records.size()));
  for (const auto& record : records) stamps << FromCp1251(record.stamp);
  for (QComboBox* list : {start, end}) {
    list->clear();
    list->addItems(stamps);
  }
  const int n = static_cast<int>(stamps.size());
  start->setCurrentIndex(n >= 2 ? n - 2 : n - 1);
  end->setCurrentIndex(n - 1);
}

void LoadPeriod(QComboBox* start, QComboBox* end, const AccountId& accountId) {
  const std::vector<TStatRecord> records = ReadSnapshots(accountId);
  std::string startStamp;
  std::string endStamp;
  const bool hasStart = SelectedStamp(start, startStamp);
  const bool hasEnd = SelectedStamp(end, endStamp);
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
