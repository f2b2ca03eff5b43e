/*
 * Keeps a clan's members as fixed 57-byte records, each made of three length-prefixed fields:
 * name, account id and role. EmptyRoster starts a file with no records, AppendRosterRecord adds
 * one encoded record at a time, and ReadRoster decodes the whole file in order. Before it touches
 * the file, ReadRoster calls the observer held in a seam shared by the whole program.
 */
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

}  // namespace

RosterReadObserver SetRosterReadObserver(RosterReadObserver observer) {
  return observerSeam.Exchange(std::move(observer));
}

// The array starts zeroed because PutShortString leaves the bytes after a short text alone, so
// equal records encode to equal bytes.
std::array<std::uint8_t, kRosterRecordSize> EncodeRosterRecord(const TRosterRecord& record) {
  std::array<std::uint8_t, kRosterRecordSize> out{};
  PutShortString(out.data(), record.name, kNameCapacity);
  PutShortString(out.data() + kIdOffset, record.accountId, kIdCapacity);
  PutShortString(out.data() + kRoleOffset, record.role, kRoleCapacity);
  return out;
}

// Needs 57 readable bytes; the strings are copies, so the buffer may go afterwards.
TRosterRecord DecodeRosterRecord(const std::uint8_t* bytes) {
  return TRosterRecord{std::string(ShortString(bytes, kNameCapacity)),
                       std::string(ShortString(bytes + kIdOffset, kIdCapacity)),
                       std::string(ShortString(bytes + kRoleOffset, kRoleCapacity))};
}

void EmptyRoster(const ClanId& clanId) { WriteNewFile(RosterFile(clanId), {}); }

void AppendRosterRecord(const ClanId& clanId, const TRosterRecord& record) {
  const std::string file = RosterFile(clanId);
  // Must come first: the size query throws for a missing file and WriteAtOffset does not create
  // one.
  EnsureFile(file);
  // After the last whole record, as a record file's end is.
  const std::uint64_t end = ExistingFileSize(file) / kRosterRecordSize * kRosterRecordSize;
  const auto encoded = EncodeRosterRecord(record);
  // With 130 bytes on disk, end is 130 / 57 * 57 = 114, so the new record overwrites the 16 stray
  // bytes.
  WriteAtOffset(file, end, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

std::vector<TRosterRecord> ReadRoster(const ClanId& clanId) {
  if (const RosterReadObserver& observer = observerSeam.get()) observer(clanId);
  const std::string file = RosterFile(clanId);
  const std::string bytes = ReadFileBytes(file);
  // A partial record at the end is a failed read, as for any record file.
  if (bytes.size() % kRosterRecordSize != 0) throw FileAccessError(file, texts::StoreText(texts::kPartialRecord));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::vector<TRosterRecord> records;
  records.reserve(bytes.size() / kRosterRecordSize);
  // The remainder check above guarantees a full record at each step; an empty file gives an empty
  // list.
  for (size_t pos = 0; pos < bytes.size(); pos += kRosterRecordSize) records.push_back(DecodeRosterRecord(data + pos));
  return records;
}

}  // namespace brontal
