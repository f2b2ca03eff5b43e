#pragma once
// Decimal digits: the one check and the one parser of unsigned decimal texts
// (ids, counts read from documents, options, request parameters). No sign,
// no blank, no "+": a text is digits or is not a number.
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace brontal {

constexpr bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// A non-empty text of decimal digits only.
constexpr bool IsDecimalNumber(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!IsDecimalDigit(c)) return false;
  return true;
}

// The value of a non-empty text of decimal digits (leading zeros allowed)
// when it is at most `max` (0 or more); nothing otherwise, overflow included.
constexpr std::optional<std::int64_t> ParseDecimal(std::string_view text,
                                                   std::int64_t max = std::numeric_limits<std::int64_t>::max()) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    const int digit = c - '0';
    if (digit > max || value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace brontal
