#pragma once
// The period on show as two rows of the date lists' shared model (row 0: the
// oldest snapshot): the default rows, the period rule, and the two records
// loaded for the chosen rows. A row names one snapshot, so each one can be
// chosen, also among snapshots with one stamp (a clock set back).
#include <string>

#include "presentation/snapshot_list_model.h"
#include "service/state.h"  // PeriodStart, PeriodEnd: only LoadPeriod writes them

namespace brontal {

// A date list's selection: its row (-1: none) and the stamp it shows
// (Windows-1251).
struct DateChoice {
  int row = -1;
  std::string stamp;
};

struct PeriodRows {
  int start = -1;
  int end = -1;
  bool operator==(const PeriodRows&) const = default;
};

// Start n-2 (or n-1), end n-1; none of a list without rows.
PeriodRows DefaultPeriodRows(int rows);

// The period rule's first step, after the user's choice of a start row / an
// end row: the other row follows so that the start stays at or before the end.
PeriodRows AfterStartChosen(PeriodRows rows);
PeriodRows AfterEndChosen(PeriodRows rows);

// Loads the two chosen snapshots into PeriodStart and PeriodEnd; a choice
// without a row leaves its record as it was. While `lists` (the lists'
// model, may be null) is the account's file as it is, each row's own record
// is read. Else the rows may no longer hold what the lists showed, and the
// shown stamps are looked up in the file as it is now, the later of equal
// stamps winning as a reading in order keeps it. Throws FileAccessError when
// the file cannot be read.
void LoadPeriod(const SnapshotListModel* lists, const AccountId& accountId, const DateChoice& start,
                const DateChoice& end);

}  // namespace brontal
