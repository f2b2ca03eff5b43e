/*
 * Draws the four statistics tabs by rewriting one window's shared labels from PeriodStart and
 * PeriodEnd. Controls are looked up by object name at each use and absent ones are passed over, so
 * no pointer into the window is kept. A tab routine first sets colours, highlights and the
 * visibility of the two label sets, then fills in the texts. The visible highlight picture is the
 * record of which tab is active: ActiveTab reads it back, and RedrawActiveTab reruns the matching
 * routine.
 */
#include "presentation/tabs.h"

#include <QLabel>
#include <array>
#include <cstdint>

#include "platform/locale_text.h"
#include "presentation/period.h"

namespace brontal {
namespace {

// Row i of the general set is kValueLabels[i] beside kCaptionLabels[i], so both arrays must keep
// the same order and length.
constexpr std::array<const char*, 6> kValueLabels = {"lbl1", "lbl2", "lbl3", "lbl4", "lbl5", "lbl6"};
constexpr std::array<const char*, 6> kCaptionLabels = {"lbl11", "lbl12", "lbl13", "lbl14", "lbl15", "lbl16"};
// The last two names drop the underscore, so the names are listed and not built from a number.
// Entry i is paired with kRatingValues[i].
constexpr std::array<const char*, 12> kRatingCaptions = {"lblr_1", "lblr_2", "lblr_3", "lblr_4",  "lblr_5", "lblr_6",
                                                         "lblr_7", "lblr_8", "lblr_9", "lblr_10", "lblr11", "lblr12"};
constexpr std::array<const char*, 12> kRatingValues = {"lblr_11", "lblr_12", "lblr_13", "lblr_14",
                                                       "lblr_15", "lblr_16", "lblr_17", "lblr_18",
                                                       "lblr_19", "lblr_20", "lblr111", "lblr112"};
// The position is the tab number less one; GeneralPrologue and ActiveTab both rely on this order.
constexpr std::array<const char*, 4> kHighlights = {"img_tabon_1", "img_tabon_2", "img_tabon_3", "img_tabon_4"};

QWidget* Control(QWidget* window, const char* name) { return window->findChild<QWidget*>(QString::fromLatin1(name)); }
// Null also when a control of that name exists but is not a QLabel, so SetText then does nothing
// while SetVisible still works on it.
QLabel* Label(QWidget* window, const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name)); }

void SetVisible(QWidget* window, const char* name, bool visible) {
  if (QWidget* control = Control(window, name)) control->setVisible(visible);
}

void SetText(QWidget* window, const char* name, const QString& text) {
  if (QLabel* label = Label(window, name)) label->setText(text);
}

void SetColour(QWidget* window, const char* name, const QColor& colour) {
  QWidget* control = Control(window, name);
  if (!control) return;
  QPalette palette = control->palette();
  // All three groups get the colour, so the text does not change its look when the window loses
  // focus or the control is disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::Text, colour);
  }
  control->setPalette(palette);
}

QString Ru(const char* utf8) { return QString::fromUtf8(utf8); }

// The tab prologue of tabs 1 to 3.
void GeneralPrologue(QWidget* window, int tab, const QColor& value, const QColor& caption) {
  // Must run before a tab's own visibility changes, because it shows all six rows again. The
  // highlights are cleared first and the tab's own one shown last, which leaves one active tab.
  // The tab number starts at 1 and must stay within 1 to 3 here.
  SetTabColours(window, value, caption);
  HideTabHighlights(window);
  SetRatingLabelsVisible(window, false);
  SetGeneralLabelsVisible(window, true);
  SetVisible(window, kHighlights[static_cast<size_t>(tab - 1)], true);
}

// A share row of the general tab: count n of S and E, and the test value.
QString ShareRow(std::int64_t sn, std::int64_t en, std::int64_t test, const TStatRecord& s, const TStatRecord& e) {
  // The test value decides between a bare 0 and the full row. With 50 of 100 at the start and 66
  // of 120 at the end the shares are 50 and 55 %, giving "50 +16 [ 50.00% +5.00% ]".
  if (test == 0) return QStringLiteral("0");
  // A start without battles has no share; it counts as 0 % (as the other tabs
  // show 0 wherever their divisor is 0).
  const double ps = s.battles == 0 ? 0.0 : static_cast<double>(sn * 100) / static_cast<double>(s.battles);
  const double pe = static_cast<double>(en * 100) / static_cast<double>(e.battles);
  const double delta = pe - ps;
  return IntText(sn) + QStringLiteral(" +") + IntText(en - sn) + QStringLiteral(" [ ") + Fixed2(ps) +
         QStringLiteral("% ") + SignPrefix(delta) + Fixed2(delta) + QStringLiteral("% ]");
}

// A counting row of the battle tab.
QString CountingRow(std::int32_t sf, std::int32_t ef, std::int64_t battles, int decimals) {
  // Here the end value itself is the test: a total of 0 shows a bare 0 without the bracket.
  if (ef == 0) return QStringLiteral("0");
  const std::int64_t d = std::int64_t{ef} - sf;
  // The average covers the period alone, not the whole career: 1000 growing to 1050 over 20
  // battles gives 50 / 20 = 2.50. A period without battles shows 0 instead of dividing.
  const QString perBattle =
      battles == 0
          ? QStringLiteral("0")
          : QString::fromStdString(FormatFixed(static_cast<double>(d) / static_cast<double>(battles), decimals));
  return IntText(sf) + QStringLiteral(" +") + IntText(d) + QStringLiteral("   [ ") + perBattle + Ru(" за бой ]");
}

}  // namespace

QString IntText(long long value) { return QString::number(value); }
QString Fixed2(double value) { return QString::fromStdString(FormatFixed(value, 2)); }
QString Fixed0(double value) { return QString::fromStdString(FormatFixed(value, 0)); }
QString GeneralFloat(double value) { return QString::fromStdString(FormatGeneral(value)); }
// The sign goes with the text shown: a difference written as 0.00 is zero.
QString SignPrefix(double difference) { return FormatFixed(difference, 2)[0] != '-' ? QStringLiteral("+") : QString(); }

void SetTabColours(QWidget* window, const QColor& valueColour, const QColor& captionColour) {
  for (const char* name : kValueLabels) SetColour(window, name, valueColour);
  for (const char* name : kCaptionLabels) SetColour(window, name, captionColour);
}

void SetGeneralLabelsVisible(QWidget* window, bool visible) {
  for (size_t i = 0; i < kValueLabels.size(); ++i) {
    SetVisible(window, kCaptionLabels[i], visible);
    SetVisible(window, kValueLabels[i], visible);
  }
}

void SetRatingLabelsVisible(QWidget* window, bool visible) {
  for (size_t i = 0; i < kRatingCaptions.size(); ++i) {
    SetVisible(window, kRatingCaptions[i], visible);
    SetVisible(window, kRatingValues[i], visible);
  }
}

void HideTabHighlights(QWidget* window) {
  for (const char* name : kHighlights) SetVisible(window, name, false);
}

// Tests the highlights in tab order and turns the index into a number from 1. A highlight missing
// from the window is passed over and does not end the search.
int ActiveTab(QWidget* window) {
  for (size_t i = 0; i < kHighlights.size(); ++i) {
    QWidget* highlight = Control(window, kHighlights[i]);
    if (highlight && !highlight->isHidden()) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The routines read the period records afresh at each call, so rerunning the active one brings its
// labels in line with changed records. With no highlight visible nothing is drawn.
void RedrawActiveTab(QWidget* window) {
  // Exactly one highlight is visible; the first visible one decides.
  switch (ActiveTab(window)) {
    case 1:
      ShowGeneralTab(window);
      break;
    case 2:
      ShowBattleTab(window);
      break;
    case 3:
      ShowExperienceTab(window);
      break;
    case 4:
      ShowRatingTab(window);
      break;
    default:
      break;
  }
}

void ShowGeneralTab(QWidget* window) {
  const TStatRecord& s = PeriodStart;
  const TStatRecord& e = PeriodEnd;
  GeneralPrologue(window, 1, QColor(179, 105, 105), QColor(189, 79, 79));
  // This tab has five rows, so the sixth pair, just shown by the prologue, is hidden again.
  SetVisible(window, "lbl6", false);
  SetVisible(window, "lbl16", false);
  SetVisible(window, "lbl5", true);
  SetVisible(window, "lbl15", true);
  SetText(window, "lbl11", Ru("Боев:"));
  SetText(window, "lbl12", Ru("Побед:"));
  SetText(window, "lbl13", Ru("Поражений:"));
  SetText(window, "lbl14", Ru("Ничей:"));
  SetText(window, "lbl15", Ru("Выжил:"));

  if (e.battles == 0) {
    SetText(window, "lbl1", QStringLiteral("0"));
  } else {
    // Widened before subtracting, so the difference cannot overflow 32 bits. It may be negative:
    // 120 battles falling to 95 shows "120 -25".
    const std::int64_t d = std::int64_t{e.battles} - s.battles;
    SetText(window, "lbl1", IntText(s.battles) + QStringLiteral(" ") + SignPrefix(static_cast<double>(d)) + IntText(d));
  }
  // Draws are what remains after losses and wins: 200 battles with 90 losses and 104 wins leave 6.
  // The widened first operand makes the whole subtraction 64-bit.
  const std::int64_t sDraws = std::int64_t{s.battles} - s.losses - s.wins;
  const std::int64_t eDraws = std::int64_t{e.battles} - e.losses - e.wins;
  SetText(window, "lbl2", ShareRow(s.wins, e.wins, e.wins, s, e));
  SetText(window, "lbl3", ShareRow(s.losses, e.losses, e.losses, s, e));
  // The battle count is the test value here, not the draws: a player with battles but no draws
  // still gets the full row, where the other rows would show a bare 0.
  SetText(window, "lbl4", ShareRow(sDraws, eDraws, e.battles, s, e));
  SetText(window, "lbl5", ShareRow(s.survived, e.survived, e.survived, s, e));
}

void ShowBattleTab(QWidget* window) {
  const TStatRecord& s = PeriodStart;
  const TStatRecord& e = PeriodEnd;
  GeneralPrologue(window, 2, QColor(123, 174, 78), QColor(155, 179, 133));
  for (const char* name : {"lbl5", "lbl6", "lbl15", "lbl16"}) SetVisible(window, name, true);
  SetText(window, "lbl11", Ru("Уничтожено:"));
  SetText(window, "lbl12", Ru("Обнаружено:"));
  SetText(window, "lbl13", Ru("Попадания:"));
  SetText(window, "lbl14", Ru("Нанес. повреждения:"));
  SetText(window, "lbl15", Ru("Очки захвата:"));
  SetText(window, "lbl16", Ru("Очки защиты:"));

  // Battles fought within the period, the divisor of the five counting rows below. The hit row
  // does not use it.
  const std::int64_t n = std::int64_t{e.battles} - s.battles;
  SetText(window, "lbl1", CountingRow(s.destroyed, e.destroyed, n, 2));
  SetText(window, "lbl2", CountingRow(s.detected, e.detected, n, 2));
  if (e.hit_percent == 0) {
    SetText(window, "lbl3", QStringLiteral("0"));
  } else {
    // A difference in percentage points, not a relative change: 60 rising to 63 shows "60% +3%".
    const int d = int{e.hit_percent} - int{s.hit_percent};
    SetText(window, "lbl3",
            IntText(s.hit_percent) + QStringLiteral("% ") + SignPrefix(d) + IntText(d) + QStringLiteral("%"));
  }
  // Damage per battle is shown in whole numbers, the other averages with two decimals.
  SetText(window, "lbl4", CountingRow(s.damage, e.damage, n, 0));
  SetText(window, "lbl5", CountingRow(s.capture_points, e.capture_points, n, 2));
  SetText(window, "lbl6", CountingRow(s.defense_points, e.defense_points, n, 2));
}

void ShowExperienceTab(QWidget* window) {
  const TStatRecord& s = PeriodStart;
  const TStatRecord& e = PeriodEnd;
  GeneralPrologue(window, 3, QColor(159, 174, 78), QColor(162, 170, 118));
  // Four rows are used here. Hiding comes after the prologue, which would otherwise show these
  // labels again.
  for (const char* name : {"lbl5", "lbl6", "lbl15", "lbl16"}) SetVisible(window, name, false);
  SetText(window, "lbl11", Ru("Суммарный опыт:"));
  SetText(window, "lbl12", Ru("Средний опыт\\бой:"));
  SetText(window, "lbl13", Ru("Средний опыт\\период:"));
  SetText(window, "lbl14", Ru("Максимальный опыт\\бой:"));

  const QString equals = QStringLiteral("  =  ");
  // The row reads start, gain, end: 1000 growing to 1250 shows "1000 +250  =  1250". Unlike the
  // battle tab, a zero total has no short form.
  SetText(window, "lbl1",
          IntText(s.total_xp) + QStringLiteral(" +") + IntText(std::int64_t{e.total_xp} - s.total_xp) + equals +
              IntText(e.total_xp));
  const std::int64_t avgDelta = std::int64_t{e.avg_xp} - s.avg_xp;
  SetText(window, "lbl2",
          IntText(s.avg_xp) + QStringLiteral(" ") + SignPrefix(static_cast<double>(avgDelta)) + IntText(avgDelta) +
              equals + IntText(e.avg_xp));
  const std::int64_t n = std::int64_t{e.battles} - s.battles;
  // Derived from the totals, while the row above compares the two stored averages. 12500
  // experience over 30 battles gives 416; a period without battles gives 0.
  const std::int64_t average = n == 0 ? 0 : (std::int64_t{e.total_xp} - s.total_xp) / n;  // truncated toward zero
  SetText(window, "lbl3", IntText(average));
  SetText(window, "lbl4",
          IntText(s.max_xp) + QStringLiteral(" +") + IntText(std::int64_t{e.max_xp} - s.max_xp) + equals +
              IntText(e.max_xp));
}

void ShowRatingTab(QWidget* window) {
  const TStatRecord& s = PeriodStart;
  const TStatRecord& e = PeriodEnd;
  // The general prologue does not fit this tab, since the two label sets swap roles: rating labels
  // are shown and general ones hidden. The captions are recoloured but their text is left as it
  // stands.
  for (const char* name : kRatingCaptions) SetColour(window, name, QColor(96, 139, 184));
  for (const char* name : kRatingValues) SetColour(window, name, QColor(52, 119, 185));
  HideTabHighlights(window);
  SetRatingLabelsVisible(window, true);
  SetGeneralLabelsVisible(window, false);
  SetVisible(window, "img_tabon_4", true);

  using Field = std::int32_t TStatRecord::*;
  // The order is that of kRatingValues: field i fills label i. The eleven fields cover the labels
  // up to lblr111, and the twelfth is filled separately below.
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
  for (size_t i = 0; i < kFields.size(); ++i) {
    const std::int64_t d = std::int64_t{e.*kFields[i]} - s.*kFields[i];
    SetText(window, kRatingValues[i],
            IntText(s.*kFields[i]) + QStringLiteral(" ") + SignPrefix(static_cast<double>(d)) + IntText(d));
  }
  // er is a floating-point value, so it cannot join the table of integer fields. The start value
  // is written in general form, the change with two decimals.
  const double d = e.er - s.er;
  SetText(window, "lblr112", GeneralFloat(s.er) + QStringLiteral(" ") + SignPrefix(d) + Fixed2(d));
}

}  // namespace brontal
