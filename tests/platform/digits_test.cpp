// The one digit check and the one decimal parser every layer uses.
#include "platform/digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace brontal {
namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

TEST(Digits, TheCheckIsTheTenAsciiDigits) {
  int digits = 0;
  // The counter is an int because no 8-bit type can reach 256 to end the loop. The cast makes
  // bytes 128 to 255 negative where char is signed, and those must be refused too.
  for (int c = 0; c < 256; ++c)
    if (IsDecimalDigit(static_cast<char>(c))) {
      EXPECT_GE(c, '0');
      EXPECT_LE(c, '9');
      ++digits;
    }
  // The bounds above catch a stranger that passes and this count catches a missing digit; only
  // together do they pin the set to '0'..'9'.
  EXPECT_EQ(digits, 10);
}

TEST(Digits, ANumberIsAtLeastOneDigitAndNothingElse) {
  for (const std::string_view good : {"0", "7", "007", "1234567890", "99999999999999999999999"})
    EXPECT_TRUE(IsDecimalNumber(good)) << good;
  // Arabic-Indic and full-width digits are not decimal digits here.
  for (const std::string_view bad :
       {"", "-", "-1", "+1", " 1", "1 ", "1.0", "1e3", "0x1", "12a", "\xD9\xA1", "\xEF\xBC\x91"})
    EXPECT_FALSE(IsDecimalNumber(bad)) << bad;
  // Compiles only while IsDecimalNumber can be evaluated in a constant expression; an ordinary
  // function would break the build here.
  static_assert(IsDecimalNumber("42") && !IsDecimalNumber("4 2"), "usable where ids are checked at compile time");
}

TEST(Digits, ParsesUpToTheLimitAndNeverOverflows) {
  // max is inclusive: 65535 passes with max 65535, and 65536 gives std::nullopt. A refusal is
  // std::nullopt and not a clipped value, so 0 stays an ordinary result, as in the first row.
  struct Case {
    std::string_view text;
    std::int64_t max;
    std::optional<std::int64_t> value;
  };
  for (const Case& c : {
           Case{"0", 0, 0},
           Case{"1", 0, std::nullopt},
           Case{"007", 7, 7},
           Case{"0000000000000000000000000001", 1, 1},  // leading zeros cost nothing
           Case{"2147483647", 2147483647, 2147483647},
           Case{"2147483648", 2147483647, std::nullopt},
           Case{"10002147483", 2147483647, std::nullopt},
           Case{"65535", 65535, 65535},
           Case{"65536", 65535, std::nullopt},
           Case{"9223372036854775807", kInt64Max, kInt64Max},
           Case{"9223372036854775808", kInt64Max, std::nullopt},
           Case{"18446744073709551616", kInt64Max, std::nullopt},  // 2^64 wraps to 0 without the check
           Case{"99999999999999999999999999", kInt64Max, std::nullopt},
           Case{"", kInt64Max, std::nullopt},
           Case{"-1", kInt64Max, std::nullopt},
           Case{"+1", kInt64Max, std::nullopt},
           Case{" 1", kInt64Max, std::nullopt},
           Case{"1 ", kInt64Max, std::nullopt},
           Case{"12a", kInt64Max, std::nullopt},
           Case{"1:", kInt64Max, std::nullopt},  // the byte after '9'
           Case{"/1", kInt64Max, std::nullopt},  // the byte before '0'
       }) {
    EXPECT_EQ(ParseDecimal(c.text, c.max), c.value) << c.text << " up to " << c.max;
  }
  // Called without a max, the parser must still accept the largest std::int64_t, 2^63 - 1.
  EXPECT_EQ(ParseDecimal("9223372036854775807"), kInt64Max) << "no limit: the whole 64-bit range";
}

}  // namespace
}  // namespace brontal
