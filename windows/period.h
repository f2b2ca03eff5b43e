#pragma once
// The period on show: two snapshots of one account, chosen by their stamps in
// a window's two date lists (cbb1 start, cbb2 end). StatPanel runs these on
// the lists of the window it serves.
#include <string_view>

#include "service/state.h"  // PeriodStart, PeriodEnd: only LoadPeriod writes them
#include "store/stat_record.h"

class QComboBox;

namespace brontal {

// Fills both lists with the stamps of the account's snapshots (file order)
// and selects the default period: start n-2 (or n-1), end n-1. The file is
// opened before the lists are emptied, so a failed open leaves them as they were.
void FillDateLists(QComboBox* start, QComboBox* end, const AccountId& accountId);

// Loads the snapshots whose stamps the two lists select into PeriodStart and
// PeriodEnd; the later of two equal stamps wins. A list without a selection
// leaves its record as it was.
void LoadPeriod(QComboBox* start, QComboBox* end, const AccountId& accountId);

// The period rule's first step, after the user's choice of a start date / an
// end date: the other list follows so that the start stays at or before the end.
void KeepEndAtOrAfterStart(QComboBox* start, QComboBox* end);
void KeepStartAtOrBeforeEnd(QComboBox* start, QComboBox* end);

}  // namespace brontal
