// The four tabs as computations: every row's text, the colours and which rows
// show, from two records and the locale, without any window.
#include "presentation/tab_values.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/locale_text.h"
#include "platform/translation.h"
#include "tests/support/scoped_program_state.h"

namespace brontal {
namespace {

// The worked examples of the four tabs, as one start and one end snapshot.
TStatRecord Start() {
  TStatRecord s;
  // Draws come from the other counts: the general tab's 50 is 1500 - 800 - 650. Changing a count
  // here moves that row and the shares over 1500 battles, such as 800 * 100 / 1500 = 53.33%.
  s.battles = 1500, s.wins = 800, s.losses = 650, s.survived = 500;
  s.destroyed = 2000, s.detected = 1800, s.hit_percent = 64, s.damage = 1500000;
  s.capture_points = 300, s.defense_points = 400;
  s.total_xp = 1200000, s.avg_xp = 800, s.max_xp = 2500;
  s.rating_integrated = 1234, s.rating_battle_avg_performance = 50, s.rating_battle_avg_xp = 60;
  s.rating_battle_wins = 70, s.rating_battles = 80, s.rating_ctf_points = 90, s.rating_damage_dealt = 100;
  s.rating_dropped_ctf_points = 110, s.rating_frags = 120, s.rating_spotted = 130, s.rating_xp = 140;
  s.er = 1023.5;
  return s;
}

// Copies Start() and overwrites part of it, so the fields left out stay equal and their rows must
// show a change of +0, as the rating values from 60 to 140 do. The 25 battles added are the
// divisor of the per-battle figures: 30 more destroyed over 25 gives 1.20.
TStatRecord End() {
  TStatRecord e = Start();
  e.battles = 1525, e.wins = 812, e.losses = 662, e.survived = 505;
  e.destroyed = 2030, e.detected = 1807, e.hit_percent = 65, e.damage = 1520000;
  // Two edge cases side by side: unchanged points give "300 +0   [ 0.00 за бой ]", while a count
  // that ends at 0 is written as a bare "0", without its start of 400 or a change of -400.
  e.capture_points = 300, e.defense_points = 0;
  e.total_xp = 1215010, e.avg_xp = 796, e.max_xp = 2650;
  e.rating_integrated = 1240, e.rating_battle_avg_performance = 45;
  e.er = 1031.25;
  return e;
}

// Counts at the int32 limit catch arithmetic done too narrowly: wins * 100 would overflow 32 bits,
// and the expected share is still 100.00%. With no losses, draws come out as max - max - 0 = 0.
TStatRecord Huge() {
  TStatRecord r;
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  r.battles = max, r.wins = max, r.losses = 0, r.survived = max;
  r.destroyed = max, r.detected = max, r.hit_percent = 255, r.damage = max;
  r.capture_points = max, r.defense_points = max;
  r.total_xp = max, r.avg_xp = max, r.max_xp = max;
  r.rating_integrated = max;
  r.er = 99999.99;
  return r;
}

// state_ is built before SetUp and destroyed after the test body, so it encloses the locale
// override. The C locale gives the decimal point that the expected texts use, whatever the
// machine's own locale; a test needing another one overrides it again.
class TabValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLocaleOverride(QLocale::c()); }
  test::ScopedProgramState state_;
};

// One tab over one period: the value texts it must give, row by row
// (general rows 1..6, or the rating tab's twelve values).
struct RowsCase {
  const char* what;
  Tab tab;
  TStatRecord start, end;
  // May list fewer rows than the tab has: the loop compares just the listed ones, so a case can
  // stop after the rows it is about.
  std::vector<std::string> values;
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.what; }

class TabRowsTest : public TabValuesTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(TabRowsTest, ValueTexts) {
  const RowsCase& c = GetParam();
  const TabView view = ComputeTab(c.tab, c.start, c.end);
  EXPECT_EQ(view.tab, c.tab);
  for (size_t i = 0; i < c.values.size(); ++i) {
    // The rating tab fills ratingValues and the other three fill general, so the case's tab
    // decides which is read. The index is bounded by the case's list alone, so a case must not
    // list more values than the tab has rows.
    const QString text = c.tab == Tab::Rating ? view.ratingValues[i] : view.general[i].value;
    EXPECT_EQ(text.toStdString(), c.values[i]) << c.what << ", row " << i + 1;
  }
}

TStatRecord Zero() { return {}; }
// Losses stay at 662, so the missing wins turn into draws: 1525 - 0 - 662 = 863, which is 813 more
// than the start's 50 and moves the share from 3.33% to 56.59%, a change of +53.26%.
TStatRecord NoWins() {
  TStatRecord e = End();
  e.wins = 0;
  e.destroyed = 0;
  return e;
}
TStatRecord Falling() {
  TStatRecord e = End();
  e.hit_percent = 63;
  return e;
}
// The start share has no battles to divide by and must read 0.00%, so the change equals the whole
// end share: 812 * 100 / 1525 = 53.25%.
TStatRecord StartWithoutBattles() {
  TStatRecord s;
  s.wins = 0;
  return s;
}
// Shows that the period average drops its fraction instead of rounding, which the worked example's
// 15010 / 25 = 600.4, shown as 600, cannot tell. avg_xp is left at 800, so that row reads "800 +0
// =  800".
TStatRecord AverageJustBelow100() {
  TStatRecord e = Start();
  e.battles = 1510;
  e.total_xp = 1200999;  // 999 over 10 battles: 99.9
  return e;
}
TStatRecord ErOf(double er) {
  TStatRecord r;
  r.er = er;
  return r;
}

// A share's change is taken before rounding: 812 of 1525 is 53.246%, less 53.333% is -0.087, shown
// as -0.09, where the rounded shares would give -0.08. In the battle tab a period without battles
// reads "0 за бой", while 0 points over 25 battles read "0.00 за бой". A general or battle count
// that ends at 0 shrinks to "0"; experience and rating rows keep their full form. Test names use
// the index because the descriptions hold spaces and commas, which GoogleTest does not allow in
// names.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabRowsTest,
    ::testing::Values(
        RowsCase{"general, worked example",
                 Tab::General,
                 Start(),
                 End(),
                 {"1500 +25", "800 +12 [ 53.33% -0.09% ]", "650 +12 [ 43.33% +0.08% ]", "50 +1 [ 3.33% +0.01% ]",
                  "500 +5 [ 33.33% -0.22% ]"}},
        RowsCase{"general, one snapshot",
                 Tab::General,
                 End(),
                 End(),
                 {"1525 +0", "812 +0 [ 53.25% +0.00% ]", "662 +0 [ 43.41% +0.00% ]", "51 +0 [ 3.34% +0.00% ]",
                  "505 +0 [ 33.11% +0.00% ]"}},
        RowsCase{"general, all zero", Tab::General, Zero(), Zero(), {"0", "0", "0", "0", "0"}},
        RowsCase{"general, an end count of 0",
                 Tab::General,
                 Start(),
                 NoWins(),
                 {"1500 +25", "0", "650 +12 [ 43.33% +0.08% ]", "50 +813 [ 3.33% +53.26% ]"}},
        RowsCase{"general, start without battles",
                 Tab::General,
                 StartWithoutBattles(),
                 End(),
                 {"0 +1525", "0 +812 [ 0.00% +53.25% ]"}},
        RowsCase{"general, huge values",
                 Tab::General,
                 Huge(),
                 Huge(),
                 {"2147483647 +0", "2147483647 +0 [ 100.00% +0.00% ]", "0", "0 +0 [ 0.00% +0.00% ]",
                  "2147483647 +0 [ 100.00% +0.00% ]"}},
        RowsCase{"battle, worked example",
                 Tab::Battle,
                 Start(),
                 End(),
                 {"2000 +30   [ 1.20 за бой ]", "1800 +7   [ 0.28 за бой ]", "64% +1%",
                  "1500000 +20000   [ 800 за бой ]", "300 +0   [ 0.00 за бой ]", "0"}},
        RowsCase{"battle, falling hit percentage",
                 Tab::Battle,
                 Falling(),
                 End(),
                 {"2030 +0   [ 0 за бой ]", "1807 +0   [ 0 за бой ]", "63% +2%"}},
        RowsCase{"battle, hit percentage falls",
                 Tab::Battle,
                 End(),
                 Falling(),
                 {"2030 +0   [ 0 за бой ]", "1807 +0   [ 0 за бой ]", "65% -2%"}},
        RowsCase{"battle, one snapshot",
                 Tab::Battle,
                 End(),
                 End(),
                 {"2030 +0   [ 0 за бой ]", "1807 +0   [ 0 за бой ]", "65% +0%", "1520000 +0   [ 0 за бой ]",
                  "300 +0   [ 0 за бой ]", "0"}},
        RowsCase{"battle, no destroyed vehicles at the end",
                 Tab::Battle,
                 Start(),
                 NoWins(),
                 {"0", "1800 +7   [ 0.28 за бой ]"}},
        RowsCase{"battle, all zero", Tab::Battle, Zero(), Zero(), {"0", "0", "0", "0", "0", "0"}},
        RowsCase{"battle, huge values",
                 Tab::Battle,
                 Zero(),
                 Huge(),
                 {"0 +2147483647   [ 1.00 за бой ]", "0 +2147483647   [ 1.00 за бой ]", "0% +255%",
                  "0 +2147483647   [ 1 за бой ]"}},
        RowsCase{"experience, worked example",
                 Tab::Experience,
                 Start(),
                 End(),
                 {"1200000 +15010  =  1215010", "800 -4  =  796", "600", "2500 +150  =  2650"}},
        RowsCase{"experience, one snapshot",
                 Tab::Experience,
                 End(),
                 End(),
                 {"1215010 +0  =  1215010", "796 +0  =  796", "0", "2650 +0  =  2650"}},
        RowsCase{
            "experience, all zero", Tab::Experience, Zero(), Zero(), {"0 +0  =  0", "0 +0  =  0", "0", "0 +0  =  0"}},
        RowsCase{"experience, 99.9 per battle shows 99",
                 Tab::Experience,
                 Start(),
                 AverageJustBelow100(),
                 {"1200000 +999  =  1200999", "800 +0  =  800", "99"}},
        RowsCase{"experience, huge values",
                 Tab::Experience,
                 Zero(),
                 Huge(),
                 {"0 +2147483647  =  2147483647", "0 +2147483647  =  2147483647", "1", "0 +2147483647  =  2147483647"}},
        RowsCase{"rating, worked example",
                 Tab::Rating,
                 Start(),
                 End(),
                 {"1234 +6", "50 -5", "60 +0", "70 +0", "80 +0", "90 +0", "100 +0", "110 +0", "120 +0", "130 +0",
                  "140 +0", "1023.5 +7.75"}},
        RowsCase{"rating, all zero",
                 Tab::Rating,
                 Zero(),
                 Zero(),
                 {"0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0.00"}},
        RowsCase{"rating, falling", Tab::Rating, End(), Start(), {"1240 -6", "45 +5"}},
        RowsCase{
            "rating, 1000 shows no decimals",
            Tab::Rating,
            ErOf(1000),
            ErOf(1000),
            {"0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "1000 +0.00"}},
        RowsCase{"rating, huge values",
                 Tab::Rating,
                 Huge(),
                 Zero(),
                 {"2147483647 -2147483647", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0", "0 +0",
                  "0 +0", "99999.99 -99999.99"}}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

// Captions, colours and which rows each tab shows.
struct LookCase {
  Tab tab;
  Rgb value, caption;
  std::vector<std::string> captions;  // general rows in use
  // Needs kGeneralRows entries, since the test indexes it for each row; captions may be shorter,
  // because rows past its end are tested for visibility alone.
  std::vector<bool> visible;          // general rows 1..6
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << "tab " << static_cast<int>(c.tab); }

class TabLookTest : public TabValuesTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(TabLookTest, CaptionsColoursAndRows) {
  const LookCase& c = GetParam();
  const TabView view = ComputeTab(c.tab, Start(), End());
  EXPECT_EQ(view.valueColour, c.value);
  EXPECT_EQ(view.captionColour, c.caption);
  // Only the rating tab uses the separate set of twelve values, which is why its case expects the
  // six general rows hidden and lists no captions.
  EXPECT_EQ(view.UsesRatingSet(), c.tab == Tab::Rating);
  for (size_t i = 0; i < kGeneralRows; ++i) {
    EXPECT_EQ(view.general[i].visible, c.visible[i]) << "row " << i + 1;
    if (i < c.captions.size()) {
      EXPECT_EQ(view.general[i].caption.toStdString(), c.captions[i]) << "row " << i + 1;
    }
  }
}

// Rows in use come first: five for General, six for Battle, four for Experience, none for Rating.
// The test name is built from the tab's number, so a second case for the same tab would repeat a
// name, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(
    Tabs, TabLookTest,
    ::testing::Values(
        LookCase{Tab::General,
                 {179, 105, 105},
                 {189, 79, 79},
                 {"Боев:", "Побед:", "Поражений:", "Ничей:", "Выжил:"},
                 {true, true, true, true, true, false}},
        LookCase{Tab::Battle,
                 {123, 174, 78},
                 {155, 179, 133},
                 {"Уничтожено:", "Обнаружено:", "Попадания:", "Нанес. повреждения:", "Очки захвата:", "Очки защиты:"},
                 {true, true, true, true, true, true}},
        LookCase{Tab::Experience,
                 {159, 174, 78},
                 {162, 170, 118},
                 {"Суммарный опыт:", "Средний опыт\\бой:", "Средний опыт\\период:", "Максимальный опыт\\бой:"},
                 {true, true, true, true, false, false}},
        LookCase{Tab::Rating, {52, 119, 185}, {96, 139, 184}, {}, {false, false, false, false, false, false}}),
    [](const auto& test) { return "tab" + std::to_string(static_cast<int>(test.param.tab)); });

TEST_F(TabValuesTest, RussianLocaleWritesCommas) {
  // Replaces the C locale set by SetUp before any text is built. The comma must appear in shares,
  // per-battle figures and ratings alike, while 2000 gets no group separator.
  SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
  EXPECT_EQ(GeneralTab(Start(), End()).general[1].value.toStdString(), "800 +12 [ 53,33% -0,09% ]");
  EXPECT_EQ(BattleTab(Start(), End()).general[0].value.toStdString(), "2000 +30   [ 1,20 за бой ]");
  EXPECT_EQ(RatingTab(Start(), End()).ratingValues[11].toStdString(), "1023,5 +7,75");
}

// A difference that rounds to zero is written "+0.00", never "-0.00": the sign
// goes with the text shown, not with the unrounded value.
TEST_F(TabValuesTest, ADifferenceThatRoundsToZeroCarriesThePlusSign) {
  struct Case {
    double delta;
    const char* text;
  };
  // Both sides of the rounding limit are covered: 0.004 vanishes at two decimals, -0.005 becomes
  // -0.01. Negative zero must also count as plus, which a look at the sign bit would get wrong.
  for (const Case& c : {Case{-0.001, "+0.00"}, Case{-0.0, "+0.00"}, Case{0.0, "+0.00"}, Case{0.004, "+0.00"},
                        Case{-0.005, "-0.01"}, Case{-7.75, "-7.75"}, Case{7.75, "+7.75"}}) {
    // The minus comes from Fixed2 itself, so SignPrefix adds a plus where the shown text is not
    // negative and nothing where it is; otherwise -7.75 would carry two signs.
    EXPECT_EQ((SignPrefix(c.delta) + Fixed2(c.delta)).toStdString(), c.text) << c.delta;
  }
  // The win share of the general tab: 1 of 3 battles, then 10000 of 30003.
  TStatRecord start, end;
  start.battles = 3, start.wins = 1;
  // The share falls from 33.3333% to 33.3300%: the difference of -0.0033 is negative but rounds to
  // 0.00, so the row must show a plus.
  end.battles = 30003, end.wins = 10000;
  EXPECT_EQ(GeneralTab(start, end).general[1].value.toStdString(), "1 +9999 [ 33.33% +0.00% ]");
  // The rating's difference on the rating tab.
  start.er = 1031.251;
  end.er = 1031.25;
  EXPECT_EQ(RatingTab(start, end).ratingValues[11].toStdString(), "1031.251 +0.00");
}

// The English interface, from a user's Russian locale: every number form of
// the tabs with the decimal point and the English captions and words.
TEST_F(TabValuesTest, EnglishFormsOfEveryNumberFormOfTheTabs) {
  // With the Russian override in force, a decimal point can come only from the switch to English
  // below. Both calls must precede the table, whose texts are computed as it is initialised.
  SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
  UseInterfaceLanguage(Language::English);
  const struct {
    const char* what;
    QString text;
    const char* english;
  } cases[] = {
      // Integers and signed changes.
      {"integer", IntText(2147483647), "2147483647"},
      {"negative integer", IntText(-6), "-6"},
      {"start and change", GeneralTab(Start(), End()).general[0].value, "1500 +25"},
      {"falling change", RatingTab(End(), Start()).ratingValues[0], "1240 -6"},
      {"experience sum", ExperienceTab(Start(), End()).general[0].value, "1200000 +15010  =  1215010"},
      {"experience fall", ExperienceTab(Start(), End()).general[1].value, "800 -4  =  796"},
      // Two decimals and per-battle figures.
      {"two decimals", Fixed2(1023.5), "1023.50"},
      {"per battle, two decimals", BattleTab(Start(), End()).general[0].value, "2000 +30   [ 1.20 per battle ]"},
      {"per battle, no decimals", BattleTab(Start(), End()).general[3].value, "1500000 +20000   [ 800 per battle ]"},
      {"rating and its change", RatingTab(Start(), End()).ratingValues[11], "1023.5 +7.75"},
      {"zero change of a rating", RatingTab(Zero(), Zero()).ratingValues[11], "0 +0.00"},
      // Shares.
      {"share row", GeneralTab(Start(), End()).general[1].value, "800 +12 [ 53.33% -0.09% ]"},
      {"hit ratio", BattleTab(Start(), End()).general[2].value, "64% +1%"},
      {"share that rounds to no change", SignPrefix(-0.004) + Fixed2(-0.004), "+0.00"},
      // Ties half away from zero.
      {"tie up, two decimals", Fixed2(15.625), "15.63"},
      {"tie down, two decimals", Fixed2(-15.625), "-15.63"},
      {"tie, no decimals", Fixed0(800.5), "801"},
      {"negative tie, no decimals", Fixed0(-0.5), "-1"},
      {"near zero, no sign", Fixed0(-0.4), "0"},
      {"general form", GeneralFloat(1031.25), "1031.25"},
  };
  // The ties in the table use values that binary floating point holds exactly, such as 15.625 and
  // 800.5, so they test the rounding rule and not a representation error.
  for (const auto& c : cases) EXPECT_EQ(c.text.toStdString(), c.english) << c.what;

  const std::vector<std::pair<Tab, std::vector<std::string>>> captions = {
      {Tab::General, {"Battles:", "Victories:", "Defeats:", "Draws:", "Survived:"}},
      {Tab::Battle, {"Destroyed:", "Spotted:", "Hit ratio:", "Damage caused:", "Capture points:", "Defence points:"}},
      {Tab::Experience,
       {"Total experience:", "Avg. exp. per battle:", "Avg. exp. in period:", "Max. exp. per battle:"}},
  };
  for (const auto& [tab, expected] : captions) {
    const TabView view = ComputeTab(tab, Start(), End());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(view.general[i].caption.toStdString(), expected[i]);
  }
}

TEST_F(TabValuesTest, TheSameRecordsGiveTheSameValue) {
  // Both calls build their records afresh, so equality must compare contents. The unequal pair,
  // which differs in its start record, proves that the comparison notices a difference.
  EXPECT_EQ(ComputeTab(Tab::Battle, Start(), End()), BattleTab(Start(), End()));
  EXPECT_NE(BattleTab(Start(), End()), BattleTab(End(), End()));
}

struct FiguresCase {
  const char* what;
  TStatRecord record;
  RecordFigures figures;
};
void PrintTo(const FiguresCase& c, std::ostream* os) { *os << c.what; }

class FiguresTest : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(FiguresTest, PerRecordFigures) {
  const FiguresCase& c = GetParam();
  const RecordFigures f = FiguresOf(c.record);
  EXPECT_DOUBLE_EQ(f.er, c.figures.er) << c.what;
  EXPECT_DOUBLE_EQ(f.winShare, c.figures.winShare) << c.what;
  EXPECT_DOUBLE_EQ(f.survivalShare, c.figures.survivalShare) << c.what;
  EXPECT_DOUBLE_EQ(f.damagePerBattle, c.figures.damagePerBattle) << c.what;
  EXPECT_DOUBLE_EQ(f.xpPerBattle, c.figures.xpPerBattle) << c.what;
}

// From the start record, damage is 1500000 / 1500 = 1000 per battle and experience 1200000 / 1500
// = 800. Without battles the quotients must be 0, not NaN or infinity, and a rating of 12.5 is
// passed through unchanged. The huge case fails if 2147483647 * 100 is formed in 32 bits.
INSTANTIATE_TEST_SUITE_P(Records, FiguresTest,
                         ::testing::Values(FiguresCase{"worked start",
                                                       Start(),
                                                       {1023.5, 800.0 * 100 / 1500, 500.0 * 100 / 1500, 1000.0, 800.0}},
                                           FiguresCase{"no battles", ErOf(0), {}},
                                           FiguresCase{"no battles keeps its rating", ErOf(12.5), {.er = 12.5}},
                                           FiguresCase{"huge", Huge(), {99999.99, 100.0, 100.0, 1.0, 1.0}}),
                         [](const auto& test) { return "case" + std::to_string(test.index); });

}  // namespace
}  // namespace brontal
