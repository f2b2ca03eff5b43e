#pragma once
// Account and clan ids as types. An id names a file and goes into URLs, so it
// is checked once, where it enters the program (the saved lists, the roster,
// the settings' choice): Parse gives nothing for a text that is not decimal
// digits (a clan id may also be the "-" a search stores when it found none),
// Require throws InvalidInputError for it. A literal id in code is checked
// when it is compiled. Everything that takes an id (SnapshotFile, RosterFile,
// the request URLs) therefore cannot fail on it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/digits.h"

namespace brontal {

[[noreturn]] void ThrowNotAnId(std::string_view text);

template <bool kMayBeDash>
class CheckedId {
 public:
  // The longest id a saved list can hold.
  static constexpr std::size_t kCapacity = 32;

  static constexpr bool IsValid(std::string_view text) {
    if (kMayBeDash && text == "-") return true;
    return text.size() <= kCapacity && IsDecimalNumber(text);
  }
  static std::optional<CheckedId> Parse(std::string_view text) {
    if (!IsValid(text)) return std::nullopt;
    return CheckedId(text);
  }
  static CheckedId Require(std::string_view text) {
    if (!IsValid(text)) ThrowNotAnId(text);
    return CheckedId(text);
  }
  // A literal such as "100"; anything else does not compile.
  template <std::size_t N>
  consteval CheckedId(const char (&literal)[N]) : CheckedId(std::string_view(literal, N - 1)) {  // NOLINT
    if (!IsValid(text())) throw "not an id";
  }

  constexpr std::string_view text() const { return {chars_.data(), size_}; }
  std::string str() const { return std::string(text()); }
  bool operator==(const CheckedId& other) const { return text() == other.text(); }

 private:
  constexpr explicit CheckedId(std::string_view text) : size_(text.size()) {
    for (std::size_t i = 0; i < size_ && i < kCapacity; ++i) chars_[i] = text[i];
  }
  std::array<char, kCapacity> chars_{};
  std::size_t size_ = 0;
};

using AccountId = CheckedId<false>;
using ClanId = CheckedId<true>;

}  // namespace brontal
