#include "platform/locale_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/codepage.h"
#include "platform/digits.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "platform/seam.h"
#include "platform/stamp_reader.h"
#include "platform/texts.h"

namespace brontal {
namespace {

Seam<std::optional<QLocale>> localeSeam;
Seam<Clock> clockSeam;

}  // namespace

std::optional<QLocale> SetLocaleOverride(std::optional<QLocale> locale) {
  return localeSeam.Exchange(std::move(locale));
}
QLocale CurrentLocale() { return localeSeam.get().value_or(QLocale()); }

Clock SetClock(Clock clock) { return clockSeam.Exchange(std::move(clock)); }
QDateTime Now() { return clockSeam.get() ? clockSeam.get()() : QDateTime::currentDateTime(); }

std::string StampText() {
  const QDateTime now = Now();
  // The English interface writes the ISO date and the 24-hour time: 21
  // characters whatever the locale, no AM/PM to cut off, and they sort.
  if (InterfaceLanguage() == Language::English)
    return now.toString(QStringLiteral("yyyy-MM-dd [HH:mm:ss]")).toStdString();
  const QLocale locale = CurrentLocale();
  const QString text = locale.toString(now.date(), StampDateFormat(locale)) + QStringLiteral(" [") +
                       locale.toString(now.time(), StampTimeFormat(locale)) + QStringLiteral("]");
  return ToCp1251(text);
}

std::optional<QDateTime> StampDateTime(std::string_view stamp) {
  const auto moment = StampReader(CurrentLocale()).Read(stamp);
  if (!moment) return std::nullopt;
  return QDateTime(QDate::fromJulianDay(moment->julianDay), QTime::fromMSecsSinceStartOfDay(moment->msecsOfDay));
}

char DecimalSeparator() {
  const QString point = CurrentLocale().decimalPoint();
  return (point.size() == 1 && point.at(0).unicode() < 0x80) ? static_cast<char>(point.at(0).unicode()) : '.';
}

// std::to_chars and std::from_chars ignore the C locale, which Qt sets from
// the environment; the separator is then ours to choose.
//
// Rounding is done here on the value's exact decimal expansion: ties go half
// away from zero (15.625 -> "15.63", 800.5 -> "801"), as users read numbers and
// as the Windows format routine writes them, where to_chars would round them to
// even. A value that rounds to zero has no "-".
std::string FormatFixedExact(double value, int decimals, char separator) {
  if (!std::isfinite(value) || decimals < 0) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  }
  // 1074 fractional digits hold any double exactly (309 integer digits at most).
  static constexpr int kExactDigits = 1074;
  decimals = std::min(decimals, kExactDigits);
  char buffer[1500];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, kExactDigits);
  const std::string_view exact(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t point = exact.find('.');
  const size_t kept = std::min(exact.size(), point + 1 + static_cast<size_t>(decimals));
  std::string digits;  // the integer and kept fractional digits, no point
  digits.reserve(kept);
  for (size_t i = 0; i < kept; ++i)
    if (i != point) digits.push_back(exact[i]);
  if (kept < exact.size() && exact[kept] >= '5') {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const size_t intDigits = digits.size() - static_cast<size_t>(decimals);
  std::string text;
  if (std::signbit(value) && digits.find_first_not_of('0') != std::string::npos) text.push_back('-');
  text.append(digits, 0, intDigits);
  if (decimals > 0) {
    text.push_back(separator);
    text.append(digits, intDigits, std::string::npos);
  }
  return text;
}

// The common case without the exact expansion: the value scaled to an integer
// of at most 40 bits, rounded, unless its fraction lies so near one half that
// the scaling's error (under 2^-13 there) could decide the tie.
void AppendFixed(std::string& out, double value, int decimals, char separator) {
  static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  static constexpr double kLimit = 1099511627776.0;  // 2^40
  const double scaled = decimals >= 0 && decimals <= 9 ? std::fabs(value) * kPowers[decimals] : kLimit;
  if (!(scaled < kLimit)) {  // also NaN
    out += FormatFixedExact(value, decimals, separator);
    return;
  }
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) <= 1.0 / 1024) {
    out += FormatFixedExact(value, decimals, separator);
    return;
  }
  std::uint64_t rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  } while (rounded != 0);
  const bool zero = count == 1 && digits[0] == '0';
  while (count <= decimals) digits[count++] = '0';
  if (std::signbit(value) && !zero) out.push_back('-');
  for (int i = count - 1; i >= 0; --i) {
    out.push_back(digits[i]);
    if (i == decimals && decimals > 0) out.push_back(separator);
  }
}

std::string FormatFixed(double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals, DecimalSeparator());
  return text;
}

std::string FormatGeneral(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  for (char& c : text)
    if (c == '.') c = DecimalSeparator();
  return text;
}

double ParseFloat(std::string_view text) {
  const char separator = DecimalSeparator();
  std::string normalised;
  bool seenSeparator = false;
  bool seenDigit = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDecimalDigit(c)) {
      seenDigit = true;
      normalised.push_back(c);
    } else if (c == separator && !seenSeparator) {
      seenSeparator = true;
      normalised.push_back('.');
    } else if (c == '-' && i == 0) {
      normalised.push_back(c);
    } else {
      throw ConversionError(texts::PlatformText(texts::kNotANumber, {text}));
    }
  }
  if (!seenDigit) throw ConversionError(texts::PlatformText(texts::kNotANumber, {text}));
  double value = 0;
  std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
  return value;
}

std::int32_t ParseInt32(std::string_view digits) {
  const std::optional<std::int64_t> value = ParseDecimal(digits, 2147483647);
  if (!value) throw ConversionError(texts::PlatformText(texts::kNotAnInteger, {digits}));
  return static_cast<std::int32_t>(*value);
}

}  // namespace brontal
