/*
 * Chooses which two snapshots form the period and copies them into the shared PeriodStart and
 * PeriodEnd. The row functions only compute indices; LoadPeriod alone changes the shared records.
 */
#include "presentation/period_rows.h"

#include <algorithm>
#include <vector>

namespace brontal {

PeriodRows DefaultPeriodRows(int rows) {
  if (rows <= 0) return {};
  // Two rows give 0 and 1; a single row gives 0 for both ends.
  return {rows >= 2 ? rows - 2 : rows - 1, rows - 1};
}

PeriodRows AfterStartChosen(PeriodRows rows) {
  if (rows.end < rows.start) rows.end = rows.start;
  return rows;
}

PeriodRows AfterEndChosen(PeriodRows rows) {
  // A start of -1 is never above end, so a missing start stays missing.
  if (rows.start > rows.end) rows.start = rows.end;
  return rows;
}

void LoadPeriod(const SnapshotListModel* lists, const AccountId& accountId, const DateChoice& start,
                const DateChoice& end) {
  const bool hasStart = start.row >= 0;
  const bool hasEnd = end.row >= 0;
  if (lists && lists->accountId() == accountId) {
    if (lists->current()) {
      if (hasStart)
        if (auto record = lists->record(start.row)) PeriodStart = std::move(*record);
      // An empty result leaves the previous PeriodEnd in place.
      if (hasEnd)
        if (auto record = lists->record(end.row)) PeriodEnd = std::move(*record);
      return;
    }
    if (hasStart)
      if (auto record = lists->lastWithStamp(start.stamp)) PeriodStart = std::move(*record);
    if (hasEnd)
      if (auto record = lists->lastWithStamp(end.stamp)) PeriodEnd = std::move(*record);
    return;
  }
  // Lists filled from another account's file: the stamps they show are all
  // there is to go by.
  const std::vector<TStatRecord> records = ReadSnapshots(accountId);
  // No early exit on a match, so a later record with the same stamp replaces an earlier one.
  for (const auto& record : records) {
    if (hasStart && record.stamp == start.stamp) PeriodStart = record;
    if (hasEnd && record.stamp == end.stamp) PeriodEnd = record;
  }
}

}  // namespace brontal
