#pragma once
// The saved player list (pl_list.lst) and saved clan list (kl_list.lst):
// 98-byte records, a Name of up to 64 and an Id of up to 32 characters.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_layout.h"

namespace brontal {

struct TListRecord {
  std::string Name;  // Windows-1251
  std::string Id;    // decimal digits, or "-" when the search found none
  bool operator==(const TListRecord&) const = default;
};

std::array<std::uint8_t, kListRecordSize> EncodeListRecord(const TListRecord& record);
TListRecord DecodeListRecord(const std::uint8_t* bytes);

enum class AppendResult { Added, Duplicate };

// All records in file order. Throws FileAccessError when the file is missing.
std::vector<TListRecord> ReadListRecords(std::string_view listFile);
// Duplicate (nothing written) when a record with that Name exists; else one
// record (name cut to 64, id cut to 32) is written at the end.
AppendResult AppendListRecord(std::string_view listFile, const std::string& name, const std::string& id);
// Drops every record with that Name: written to delete.tmp, then renamed over
// the list in one step, so no failure loses the list.
void RemoveListRecords(std::string_view listFile, const std::string& name);

}  // namespace brontal
