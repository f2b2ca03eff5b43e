#include "store/roster.h"

#include <utility>

#include "platform/errors.h"
#include "platform/seam.h"
#include "store/file_io.h"
#include "store/paths.h"
#include "store/text_lines.h"
#include "store/texts.h"

namespace brontal {
namespace {

constexpr size_t kNameCapacity = kRosterNameCapacity;
constexpr size_t kIdCapacity = kRosterIdCapacity;
constexpr size_t kRoleCapacity = kRosterRoleCapacity;
constexpr size_t kIdOffset = 1 + kNameCapacity;              // 25
constexpr size_t kRoleOffset = kIdOffset + 1 + kIdCapacity;  // 36

Seam<RosterReadObserver> observerSeam;

// Calls `visit` with each record in file order until it returns true. A
// partial record reached at the end is a failed read, as for any record file.
template <typename Visit>
void VisitRoster(const ClanId& clanId, Visit visit) {
  if (const RosterReadObserver& observer = observerSeam.get()) observer(clanId);
  const std::string file = RosterFile(clanId);
  const std::string bytes = ReadFileBytes(file);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  size_t pos = 0;
  for (; pos + kRosterRecordSize <= bytes.size(); pos += kRosterRecordSize)
    if (visit(data + pos)) return;
  if (pos != bytes.size()) throw FileAccessError(file, texts::StoreText(texts::kPartialRecord));
}

}  // namespace

RosterReadObserver SetRosterReadObserver(RosterReadObserver observer) {
  return observerSeam.Exchange(std::move(observer));
}

std::array<std::uint8_t, kRosterRecordSize> EncodeRosterRecord(const TRosterRecord& record) {
  std::array<std::uint8_t, kRosterRecordSize> out{};
  PutShortString(out.data(), record.name, kNameCapacity);
  PutShortString(out.data() + kIdOffset, record.accountId, kIdCapacity);
  PutShortString(out.data() + kRoleOffset, record.role, kRoleCapacity);
  return out;
}

TRosterRecord DecodeRosterRecord(const std::uint8_t* bytes) {
  return TRosterRecord{std::string(ShortString(bytes, kNameCapacity)),
                       std::string(ShortString(bytes + kIdOffset, kIdCapacity)),
                       std::string(ShortString(bytes + kRoleOffset, kRoleCapacity))};
}

void EmptyRoster(const ClanId& clanId) { WriteNewFile(RosterFile(clanId), {}); }

void AppendRosterRecord(const ClanId& clanId, const TRosterRecord& record) {
  const std::string file = RosterFile(clanId);
  EnsureFile(file);
  // After the last whole record, as a record file's end is.
  const std::uint64_t end = ExistingFileSize(file) / kRosterRecordSize * kRosterRecordSize;
  const auto encoded = EncodeRosterRecord(record);
  WriteAtOffset(file, end, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

std::vector<TRosterRecord> ReadRoster(const ClanId& clanId) {
  std::vector<TRosterRecord> records;
  VisitRoster(clanId, [&](const std::uint8_t* record) {
    records.push_back(DecodeRosterRecord(record));
    return false;
  });
  return records;
}

std::string RosterRole(const ClanId& clanId, std::string_view name) {
  std::string result = "0";
  VisitRoster(clanId, [&](const std::uint8_t* record) {
    if (ShortString(record, kNameCapacity) != name) return false;
    result = std::string(ShortString(record + kRoleOffset, kRoleCapacity));
    return true;
  });
  return result;
}

std::string RosterAccountId(const ClanId& clanId, std::string_view name) {
  std::string result = "0";
  VisitRoster(clanId, [&](const std::uint8_t* record) {
    if (ShortString(record, kNameCapacity) != name) return false;
    result = std::string(ShortString(record + kIdOffset, kIdCapacity));
    return true;
  });
  return result;
}

}  // namespace brontal
