#pragma once
// A saved list's record by name, for tests that check what a list holds: the
// program itself only ever walks whole lists.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "store/saved_lists.h"

namespace brontal::test {

// The first record whose Name equals `name`; nullopt when none does. Throws
// as ReadListRecords does.
inline std::optional<TListRecord> FindListRecord(std::string_view listFile, const std::string& name) {
  const std::vector<TListRecord> records = ReadListRecords(listFile);
  const auto found = std::find_if(records.begin(), records.end(), [&](const TListRecord& r) { return r.Name == name; });
  if (found == records.end()) return std::nullopt;
  return *found;
}

}  // namespace brontal::test
