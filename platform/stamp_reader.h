#pragma once
// Snapshot stamps read back into moments, cheaply enough for a history of a
// million snapshots: the locale's stamp form is worked out once into a few
// steps, digits are read by hand, and the date of the last stamp read is kept
// (a file holds many stamps of one day in a row). The moment carries no time
// zone: a chart's x is the day and the time of day as the stamp writes them.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brontal {

// The forms StampText writes: the locale's short date with a four-digit year,
// and its long time without the time zone.
QString StampDateFormat(const QLocale& locale);
QString StampTimeFormat(const QLocale& locale);

struct StampMoment {
  std::int64_t julianDay = 0;
  int msecsOfDay = 0;
  bool operator==(const StampMoment&) const = default;
};

// The locale's own parser, at its old cost: what StampReader::Read stands in
// for, which it falls back on for forms its steps cannot read (and tests hold
// it to).
std::optional<StampMoment> ReadStampWithLocale(const QLocale& locale, std::string_view stamp);

// Milliseconds since 1970-01-01 00:00 on a clock without a zone.
double MomentX(const StampMoment& moment);
double DayX(std::int64_t julianDay);

class StampReader {
 public:
  explicit StampReader(const QLocale& locale);

  // The date part read in the stamp date form (else the locale's short date
  // form, a two-digit year), the time part when it survived the cut to 21
  // characters (else midnight). nullopt when the date part is no date.
  // Stamps written under the other interface language read too: the English
  // interface's 2013-12-24 [23:05:03] always, and under the English interface
  // the Russian 24.12.2013 [23:05:03].
  std::optional<StampMoment> Read(std::string_view stamp);

  struct Step {
    enum Kind : std::uint8_t { Day, Month, MonthName, Year2, Year4, Hour24, Hour12, Minute, Second, Msec, AmPm, Text };
    Kind kind = Text;
    std::string text;  // Text: the bytes to match
  };

 private:
  // otherForm: read in one of the two interface languages' forms, not the
  // locale's.
  std::optional<std::int64_t> ReadDate(std::string_view text, bool& otherForm) const;
  int ReadTime(std::string_view text) const;

  QLocale locale_;
  bool handParsed_ = true;  // false: a form with names the steps do not read (weekdays)
  std::vector<Step> dateSteps_;
  std::vector<Step> shortDateSteps_;  // empty when the same as dateSteps_
  std::vector<Step> timeSteps_;
  std::vector<Step> isoDateSteps_;       // yyyy-MM-dd
  std::vector<Step> russianDateSteps_;   // dd.MM.yyyy, under the English interface only
  bool colonTime_ = false;               // the time steps are H:mm:ss
  std::vector<std::string> monthNames_;  // Windows-1251, short names then long ones, 1-12 each
  std::string am_;
  std::string pm_;
  // The last date part read and its day (nullopt: no date).
  std::string lastDate_;
  std::optional<std::int64_t> lastDay_;
  bool lastOtherForm_ = false;
  bool haveLast_ = false;
};

}  // namespace brontal
