/*
 * Checks how numbers and the time stamp become text under a point locale and a comma locale, and
 * how text is parsed back, with wrong input refused by ConversionError. The locale override and
 * the clock are shared by the whole process: a test sets them, calls the formatter, and the
 * fixture restores them. The quick fixed-point formatter is also compared with an exact one over a
 * large set of values. The last tests cover the defaults built into the program and the route of
 * error messages, where each test undoes its own changes.
 */
#include "platform/locale_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/build_config.h"
#include "platform/build_values.h"
#include "platform/errors.h"
#include "platform/message.h"
#include "tests/support/scoped_program_state.h"

namespace brontal {
namespace {

// The two locales differ in all that the tests look at: Russian has a decimal comma and a 24-hour
// clock, US English a decimal point and a 12-hour clock with AM and PM.
const QLocale kRussian(QLocale::Russian, QLocale::Russia);
const QLocale kEnglishUs(QLocale::English, QLocale::UnitedStates);

class LocaleTextTest : public ::testing::Test {
 protected:
  test::ScopedProgramState state_;  // the locale and the clock come back after each test
};

// One value with both expected texts: point is for the C locale, comma for the Russian one. Both
// are written out by hand, so a wrong separator and a stray group separator show alike.
struct FixedCase {
  double value;
  int decimals;
  const char* point;
  const char* comma;
};

TEST_F(LocaleTextTest, FixedPointUsesTheLocaleSeparatorWithoutGrouping) {
  for (const FixedCase& c : {FixedCase{840.714285, 2, "840.71", "840,71"}, FixedCase{0.0, 2, "0.00", "0,00"},
                             FixedCase{0.5, 2, "0.50", "0,50"}, FixedCase{-3.456, 2, "-3.46", "-3,46"},
                             FixedCase{1234567.891, 2, "1234567.89", "1234567,89"}, FixedCase{7.75, 0, "8", "8"},
                             FixedCase{2.4, 0, "2", "2"}, FixedCase{1031.25, 1, "1031.3", "1031,3"}}) {
    SetLocaleOverride(QLocale::c());
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.point) << c.value;
    SetLocaleOverride(kRussian);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.comma) << c.value;
    // The exact expansion that the fast path defers to near a tie says the same.
    EXPECT_EQ(FormatFixedExact(c.value, c.decimals, '.'), c.point) << c.value;
    EXPECT_EQ(FormatFixedExact(c.value, c.decimals, ','), c.comma) << c.value;
  }
}

// Exact ties (values a double holds exactly) round half away from zero, as
// users read them; values just below a tie in binary (1.005, 2.675) do not.
TEST_F(LocaleTextTest, FixedPointTiesRoundHalfAwayFromZero) {
  // 99.995, 999.995 and 0.005 are not exact ties: the nearest doubles lie just above, so they
  // round up, and the first two carry into a new leading digit. 1.005 and 2.675 are stored just
  // below and round down. 2147483647.5 gives a result too large for a 32-bit int, and 1e22 one too
  // large for a 64-bit integer.
  for (const FixedCase& c : {FixedCase{15.625, 2, "15.63", "15,63"},
                             FixedCase{-15.625, 2, "-15.63", "-15,63"},
                             FixedCase{0.125, 2, "0.13", "0,13"},
                             FixedCase{0.375, 2, "0.38", "0,38"},
                             FixedCase{1031.125, 2, "1031.13", "1031,13"},
                             FixedCase{800.5, 0, "801", "801"},
                             FixedCase{0.5, 0, "1", "1"},
                             FixedCase{1.5, 0, "2", "2"},
                             FixedCase{2.5, 0, "3", "3"},
                             FixedCase{-2.5, 0, "-3", "-3"},
                             FixedCase{9.5, 0, "10", "10"},
                             FixedCase{99.995, 2, "100.00", "100,00"},
                             FixedCase{999.995, 2, "1000.00", "1000,00"},
                             FixedCase{1.005, 2, "1.00", "1,00"},
                             FixedCase{2.675, 2, "2.67", "2,67"},
                             FixedCase{0.005, 2, "0.01", "0,01"},
                             FixedCase{1031.25, 1, "1031.3", "1031,3"},
                             FixedCase{4.49999, 0, "4", "4"},
                             FixedCase{2147483647.5, 0, "2147483648", "2147483648"},
                             FixedCase{1e22, 2, "10000000000000000000000.00", "10000000000000000000000,00"}}) {
    SetLocaleOverride(QLocale::c());
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.point) << c.value;
    SetLocaleOverride(kRussian);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.comma) << c.value;
    // The exact expansion that the fast path defers to near a tie says the same.
    EXPECT_EQ(FormatFixedExact(c.value, c.decimals, '.'), c.point) << c.value;
    EXPECT_EQ(FormatFixedExact(c.value, c.decimals, ','), c.comma) << c.value;
  }
}

// A value that rounds to zero is zero: never "-0.00" or "-0".
TEST_F(LocaleTextTest, ValuesThatRoundToZeroHaveNoMinus) {
  // The sign follows the rounded digits, not the input: -0.004999 gives "0.00", while -0.005
  // reaches "-0.01" and keeps its minus. With no decimals, -0.4 gives "0" and the tie -0.5 goes
  // away from zero to "-1".
  for (const FixedCase& c : {FixedCase{-0.001, 2, "0.00", "0,00"}, FixedCase{-0.004999, 2, "0.00", "0,00"},
                             FixedCase{-0.0, 2, "0.00", "0,00"}, FixedCase{-0.0, 0, "0", "0"},
                             FixedCase{-0.4, 0, "0", "0"}, FixedCase{-1e-300, 2, "0.00", "0,00"},
                             FixedCase{-0.005, 2, "-0.01", "-0,01"}, FixedCase{-0.5, 0, "-1", "-1"}}) {
    SetLocaleOverride(QLocale::c());
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.point) << c.value;
    SetLocaleOverride(kRussian);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.comma) << c.value;
    // The exact expansion that the fast path defers to near a tie says the same.
    EXPECT_EQ(FormatFixedExact(c.value, c.decimals, '.'), c.point) << c.value;
    EXPECT_EQ(FormatFixedExact(c.value, c.decimals, ','), c.comma) << c.value;
  }
}

// The fast path (a scaled integer) against the exact expansion: values next
// to every tie (one step of the double either side), random values of every
// size the tabs and exports meet, and the extremes where the fast path hands
// over to the exact one.
TEST_F(LocaleTextTest, FastFixedPointMatchesTheExactExpansion) {
  std::vector<std::pair<double, int>> values;
  for (const auto& [value, decimals] : std::vector<std::pair<double, int>>{{15.625, 2},
                                                                           {0.125, 2},
                                                                           {0.375, 2},
                                                                           {1031.125, 2},
                                                                           {800.5, 0},
                                                                           {0.5, 0},
                                                                           {2.5, 0},
                                                                           {99.995, 2},
                                                                           {999.995, 2},
                                                                           {1.005, 2},
                                                                           {2.675, 2},
                                                                           {0.005, 2},
                                                                           {1031.25, 1},
                                                                           {2147483647.5, 0},
                                                                           {0.045, 2}}) {
    // Each of the 15 values is taken as it is, one double nearer zero and one double further away,
    // each with both signs: 90 pairs. A quick path that misjudges a tie by a single step fails
    // here.
    for (const double v : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)})
      for (const double s : {v, -v}) values.emplace_back(s, decimals);
  }
  // The fixed seed gives the same values on every run with the same standard library, so a
  // mismatch can be repeated.
  std::mt19937_64 random(20130324);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    // The exponent is uniform, from -4 to 12, so small and large sizes are met equally often;
    // drawing the value itself uniformly would leave hardly any small ones.
    const double magnitude = std::pow(10.0, unit(random) * 16 - 4);  // 1e-4 .. 1e12
    const double value = (i % 2 ? -1 : 1) * unit(random) * magnitude;
    values.emplace_back(value, i % 4);
    // Shares and ratings written with two decimals land on k/200 often.
    values.emplace_back(std::round(value * 200) / 200, 2);
  }
  // The list has both zeros, the smallest and the largest doubles, values on both sides of 2^40
  // (1099511627776), the infinities and NaN. Each is tried with 12 and -1 decimals too, and there
  // as well the two formatters must agree.
  for (const double extreme :
       {0.0, -0.0, 1e-300, -1e-300, 4.9e-324, 1099511627775.4, 1099511627776.0, 1099511627776.6, 1e15, 1e22,
        1.7976931348623157e308, -1.7976931348623157e308, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    for (const int decimals : {0, 1, 2, 9, 12, -1}) values.emplace_back(extreme, decimals);
  size_t checked = 0;
  for (const auto& [value, decimals] : values) {
    for (const char separator : {'.', ','}) {
      // Text already in the string shows that AppendFixed adds to its end and does not replace it.
      std::string fast = "row;";
      AppendFixed(fast, value, decimals, separator);
      // ASSERT stops at the first mismatch; EXPECT could print hundreds of thousands of them.
      ASSERT_EQ(fast, "row;" + FormatFixedExact(value, decimals, separator)) << value << " " << decimals;
      ++checked;
    }
  }
  // Two separators for each pair: 90 + 400000 + 90 pairs make 800360 comparisons.
  EXPECT_EQ(checked, values.size() * 2);
}

TEST_F(LocaleTextTest, GeneralTextIsShortestWithoutTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  };
  // Two rows fence in the precision. 0.1 + 0.2 is 0.30000000000000004 at 17 significant digits, so
  // "0.3" needs at most 16; 123456789.125 needs at least 12 to keep its fraction.
  for (const Case& c : {Case{1023.5, "1023.5"}, Case{840.71, "840.71"}, Case{2.0, "2"}, Case{0.0, "0"},
                        Case{0.1 + 0.2, "0.3"}, Case{1031.25, "1031.25"}, Case{123456789.125, "123456789.125"}}) {
    SetLocaleOverride(QLocale::c());
    EXPECT_EQ(FormatGeneral(c.value), c.text);
    SetLocaleOverride(kRussian);
    // The Russian text is made by swapping the point for a comma, which works only because no
    // grouping is expected: 123456789,125.
    std::string comma = c.text;
    for (char& ch : comma)
      if (ch == '.') ch = ',';
    EXPECT_EQ(FormatGeneral(c.value), comma);
  }
}

TEST_F(LocaleTextTest, DecimalSeparatorAndParsing) {
  SetLocaleOverride(QLocale::c());
  EXPECT_EQ(DecimalSeparator(), '.');
  // Exact equality is meant: the parsed text must give the same double as the compiler's literal.
  EXPECT_EQ(ParseFloat("840.71"), 840.71);
  EXPECT_THROW(ParseFloat("840,71"), ConversionError);
  SetLocaleOverride(kRussian);
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(ParseFloat("840,71"), 840.71);
  EXPECT_EQ(ParseFloat("-1,5"), -1.5);
  EXPECT_EQ(ParseFloat("0"), 0.0);
  // Only the current locale's separator is accepted, so "840.71", good under the C locale, is
  // refused here. Signs or separators without digits, exponents and blanks are refused as well.
  for (const char* bad : {"840.71", "", "-", ",", "1,2,3", "1e5", " 1", "abc"})
    EXPECT_THROW(ParseFloat(bad), ConversionError) << bad;
}

TEST_F(LocaleTextTest, Int32ConversionRefusesWhatDoesNotFit) {
  EXPECT_EQ(ParseInt32("0"), 0);
  EXPECT_EQ(ParseInt32("007"), 7);
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  // The first value is one above the largest 32-bit int and the third is beyond 64 bits too; both
  // must throw and not wrap to some other number.
  for (const char* bad : {"2147483648", "10002147483", "99999999999999999999999999", "", "12a", "-1", " 1"})
    EXPECT_THROW(ParseInt32(bad), ConversionError) << bad;
}

TEST_F(LocaleTextTest, StampWithAFixedClock) {
  struct Case {
    QLocale locale;
    QTime time;
    const char* stamp;
  };
  // The hour shows the difference: 9 is written "09" in the Russian stamp and "9" with AM in the
  // US one, and 21 becomes "9" with PM.
  for (const Case& c : {Case{kRussian, QTime(21, 5, 3), "24.03.2013 [21:05:03]"},
                        Case{kRussian, QTime(9, 5, 3), "24.03.2013 [09:05:03]"},
                        Case{kEnglishUs, QTime(21, 5, 3), "3/24/2013 [9:05:03 PM]"},
                        Case{kEnglishUs, QTime(9, 5, 3), "3/24/2013 [9:05:03 AM]"}}) {
    SetLocaleOverride(c.locale);
    // The clock holds c by reference, so it may be asked only within this pass of the loop. The
    // next pass installs a new one, and state_ removes the last.
    SetClock([&] { return QDateTime(QDate(2013, 3, 24), c.time); });
    EXPECT_EQ(StampText(), c.stamp);
  }
}

// Run by ctest through scripts/russian-locale from an English locale: the
// program's default locale then gives the Russian stamp and decimal comma,
// from Qt's own locale data (no Russian system locale is installed for it).
TEST(ProgramLocale, RussianUnderTheDemoEnvironment) {
  if (!std::getenv("BRONTAL_EXPECT_RUSSIAN")) GTEST_SKIP() << "run through scripts/russian-locale only";
  SetClock([] { return QDateTime(QDate(2026, 12, 31), QTime(8, 2, 7)); });
  EXPECT_EQ(StampText(), "31.12.2026 [08:02:07]");
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(FormatFixed(840.5, 2), "840,50");
  // This test has no fixture to restore the clock, so it takes the fixed one out itself.
  SetClock(nullptr);
}

TEST(BuildValues, EnvironmentOverridesTheBuildDefault) {
  // Cleared first, so that a value set in the developer's own shell cannot hide the built-in
  // default.
  unsetenv("BRONTAL_API_HOST");
  EXPECT_EQ(ApiHost(), BRONTAL_DEFAULT_API_HOST);
  EXPECT_EQ(SourceToken(), BRONTAL_DEFAULT_SOURCE_TOKEN);
  setenv("BRONTAL_API_HOST", "127.0.0.1:9999", 1);
  EXPECT_EQ(ApiHost(), "127.0.0.1:9999");
  setenv("BRONTAL_API_HOST", "", 1);  // empty counts as unset
  EXPECT_EQ(ApiHost(), BRONTAL_DEFAULT_API_HOST);
  unsetenv("BRONTAL_API_HOST");
}

TEST(Message, ShowErrorGoesToTheInstalledPresenter) {
  std::vector<std::string> shown;
  SetMessagePresenter([&](std::string_view text) { shown.emplace_back(text); });
  ShowError("Количество боев не изменилось");
  // The presenter refers to the local vector shown and must be removed before that goes out of
  // scope. The next message then has to bypass it, so shown keeps a single text.
  SetMessagePresenter(nullptr);
  ShowError("to standard error");
  EXPECT_EQ(shown, std::vector<std::string>{"Количество боев не изменилось"});
}

}  // namespace
}  // namespace brontal
