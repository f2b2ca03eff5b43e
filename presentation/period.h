#pragma once
// The period on show: two snapshots of one account, chosen by their stamps in
// the window's two date lists (cbb1 start, cbb2 end). Every routine takes the
// window and finds the lists on it by name, so the player window and the clan
// window share them.
#include <QWidget>
#include <string_view>

#include "store/stat_record.h"

namespace brontal {

// One pair for the whole program, all zero at start; only LoadPeriod writes them.
extern TStatRecord PeriodStart;
extern TStatRecord PeriodEnd;

// Fills cbb1 and cbb2 with the stamps of the account's snapshots (file order)
// and selects the default period: start n-2 (or n-1), end n-1. The file is
// opened before the lists are emptied, so a failed open leaves them as they were.
void FillDateLists(QWidget* window, std::string_view accountId);

// Loads the snapshots whose stamps the two lists select into PeriodStart and
// PeriodEnd; the later of two equal stamps wins. A list without a selection
// leaves its record as it was.
void LoadPeriod(QWidget* window, std::string_view accountId);

// The period rule, run by both windows' cbb1Change / cbb2Change after the
// user's choice: keep the start at or before the end, then LoadPeriod and
// RedrawActiveTab.
void StartDateChosen(QWidget* window, std::string_view accountId);
void EndDateChosen(QWidget* window, std::string_view accountId);

}  // namespace brontal
