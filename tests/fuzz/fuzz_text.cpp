// The code page and the numbers. Promise: Windows-1251 text round-trips
// through UTF-8 (its one unassigned byte becomes "?"); UTF-8 turned into
// Windows-1251 and back is stable; an integer text is taken exactly when it is
// digits up to 2147483647; a fixed-point text reads back as its value.
#include <QLocale>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "tests/fuzz/fuzz_support.h"

using namespace brontal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  // Byte for byte; the one byte Windows-1251 leaves unassigned may come back as "?".
  const std::string back = Utf8ToCp1251(Cp1251ToUtf8(bytes));
  BRONTAL_PROMISE(back.size() == bytes.size());
  for (size_t i = 0; i < back.size(); ++i)
    BRONTAL_PROMISE(back[i] == bytes[i] || (static_cast<unsigned char>(bytes[i]) == 0x98 && back[i] == '?'));
  const std::string cp1251 = Utf8ToCp1251(bytes);
  BRONTAL_PROMISE(Utf8ToCp1251(Cp1251ToUtf8(cp1251)) == cp1251);

  const auto expected = fuzz::Int32Value(bytes);
  try {
    const std::int32_t parsed = ParseInt32(bytes);
    BRONTAL_PROMISE(expected && parsed == *expected);
  } catch (const ConversionError&) {
    BRONTAL_PROMISE(!expected);
  }

  if (size >= sizeof(double)) {
    double number = 0;
    std::memcpy(&number, data, sizeof number);
    SetLocaleOverride(data[size - 1] & 1 ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c());
    if (std::isfinite(number) && std::fabs(number) < 1e15) {
      for (const int decimals : {0, 2}) {
        const std::string text = FormatFixed(number, decimals);
        // A value that rounds to zero has no minus.
        BRONTAL_PROMISE(text[0] != '-' || text.find_first_not_of("-0.,") != std::string::npos);
        // Within half a unit of the last digit, plus the reading's own rounding.
        const double slack = (decimals == 0 ? 0.5 : 0.005) + 4 * std::fabs(number) * DBL_EPSILON + 1e-12;
        BRONTAL_PROMISE(std::fabs(ParseFloat(text) - number) <= slack);
        // The scaled-integer path writes what the exact expansion writes.
        BRONTAL_PROMISE(text == FormatFixedExact(number, decimals, DecimalSeparator()));
      }
    }
  }
  return 0;
}
