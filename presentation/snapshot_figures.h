#pragma once
// The figures of one snapshot that the chart draws and the CSV export writes,
// as the chart's series: FiguresOf of the tab computations (the tabs' own
// quotients over the snapshot's whole career), with their names and texts.
#include <QString>
#include <array>
#include <cstdint>

#include "presentation/tab_values.h"
#include "store/stat_record.h"

namespace brontal {

enum class SnapshotFigure { Er, WinShare, DamagePerBattle, XpPerBattle, SurvivalShare };
inline constexpr std::array<SnapshotFigure, 5> kSnapshotFigures = {
    SnapshotFigure::Er, SnapshotFigure::WinShare, SnapshotFigure::DamagePerBattle, SnapshotFigure::XpPerBattle,
    SnapshotFigure::SurvivalShare};

// The figure's value for one snapshot (a field of FiguresOf).
double Figure(const TStatRecord& record, SnapshotFigure figure);
// All five read straight from a stored record's bytes (its few fields only),
// in kSnapshotFigures order.
std::array<double, kSnapshotFigures.size()> FiguresAt(const std::uint8_t* record);
// Its text in the tabs' forms: "%1.2f" for er and shares, "%1.0f" for damage
// per battle, the integer text (fraction dropped) for experience per battle.
QString FigureText(double value, SnapshotFigure figure);
// Its short Russian name, as the chart's series list and legend show it.
QString FigureName(SnapshotFigure figure);

// The four shares of a snapshot in percent, in the general tab's row order.
struct SnapshotShares {
  double wins = 0;
  double losses = 0;
  double draws = 0;
  double survived = 0;
};
SnapshotShares Shares(const TStatRecord& record);

}  // namespace brontal
