#include "platform/stamp_reader.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "platform/locale_text.h"
#include "store/record_layout.h"
#include "tests/support/scoped_program_state.h"

namespace brontal {
namespace {

class StampReaderTest : public ::testing::Test {
 protected:
  test::ScopedProgramState state_;  // the locale and the clock come back after each test
};

const QLocale kLocales[] = {
    QLocale(QLocale::Russian, QLocale::Russia),
    QLocale(QLocale::English, QLocale::UnitedStates),
    QLocale(QLocale::English, QLocale::UnitedKingdom),
    QLocale(QLocale::German, QLocale::Germany),
    QLocale(QLocale::French, QLocale::France),
    QLocale(QLocale::Ukrainian, QLocale::Ukraine),
    QLocale(QLocale::Polish, QLocale::Poland),
    QLocale(QLocale::Japanese, QLocale::Japan),
    QLocale::c(),
};

const QDateTime kMoments[] = {
    QDateTime(QDate(2013, 3, 24), QTime(9, 5, 3)),    QDateTime(QDate(2013, 3, 24), QTime(21, 5, 3)),
    QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0)),   QDateTime(QDate(2000, 1, 1), QTime(12, 0, 59)),
    QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDateTime(QDate(1999, 11, 7), QTime(0, 30, 1)),
};

// Every stamp the program writes, in each locale, as stored (cut to 21
// characters): the date always reads back, the time whenever the cut left it
// whole, and the reading is the locale parser's.
TEST_F(StampReaderTest, ReadsBackEveryStampTheProgramWrites) {
  for (const QLocale& locale : kLocales) {
    SetLocaleOverride(locale);
    StampReader reader(locale);
    for (const QDateTime& when : kMoments) {
      SetClock([&] { return when; });
      const std::string written = StampText();
      const std::string stored = written.substr(0, kStampCapacity);
      SCOPED_TRACE(locale.name().toStdString() + " " + stored);
      const auto moment = reader.Read(stored);
      ASSERT_TRUE(moment.has_value());
      EXPECT_EQ(moment->julianDay, when.date().toJulianDay());
      // A time in letters Windows-1251 lacks (Japanese) is stored as '?' and reads as midnight.
      if (stored == written && written.find('?') == std::string::npos) {
        EXPECT_EQ(moment->msecsOfDay, when.time().msecsSinceStartOfDay());
      }
      EXPECT_EQ(moment, ReadStampWithLocale(locale, stored));
      // The stamp reader of the rest of the program says the same.
      const auto dateTime = StampDateTime(stored);
      ASSERT_TRUE(dateTime.has_value());
      EXPECT_EQ(dateTime->date(), when.date());
      EXPECT_EQ(dateTime->time().msecsSinceStartOfDay(), moment->msecsOfDay);
    }
  }
}

TEST_F(StampReaderTest, MalformedStampsReadAsNoDateOrAsMidnight) {
  struct Case {
    const char* stamp;
    std::optional<QDate> date;  // nullopt: no date
    int msecsOfDay;
  };
  const QDate day(2013, 3, 24);
  const Case cases[] = {
      {"", std::nullopt, 0},
      {"abc", std::nullopt, 0},
      {"[9:05:03]", std::nullopt, 0},
      {"32.01.2013 [9:05:03]", std::nullopt, 0},
      {"29.02.2013 [9:05:03]", std::nullopt, 0},
      {"24.13.2013 [9:05:03]", std::nullopt, 0},
      {"24.03.2013x [9:05:03]", std::nullopt, 0},
      {"24.03.201 [9:05:03]", std::nullopt, 0},
      {"24/03/2013 [9:05:03]", std::nullopt, 0},
      {"24.03.2013", day, 0},
      {"24.03.2013 [", day, 0},
      {"24.03.2013 [9:0", day, 0},
      {"24.03.2013 [25:05:03]", day, 0},
      {"24.03.2013 [9:60:03]", day, 0},
      {"24.03.2013 [9:05:03 PM]", day, 0},
      {"24.03.2013 [9:05:03]", day, (9 * 3600 + 5 * 60 + 3) * 1000},
      {"24.03.2013 [09:05:03]", day, (9 * 3600 + 5 * 60 + 3) * 1000},
      {"24.03.2013 [23:59:59", day, (23 * 3600 + 59 * 60 + 59) * 1000},
      {"1.3.2013 [0:00:00]", QDate(2013, 3, 1), 0},
  };
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  StampReader reader(russian);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    const auto moment = reader.Read(c.stamp);
    ASSERT_EQ(moment.has_value(), c.date.has_value());
    if (!moment) continue;
    EXPECT_EQ(moment->julianDay, c.date->toJulianDay());
    EXPECT_EQ(moment->msecsOfDay, c.msecsOfDay);
  }
}

TEST_F(StampReaderTest, TwelveHourClockReadsBothHalvesOfTheDay) {
  struct Case {
    const char* stamp;
    int hour;
  };
  StampReader reader(QLocale(QLocale::English, QLocale::UnitedStates));
  for (const Case& c :
       {Case{"3/24/2013 [12:05:03 AM", 0}, Case{"3/24/2013 [9:05:03 AM]", 9}, Case{"3/24/2013 [12:05:03 PM", 12},
        Case{"3/24/2013 [9:05:03 PM]", 21}, Case{"3/24/2013 [9:05:03 pm]", 21}, Case{"3/24/2013 [13:05:03 PM", -1},
        Case{"3/24/2013 [9:05:03]", -1}}) {
    SCOPED_TRACE(c.stamp);
    const auto moment = reader.Read(c.stamp);
    ASSERT_TRUE(moment.has_value());
    EXPECT_EQ(moment->msecsOfDay, c.hour < 0 ? 0 : (c.hour * 3600 + 5 * 60 + 3) * 1000);
  }
}

// A clock set back writes an older date after a newer one: the reader's
// memory of the last date must not leak into the next stamp.
TEST_F(StampReaderTest, ClockSetBackReadsEachStampForItself) {
  const char* stamps[] = {"24.03.2013 [9:05:03]",  "24.03.2013 [10:05:03]", "23.03.2013 [23:00:00]", "bad [1:00:00]",
                          "24.03.2013 [11:00:00]", "01.01.2012 [0:00:01]",  "24.03.2013 [11:00:00]"};
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  StampReader sequence(russian);
  for (const char* stamp : stamps) {
    SCOPED_TRACE(stamp);
    EXPECT_EQ(sequence.Read(stamp), StampReader(russian).Read(stamp));
    EXPECT_EQ(sequence.Read(stamp), ReadStampWithLocale(russian, stamp));
  }
}

// x is the stamp's own day and time on a clock without a zone, whatever the
// machine's zone says.
TEST_F(StampReaderTest, AxisXIsTheWrittenMomentWithoutAZone) {
  for (const QDateTime& when : kMoments) {
    const StampMoment moment{when.date().toJulianDay(), when.time().msecsSinceStartOfDay()};
    EXPECT_EQ(MomentX(moment),
              static_cast<double>(QDateTime(when.date(), when.time(), QTimeZone::utc()).toMSecsSinceEpoch()));
    EXPECT_EQ(DayX(moment.julianDay),
              static_cast<double>(QDateTime(when.date(), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch()));
  }
}

}  // namespace
}  // namespace brontal
