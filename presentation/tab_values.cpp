/*
 * Turns a period's start and end records into the texts, colours and row visibility of one
 * statistics tab, and supplies the quotients and number forms that the chart and export code also
 * use. ComputeTab picks the tab's routine, which fills a fresh TabView and returns it, so no state
 * is kept between calls. Most rows show the start value followed by the change; counts are widened
 * to 64 bits before subtraction, so the differences cannot overflow.
 */
#include "presentation/tab_values.h"

#include "platform/locale_text.h"
#include "presentation/texts.h"

namespace brontal {
namespace {

QString Ru(const char* utf8) { return texts::PresentationText(utf8); }

// A share row of the general tab: count n of S and E, and the test value.
QString ShareRow(std::int64_t sn, std::int64_t en, std::int64_t test, const TStatRecord& s, const TStatRecord& e) {
  if (test == 0) return QStringLiteral("0");
  // A start without battles has no share; it counts as 0 % (as the other tabs
  // show 0 wherever their divisor is 0).
  const double ps = SharePercent(sn, s.battles);
  const double pe = SharePercent(en, e.battles);
  const double delta = pe - ps;
  // With a point as decimal sign, 50 wins in 100 battles growing to 65 in 125 reads "50 +15 [
  // 50.00% +2.00% ]": the second percentage is the change in share, not the share of the period.
  return IntText(sn) + QStringLiteral(" +") + IntText(en - sn) + QStringLiteral(" [ ") + Fixed2(ps) +
         QStringLiteral("% ") + SignPrefix(delta) + Fixed2(delta) + QStringLiteral("% ]");
}

// A counting row of the battle tab.
QString CountingRow(std::int32_t sf, std::int32_t ef, std::int64_t battles, int decimals) {
  // Tests the end value only, so an empty counter shows a bare "0" without the bracketed part.
  if (ef == 0) return QStringLiteral("0");
  const std::int64_t d = std::int64_t{ef} - sf;
  // `battles` is the number fought within the period, so the quotient is the period's average
  // rather than the career's. It is zero when both records have the same battle count.
  const QString perBattle =
      battles == 0 ? QStringLiteral("0") : QString::fromStdString(FormatFixed(PerBattle(d, battles), decimals));
  return IntText(sf) + QStringLiteral(" +") + IntText(d) + QStringLiteral("   [ ") + perBattle + Ru(texts::kPerBattle);
}

// Start, change with its sign, e.g. "1234 +6" or "1240 -6".
QString StartAndChange(std::int64_t s, std::int64_t e) {
  const std::int64_t d = e - s;
  // SignPrefix adds only the plus; a negative number brings its own minus.
  return IntText(s) + QStringLiteral(" ") + SignPrefix(static_cast<double>(d)) + IntText(d);
}

}  // namespace

QString IntText(long long value) { return QString::number(value); }
QString Fixed2(double value) { return QString::fromStdString(FormatFixed(value, 2)); }
QString Fixed0(double value) { return QString::fromStdString(FormatFixed(value, 0)); }
QString GeneralFloat(double value) { return QString::fromStdString(FormatGeneral(value)); }
// The sign goes with the text shown: a difference written as 0.00 is zero.
QString SignPrefix(double difference) { return FormatFixed(difference, 2)[0] != '-' ? QStringLiteral("+") : QString(); }

TabView GeneralTab(const TStatRecord& s, const TStatRecord& e) {
  TabView view{.tab = Tab::General, .valueColour = {179, 105, 105}, .captionColour = {189, 79, 79}};
  for (std::size_t i = 0; i < texts::kGeneralCaptions.size(); ++i)
    view.general[i].caption = Ru(texts::kGeneralCaptions[i]);
  // This tab fills five of the six general rows, and rows are visible by default.
  view.general[5].visible = false;

  view.general[0].value = e.battles == 0 ? QStringLiteral("0") : StartAndChange(s.battles, e.battles);
  const std::int64_t sDraws = std::int64_t{s.battles} - s.losses - s.wins;
  const std::int64_t eDraws = std::int64_t{e.battles} - e.losses - e.wins;
  view.general[1].value = ShareRow(s.wins, e.wins, e.wins, s, e);
  view.general[2].value = ShareRow(s.losses, e.losses, e.losses, s, e);
  // Draws are tested on e.battles instead of their own count, so a career with battles but no
  // draws still shows its full row, where the other shares shorten to "0".
  view.general[3].value = ShareRow(sDraws, eDraws, e.battles, s, e);
  view.general[4].value = ShareRow(s.survived, e.survived, e.survived, s, e);
  return view;
}

TabView BattleTab(const TStatRecord& s, const TStatRecord& e) {
  TabView view{.tab = Tab::Battle, .valueColour = {123, 174, 78}, .captionColour = {155, 179, 133}};
  for (std::size_t i = 0; i < texts::kBattleCaptions.size(); ++i)
    view.general[i].caption = Ru(texts::kBattleCaptions[i]);

  // Battles within the period, the divisor for every counting row below.
  const std::int64_t n = std::int64_t{e.battles} - s.battles;
  view.general[0].value = CountingRow(s.destroyed, e.destroyed, n, 2);
  view.general[1].value = CountingRow(s.detected, e.detected, n, 2);
  if (e.hit_percent == 0) {
    view.general[2].value = QStringLiteral("0");
  } else {
    // A change in percentage points: 60 to 62 reads "60% +2%".
    const int d = int{e.hit_percent} - int{s.hit_percent};
    view.general[2].value =
        IntText(s.hit_percent) + QStringLiteral("% ") + SignPrefix(d) + IntText(d) + QStringLiteral("%");
  }
  view.general[3].value = CountingRow(s.damage, e.damage, n, 0);
  view.general[4].value = CountingRow(s.capture_points, e.capture_points, n, 2);
  view.general[5].value = CountingRow(s.defense_points, e.defense_points, n, 2);
  return view;
}

TabView ExperienceTab(const TStatRecord& s, const TStatRecord& e) {
  TabView view{.tab = Tab::Experience, .valueColour = {159, 174, 78}, .captionColour = {162, 170, 118}};
  for (std::size_t i = 0; i < texts::kExperienceCaptions.size(); ++i)
    view.general[i].caption = Ru(texts::kExperienceCaptions[i]);
  view.general[4].visible = false;
  view.general[5].visible = false;

  const QString equals = QStringLiteral("  =  ");
  view.general[0].value = IntText(s.total_xp) + QStringLiteral(" +") + IntText(std::int64_t{e.total_xp} - s.total_xp) +
                          equals + IntText(e.total_xp);
  // An average can fall between two snapshots, so its sign is worked out here, while the total and
  // maximum rows write a fixed plus.
  view.general[1].value = StartAndChange(s.avg_xp, e.avg_xp) + equals + IntText(e.avg_xp);
  const std::int64_t n = std::int64_t{e.battles} - s.battles;
  // The average of the period alone, from the growth in total_xp: 5000 experience over 3 battles
  // gives 1666. It is independent of the stored avg_xp.
  const std::int64_t average = n == 0 ? 0 : (std::int64_t{e.total_xp} - s.total_xp) / n;  // truncated toward zero
  view.general[2].value = IntText(average);
  view.general[3].value = IntText(s.max_xp) + QStringLiteral(" +") + IntText(std::int64_t{e.max_xp} - s.max_xp) +
                          equals + IntText(e.max_xp);
  return view;
}

TabView RatingTab(const TStatRecord& s, const TStatRecord& e) {
  TabView view{.tab = Tab::Rating, .valueColour = {52, 119, 185}, .captionColour = {96, 139, 184}};
  // The rating tab has its own label set, so all six general rows are hidden and the texts go to
  // ratingValues.
  for (auto& row : view.general) row.visible = false;
  using Field = std::int32_t TStatRecord::*;
  // The position here is the row on the rating tab, and it differs from the record's layout order.
  // These 11 fields fill rows 0 to 10, and er takes the twelfth.
  static constexpr std::array<Field, 11> kFields = {&TStatRecord::rating_integrated,
                                                    &TStatRecord::rating_battle_avg_performance,
                                                    &TStatRecord::rating_battle_avg_xp,
                                                    &TStatRecord::rating_battle_wins,
                                                    &TStatRecord::rating_battles,
                                                    &TStatRecord::rating_ctf_points,
                                                    &TStatRecord::rating_damage_dealt,
                                                    &TStatRecord::rating_dropped_ctf_points,
                                                    &TStatRecord::rating_frags,
                                                    &TStatRecord::rating_spotted,
                                                    &TStatRecord::rating_xp};
  for (std::size_t i = 0; i < kFields.size(); ++i) view.ratingValues[i] = StartAndChange(s.*kFields[i], e.*kFields[i]);
  const double d = e.er - s.er;
  // The start value uses the general number form while the change has two decimals. SignPrefix
  // judges by two decimals as well, so the sign agrees with the digits shown.
  view.ratingValues[11] = GeneralFloat(s.er) + QStringLiteral(" ") + SignPrefix(d) + Fixed2(d);
  return view;
}

TabView ComputeTab(Tab tab, const TStatRecord& start, const TStatRecord& end) {
  switch (tab) {
    case Tab::General:
      return GeneralTab(start, end);
    case Tab::Battle:
      return BattleTab(start, end);
    case Tab::Experience:
      return ExperienceTab(start, end);
    case Tab::Rating:
      return RatingTab(start, end);
  }
  // Reached only by a value outside the enumerators, which gets the general tab.
  return GeneralTab(start, end);
}

double SharePercent(std::int64_t count, std::int64_t battles) {
  if (battles == 0) return 0.0;
  // The multiplication is done in 64-bit integers, where a 32-bit count times 100 cannot overflow,
  // and only the division is in floating point: 1 of 3 gives about 33.33.
  return static_cast<double>(count * 100) / static_cast<double>(battles);
}

double PerBattle(std::int64_t delta, std::int64_t battles) {
  if (battles == 0) return 0.0;
  return static_cast<double>(delta) / static_cast<double>(battles);
}

// A snapshot's career figures are the tabs' quotients over the period from
// nothing to that snapshot, computed by the same two routines.
RecordFigures FiguresOf(const TStatRecord& r) {
  // Designated initialisers must follow the declaration order of RecordFigures. That order puts
  // survivalShare third, unlike kSnapshotFigures where it is last, so the two must not be matched
  // by position.
  return {.er = r.er,
          .winShare = SharePercent(r.wins, r.battles),
          .survivalShare = SharePercent(r.survived, r.battles),
          .damagePerBattle = PerBattle(r.damage, r.battles),
          .xpPerBattle = PerBattle(r.total_xp, r.battles)};
}

}  // namespace brontal
