#pragma once
// The byte layouts of the record files, once: the sizes of each record and of
// its length-prefixed text fields, and the routines that write and read such
// a field (a length byte, then at most `capacity` characters; a length byte
// above the capacity reads as the capacity).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace brontal {

// Snapshot (players/<id>.pst).
inline constexpr std::size_t kStatRecordSize = 136;
inline constexpr std::size_t kStampCapacity = 21;
// Saved player and clan lists (pl_list.lst, kl_list.lst).
inline constexpr std::size_t kListRecordSize = 98;
inline constexpr std::size_t kListNameCapacity = 64;
inline constexpr std::size_t kListIdCapacity = 32;
// Clan roster (klans/<id>_pl_list.pl).
inline constexpr std::size_t kRosterRecordSize = 57;
inline constexpr std::size_t kRosterNameCapacity = 24;
inline constexpr std::size_t kRosterIdCapacity = 10;
inline constexpr std::size_t kRosterRoleCapacity = 20;

static_assert(1 + kListNameCapacity + 1 + kListIdCapacity == kListRecordSize);
static_assert(1 + kRosterNameCapacity + 1 + kRosterIdCapacity + 1 + kRosterRoleCapacity == kRosterRecordSize);

// Writes text cut to capacity; the bytes after it stay as they were (zero).
inline void PutShortString(std::uint8_t* at, std::string_view text, std::size_t capacity) {
  const std::string_view cut = text.substr(0, capacity);
  at[0] = static_cast<std::uint8_t>(cut.size());
  std::memcpy(at + 1, cut.data(), cut.size());
}

inline std::string_view ShortString(const std::uint8_t* at, std::size_t capacity) {
  return {reinterpret_cast<const char*>(at + 1), std::min<std::size_t>(at[0], capacity)};
}

}  // namespace brontal
