/*
 * Computes a snapshot's career figures and shares and gives the figures their display text and
 * name. Figure works from a decoded record and FiguresAt from stored bytes; both end in the same
 * SharePercent and PerBattle quotients, so a change to one route has to be mirrored in the other.
 * A new SnapshotFigure needs a case in each switch as well as a place in FiguresAt's list.
 */
#include "presentation/snapshot_figures.h"

#include "presentation/texts.h"

namespace brontal {

SnapshotShares Shares(const TStatRecord& r) {
  // Draws are not stored but are what wins and losses leave: 100 battles with 55 wins and 40
  // losses give 5. Widening the first operand makes the whole subtraction 64-bit.
  const std::int64_t draws = std::int64_t{r.battles} - r.losses - r.wins;
  return {SharePercent(r.wins, r.battles), SharePercent(r.losses, r.battles), SharePercent(draws, r.battles),
          SharePercent(r.survived, r.battles)};
}

double Figure(const TStatRecord& r, SnapshotFigure figure) {
  const RecordFigures figures = FiguresOf(r);
  switch (figure) {
    case SnapshotFigure::Er:
      return figures.er;
    case SnapshotFigure::WinShare:
      return figures.winShare;
    case SnapshotFigure::DamagePerBattle:
      return figures.damagePerBattle;
    case SnapshotFigure::XpPerBattle:
      return figures.xpPerBattle;
    case SnapshotFigure::SurvivalShare:
      return figures.survivalShare;
  }
  // Reached only by a value outside the enumerators.
  return 0.0;
}

std::array<double, kSnapshotFigures.size()> FiguresAt(const std::uint8_t* record) {
  // The list returned below is positional, so reordering kSnapshotFigures without reordering it
  // stops the build here.
  static_assert(kSnapshotFigures[0] == SnapshotFigure::Er && kSnapshotFigures[1] == SnapshotFigure::WinShare &&
                kSnapshotFigures[2] == SnapshotFigure::DamagePerBattle &&
                kSnapshotFigures[3] == SnapshotFigure::XpPerBattle &&
                kSnapshotFigures[4] == SnapshotFigure::SurvivalShare);
  const std::int32_t battles = RecordInt32(record, kBattlesOffset);
  return {RecordEr(record), SharePercent(RecordInt32(record, kWinsOffset), battles),
          PerBattle(RecordInt32(record, kDamageOffset), battles),
          PerBattle(RecordInt32(record, kTotalXpOffset), battles),
          SharePercent(RecordInt32(record, kSurvivedOffset), battles)};
}

QString FigureText(double value, SnapshotFigure figure) {
  switch (figure) {
    case SnapshotFigure::DamagePerBattle:
      return Fixed0(value);
    case SnapshotFigure::XpPerBattle:
      // As the experience tab's period average: the fraction dropped.
      return IntText(static_cast<long long>(value));
    case SnapshotFigure::WinShare:
    case SnapshotFigure::SurvivalShare:
      return Fixed2(value) + QStringLiteral("%");
    case SnapshotFigure::Er:
      // Er takes the form after the switch, two decimals with no percent sign.
      break;
  }
  return Fixed2(value);
}

QString FigureName(SnapshotFigure figure) {
  switch (figure) {
    case SnapshotFigure::Er:
      return texts::PresentationText(texts::kErFigure);
    case SnapshotFigure::WinShare:
      return texts::PresentationText(texts::kWinShareFigure);
    case SnapshotFigure::DamagePerBattle:
      return texts::PresentationText(texts::kDamageFigure);
    case SnapshotFigure::XpPerBattle:
      return texts::PresentationText(texts::kXpFigure);
    case SnapshotFigure::SurvivalShare:
      return texts::PresentationText(texts::kSurvivalFigure);
  }
  return {};
}

}  // namespace brontal
