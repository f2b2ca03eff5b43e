#pragma once
// The period on show on a window's two date lists (cbb1 start, cbb2 end):
// the lists filled from the account's snapshots, the two chosen rows loaded,
// the period rule kept (presentation/period_rows.h computes each). StatPanel
// runs these on the lists of the window it serves.
#include "presentation/period_rows.h"
#include "store/ids.h"

class QComboBox;

namespace brontal {

// A list's selected row and the stamp it shows (none: row -1).
DateChoice ChosenDate(const QComboBox* list);

// Fills both lists with the stamps of the account's snapshots (file order)
// and selects the default period: start n-2 (or n-1), end n-1. The file is
// opened before the lists are emptied, so a failed open leaves them as they were.
void FillDateLists(QComboBox* start, QComboBox* end, const AccountId& accountId);

// Loads the snapshots of the rows the two lists select into PeriodStart and
// PeriodEnd, each row its own snapshot. A list without a selection leaves its
// record as it was.
void LoadPeriod(QComboBox* start, QComboBox* end, const AccountId& accountId);

// The period rule's first step, after the user's choice of a start date / an
// end date: the other list follows so that the start stays at or before the end.
void KeepEndAtOrAfterStart(QComboBox* start, QComboBox* end);
void KeepStartAtOrBeforeEnd(QComboBox* start, QComboBox* end);

}  // namespace brontal
