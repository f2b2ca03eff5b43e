#pragma once
// The figures of one snapshot that the chart draws and the CSV export writes:
// the same quotients the tabs compute for a period (a share of the battles, a
// count per battle), taken over the snapshot's whole career.
#include <QString>
#include <array>
#include <cstdint>

#include "store/stat_record.h"

namespace brontal {

// count * 100 / battles, in percent; 0 when battles is 0 (the tabs show 0
// wherever their divisor is 0).
double SharePercent(std::int64_t count, std::int64_t battles);
// delta / battles in floating point; 0 when battles is 0.
double PerBattle(std::int64_t delta, std::int64_t battles);

enum class SnapshotFigure { Er, WinShare, DamagePerBattle, XpPerBattle, SurvivalShare };
inline constexpr std::array<SnapshotFigure, 5> kSnapshotFigures = {
    SnapshotFigure::Er, SnapshotFigure::WinShare, SnapshotFigure::DamagePerBattle, SnapshotFigure::XpPerBattle,
    SnapshotFigure::SurvivalShare};

// The figure's value for one snapshot: er; wins and survived as shares of the
// battles; damage and experience per battle.
double Figure(const TStatRecord& record, SnapshotFigure figure);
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
