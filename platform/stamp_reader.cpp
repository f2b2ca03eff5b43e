/*
 * Turns stamp texts in Windows-1251 back into a day and a time of day. The StampReader constructor
 * compiles the locale's date and time formats into steps, which ReadDate and ReadTime then walk
 * over the bytes without converting to QString. When a format has a section the steps cannot
 * express, Read tries ReadStampWithLocale first and keeps the steps for the fixed forms of the two
 * interface languages. Read also remembers the last date part and its result, so a run of stamps
 * from one day parses its date once.
 */
#include "platform/stamp_reader.h"

#include <QDate>
#include <QTime>

#include "platform/codepage.h"
#include "platform/digits.h"
#include "platform/language.h"

namespace brontal {
namespace {

using Step = StampReader::Step;

// The Julian day of 1 January 1970, the zero of the axis values from DayX.
constexpr std::int64_t kJulianDayOf1970 = 2440588;
constexpr double kMsecsPerDay = 86400000.0;

// Up to maxDigits digits (at least minDigits) at `at`; -1 when there are fewer.
int ReadNumber(std::string_view text, size_t& at, int minDigits, int maxDigits) {
  // Takes digits greedily: "123" with a maximum of 2 gives 12 and leaves the 3 to the next step.
  // On failure `at` may already have moved, so callers give up the whole form instead of retrying
  // from there.
  int value = 0;
  int digits = 0;
  while (digits < maxDigits && at < text.size() && IsDecimalDigit(text[at])) {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++digits;
  }
  return digits < minDigits ? -1 : value;
}

// Moves `at` only on a match, which lets ReadDate try one month name after another at the same
// place.
bool ReadText(std::string_view text, size_t& at, std::string_view wanted) {
  // Most steps' text is one separator.
  if (wanted.size() == 1) {
    if (at >= text.size() || text[at] != wanted[0]) return false;
    ++at;
    return true;
  }
  // substr throws when `at` is beyond the end; the steps keep to that limit by advancing only over
  // characters they have matched.
  if (text.substr(at, wanted.size()) != wanted) return false;
  at += wanted.size();
  return true;
}

// Folds case for ASCII letters only; other bytes, such as Cyrillic ones in Windows-1251, must be
// equal.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A Qt date or time format as steps; false when it holds a section the steps
// do not read (day names, time zones), which the locale's own parser then reads.
bool CompileFormat(const QString& format, bool twelveHour, std::vector<Step>& steps) {
  // On a false return the steps made so far stay in the vector, so the caller must not use them.
  steps.clear();
  // Neighbouring literals join into one step: d 'de' MMMM becomes Day, the text " de " and
  // MonthName. The test for colonTime_ counts on separators being single steps.
  auto addText = [&steps](const std::string& bytes) {
    if (bytes.empty()) return;
    if (steps.empty() || steps.back().kind != Step::Text) steps.push_back({Step::Text, {}});
    steps.back().text += bytes;
  };
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\'')) {
      // Quoted text; '' is a quote.
      qsizetype end = i + 1;
      QString quoted;
      while (end < format.size()) {
        if (format.at(end) == QLatin1Char('\'')) {
          // A doubled quote inside quoted text stands for one quote and does not close it.
          if (end + 1 < format.size() && format.at(end + 1) == QLatin1Char('\'')) {
            quoted += QLatin1Char('\'');
            end += 2;
            continue;
          }
          break;
        }
        quoted += format.at(end++);
      }
      if (end == i + 1 && end < format.size()) quoted = QStringLiteral("'");  // '' outside quotes
      addText(ToCp1251(quoted));
      // An unclosed quote runs to the end of the format; i then lies past its size and the loop
      // stops.
      i = end + 1;
      continue;
    }
    if (!c.isLetter()) {
      addText(ToCp1251(QString(c)));
      ++i;
      continue;
    }
    qsizetype run = 1;
    while (i + run < format.size() && format.at(i + run) == c) ++run;
    // A letter outside ASCII becomes '?', which no case takes, so the format is refused.
    const char letter = c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?';
    // Stays empty for an unknown letter and also for a run length not listed, such as ddd for a
    // day name; both end in false.
    std::optional<Step::Kind> kind;
    switch (letter) {
      case 'd':
        if (run <= 2) kind = Step::Day;
        break;
      case 'M':
        if (run <= 2) kind = Step::Month;
        if (run == 3 || run == 4) kind = Step::MonthName;
        break;
      case 'y':
        if (run == 2) kind = Step::Year2;
        if (run == 4) kind = Step::Year4;
        break;
      case 'H':
        if (run <= 2) kind = Step::Hour24;
        break;
      case 'h':
        // In Qt formats h counts from 1 to 12 only beside an AM or PM section; otherwise it means
        // the same as H.
        if (run <= 2) kind = twelveHour ? Step::Hour12 : Step::Hour24;
        break;
      case 'm':
        if (run <= 2) kind = Step::Minute;
        break;
      case 's':
        if (run <= 2) kind = Step::Second;
        break;
      case 'z':
        if (run == 1 || run == 3) kind = Step::Msec;
        break;
      case 'A':
      case 'a':
        // "AP", "ap", "A", "a": the locale's AM or PM text.
        kind = Step::AmPm;
        // The run counted above covers equal letters only, so the two different letters of "AP"
        // need their own length.
        if (i + 1 < format.size() && (format.at(i + 1) == QLatin1Char('P') || format.at(i + 1) == QLatin1Char('p')))
          run = 2;
        else
          run = 1;
        break;
      default:
        break;
    }
    if (!kind) return false;
    steps.push_back({*kind, {}});
    i += run;
  }
  return true;
}

// H:mm:ss (hours and minutes of one or two digits); nothing when the text is
// not that.
std::optional<int> ReadColonTime(std::string_view text) {
  size_t at = 0;
  const int hour = ReadNumber(text, at, 1, 2);
  if (hour < 0 || !ReadText(text, at, ":")) return std::nullopt;
  const int minute = ReadNumber(text, at, 1, 2);
  if (minute < 0 || !ReadText(text, at, ":")) return std::nullopt;
  const int second = ReadNumber(text, at, 1, 2);
  // Two digits can hold up to 99, hence the range checks. 09:05:03 gives 545 minutes, 32703
  // seconds and so 32703000 ms.
  if (second < 0 || at != text.size() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return ((hour * 60 + minute) * 60 + second) * 1000;
}

bool HasAmPm(const QString& format) { return format.contains(QLatin1Char('A')) || format.contains(QLatin1Char('a')); }

}  // namespace

std::optional<StampMoment> ReadStampWithLocale(const QLocale& locale, std::string_view stamp) {
  const QString text = FromCp1251(stamp);
  const qsizetype open = text.indexOf(QStringLiteral(" ["));
  const QString datePart = open < 0 ? text : text.left(open);
  // The four-digit year goes first, then the locale's unchanged short format for stamps with a
  // shorter year.
  QDate date = locale.toDate(datePart, StampDateFormat(locale));
  if (!date.isValid()) date = locale.toDate(datePart, QLocale::ShortFormat);
  if (!date.isValid()) return std::nullopt;
  StampMoment moment{date.toJulianDay(), 0};
  if (open >= 0) {
    QString timePart = text.mid(open + 2);
    // The bracket may have been lost when the stamp was cut to its fixed length.
    if (timePart.endsWith(QLatin1Char(']'))) timePart.chop(1);
    QString format = StampTimeFormat(locale);
    // The single letter also admits an hour without a leading zero.
    format.replace(QStringLiteral("HH"), QStringLiteral("H")).replace(QStringLiteral("hh"), QStringLiteral("h"));
    const QTime parsed = locale.toTime(timePart, format);
    if (parsed.isValid()) moment.msecsOfDay = parsed.msecsSinceStartOfDay();
  }
  return moment;
}

// Qt's long time format carries the time zone (" t"), which a stamp does not;
// its short date may use a two-digit year, where a stamp wants four.
QString StampDateFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // The test for yyyy comes first because replacing yy inside it would double the year to eight
  // letters. dd.MM.yy becomes dd.MM.yyyy.
  if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return format;
}

QString StampTimeFormat(const QLocale& locale) {
  QString format = locale.timeFormat(QLocale::LongFormat);
  // Removed together with its space first; a t standing elsewhere goes next, and trimming takes
  // any space left at the ends.
  format.remove(QStringLiteral(" t"));
  format.remove(QLatin1Char('t'));
  return format.trimmed();
}

// Counts calendar days with no time zone applied: 2 January 1970 gives 86400000, and earlier days
// than 1970 are negative.
double DayX(std::int64_t julianDay) { return static_cast<double>(julianDay - kJulianDayOf1970) * kMsecsPerDay; }

double MomentX(const StampMoment& moment) { return DayX(moment.julianDay) + moment.msecsOfDay; }

StampReader::StampReader(const QLocale& locale) : locale_(locale) {
  const QString timeFormat = StampTimeFormat(locale);
  const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
  handParsed_ = CompileFormat(StampDateFormat(locale), false, dateSteps_) &&
                CompileFormat(timeFormat, HasAmPm(timeFormat), timeSteps_);
  // When both formats are equal the short steps stay empty, and ReadDate skips an empty form.
  if (handParsed_ && shortFormat != StampDateFormat(locale))
    handParsed_ = CompileFormat(shortFormat, false, shortDateSteps_);
  // timeSteps_ may stay half made, as Read then uses ReadColonTime for the forms that remain and
  // does not reach ReadTime.
  if (!handParsed_) {  // steps left half made: the locale's own parser reads its forms
    dateSteps_.clear();
    shortDateSteps_.clear();
  }
  // The English interface's form, whatever the locale; under the English
  // interface also the Russian one's (its locale's form in the Russian
  // program), which that locale would not read.
  CompileFormat(QStringLiteral("yyyy-MM-dd"), false, isoDateSteps_);
  // The language is looked up here, once; a reader made before a change of language keeps the
  // forms it has.
  if (InterfaceLanguage() == Language::English) CompileFormat(QStringLiteral("dd.MM.yyyy"), false, russianDateSteps_);
  // Long names come before short ones, or "Mar" would match the start of "March" and leave "ch"
  // unread. Each block has twelve names, so index 14 is 14 % 12 + 1 = 3, March.
  for (const auto form : {QLocale::LongFormat, QLocale::ShortFormat})
    for (int month = 1; month <= 12; ++month) monthNames_.push_back(ToCp1251(locale.monthName(month, form)));
  am_ = ToCp1251(locale.amText());
  pm_ = ToCp1251(locale.pmText());
  colonTime_ = timeSteps_.size() == 5 && timeSteps_[0].kind == Step::Hour24 && timeSteps_[1].kind == Step::Text &&
               timeSteps_[1].text == ":" && timeSteps_[2].kind == Step::Minute && timeSteps_[3].kind == Step::Text &&
               timeSteps_[3].text == ":" && timeSteps_[4].kind == Step::Second;
}

std::optional<std::int64_t> StampReader::ReadDate(std::string_view text, bool& otherForm) const {
  const std::vector<Step>* forms[] = {&dateSteps_, &shortDateSteps_, &isoDateSteps_, &russianDateSteps_};
  for (const std::vector<Step>* steps : forms) {
    if (steps->empty()) continue;
    // Set before the attempt, so on success it describes the form that matched; Read chooses the
    // time reader by it.
    otherForm = steps == &isoDateSteps_ || steps == &russianDateSteps_;
    size_t at = 0;
    int day = -1;
    int month = -1;
    int year = -1;
    bool read = true;
    for (const Step& step : *steps) {
      switch (step.kind) {
        case Step::Day:
          read = (day = ReadNumber(text, at, 1, 2)) >= 0;
          break;
        case Step::Month:
          read = (month = ReadNumber(text, at, 1, 2)) >= 0;
          break;
        case Step::MonthName:
          // An empty name would match at any place, so it is passed over; the loop ends at the
          // first match.
          for (size_t n = 0; n < monthNames_.size() && month < 0; ++n)
            if (!monthNames_[n].empty() && ReadText(text, at, monthNames_[n])) month = static_cast<int>(n % 12) + 1;
          read = month >= 0;
          break;
        case Step::Year2:
          year = ReadNumber(text, at, 2, 2);
          read = year >= 0;
          year += 1900;
          break;
        case Step::Year4:
          read = (year = ReadNumber(text, at, 4, 4)) >= 0;
          break;
        case Step::Text:
          read = ReadText(text, at, step.text);
          break;
        default:
          read = false;
          break;
      }
      if (!read) break;
    }
    // The whole text must be used up: under a two-digit year, 24.03.2013 reads 20 and leaves 13,
    // so that form is refused. QDate::isValid turns down days such as 31.02, and a day or month
    // that was not read, still -1.
    if (read && at == text.size() && QDate::isValid(year, month, day)) return QDate(year, month, day).toJulianDay();
  }
  return std::nullopt;
}

// Returns 0, midnight, for a time that does not read, so a damaged or shortened time does not cost
// the stamp its date.
int StampReader::ReadTime(std::string_view text) const {
  // H:mm:ss, the form of most locales, without walking the steps.
  if (colonTime_) return ReadColonTime(text).value_or(0);
  size_t at = 0;
  int hour = -1;
  int minute = 0;
  int second = 0;
  int msec = 0;
  int half = -1;  // 0 am, 1 pm
  bool twelve = false;
  for (const Step& step : timeSteps_) {
    // Each step leaves a negative value here to report failure; a matched text or AM/PM mark
    // leaves the 0.
    int value = 0;
    switch (step.kind) {
      case Step::Hour24:
      case Step::Hour12:
        twelve = step.kind == Step::Hour12;
        value = hour = ReadNumber(text, at, 1, 2);
        break;
      case Step::Minute:
        value = minute = ReadNumber(text, at, 1, 2);
        break;
      case Step::Second:
        value = second = ReadNumber(text, at, 1, 2);
        break;
      case Step::Msec:
        value = msec = ReadNumber(text, at, 1, 3);
        break;
      case Step::AmPm: {
        const auto matches = [&](const std::string& word) {
          return !word.empty() && SameLetters(text.substr(at, word.size()), word);
        };
        if (matches(am_)) {
          half = 0;
          at += am_.size();
        } else if (matches(pm_)) {
          half = 1;
          at += pm_.size();
        } else {
          value = -1;
        }
        break;
      }
      case Step::Text:
        if (!ReadText(text, at, step.text)) value = -1;
        break;
      default:
        value = -1;
        break;
    }
    if (value < 0) return 0;
  }
  if (at != text.size() || hour < 0) return 0;
  if (twelve) {
    if (hour < 1 || hour > 12 || half < 0) return 0;
    // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 3 PM
    // is 15.
    hour = hour % 12 + (half == 1 ? 12 : 0);
  }
  if (hour > 23 || minute > 59 || second > 59) return 0;
  return ((hour * 60 + minute) * 60 + second) * 1000 + msec;
}

std::optional<StampMoment> StampReader::Read(std::string_view stamp) {
  if (!handParsed_) {
    // A failure here is not final: the stamp may be in one of the fixed forms, which are tried
    // below.
    if (auto moment = ReadStampWithLocale(locale_, stamp)) return moment;
  }
  const size_t open = stamp.find(" [");
  const std::string_view datePart = open == std::string_view::npos ? stamp : stamp.substr(0, open);
  // haveLast_ keeps a first stamp with an empty date part from matching the still empty lastDate_.
  // Failed dates are remembered too. Since Read changes this state, threads sharing one reader
  // would need a lock.
  if (!haveLast_ || datePart != lastDate_) {
    // Copied, because datePart only points into the caller's stamp.
    lastDate_.assign(datePart);
    lastDay_ = ReadDate(datePart, lastOtherForm_);
    haveLast_ = true;
  }
  if (!lastDay_) return std::nullopt;
  // A locale whose forms the steps cannot read got here for the other forms only.
  if (!handParsed_ && !lastOtherForm_) return std::nullopt;
  StampMoment moment{*lastDay_, 0};
  if (open != std::string_view::npos) {
    std::string_view timePart = stamp.substr(open + 2);
    // Absent when the stamp was cut before its end, so it is optional.
    if (!timePart.empty() && timePart.back() == ']') timePart.remove_suffix(1);
    // Both interface languages write the time as H:mm:ss.
    moment.msecsOfDay = lastOtherForm_ ? ReadColonTime(timePart).value_or(0) : ReadTime(timePart);
  }
  return moment;
}

}  // namespace brontal
