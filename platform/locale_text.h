#pragma once
// Clock and locale: the snapshot stamp and every number text the program shows
// come from here, so tests can fix both. Defaults: the user's locale and the
// system clock.
#include <QDateTime>
#include <QLocale>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brontal {

// The locale used instead of the user's (nothing: the user's own); returns the
// one it replaces.
std::optional<QLocale> SetLocaleOverride(std::optional<QLocale> locale);
QLocale CurrentLocale();

using Clock = std::function<QDateTime()>;
// nullptr restores the system clock. Returns the clock it replaces.
Clock SetClock(Clock clock);
QDateTime Now();

// Short date, " [", long time with seconds, "]" (24.03.2013 [09:05:03] in a
// Russian locale), in Windows-1251. Not cut: the snapshot keeps 21 characters.
// The English interface writes 2013-12-24 [23:05:03] whatever the locale.
std::string StampText();
// The inverse of StampText for the chart's date axis: the date part read in
// the locale's short format (a four- or two-digit year), the time part when it
// survived the cut to 21 characters (else midnight). nullopt when the date
// part does not read as a date.
std::optional<QDateTime> StampDateTime(std::string_view stamp);

// The locale's decimal separator.
char DecimalSeparator();

// "%1.2f" and "%1.0f": fixed point, the locale's separator, no grouping;
// exact ties round half away from zero, and a value that rounds to zero is
// written without "-".
std::string FormatFixed(double value, int decimals);
// The same with a separator chosen once, appended: for writers of many numbers.
void AppendFixed(std::string& out, double value, int decimals, char separator);
// The same from the value's exact decimal expansion (1074 digits): what the
// two above give, at a hundred times their cost; they use it near a tie.
std::string FormatFixedExact(double value, int decimals, char separator);
// Shortest text with up to 15 significant digits, no trailing zeros.
std::string FormatGeneral(double value);
// Reads a number written with the locale's separator; ConversionError if not.
double ParseFloat(std::string_view text);
// Reads decimal digits as a signed 32-bit integer; ConversionError on an empty
// text, any non-digit or a value above 2147483647.
std::int32_t ParseInt32(std::string_view digits);

}  // namespace brontal
