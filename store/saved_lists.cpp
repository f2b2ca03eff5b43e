#include "store/saved_lists.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "store/file_io.h"
#include "store/ids.h"
#include "store/paths.h"
#include "store/text_lines.h"

namespace brontal {
namespace {

constexpr size_t kNameCapacity = kListNameCapacity;
constexpr size_t kIdCapacity = kListIdCapacity;
constexpr size_t kIdOffset = 1 + kNameCapacity;
// Every id a list can hold can be an AccountId or ClanId.
static_assert(AccountId::kCapacity == kListIdCapacity);

std::string GetShortString(const std::uint8_t* at, size_t capacity) { return std::string(ShortString(at, capacity)); }

std::string_view RawName(const std::uint8_t* record) { return ShortString(record, kNameCapacity); }

// Whole 98-byte records of the file; a trailing piece is not a record.
std::string ReadList(std::string_view listFile, size_t& count) {
  std::string bytes = ReadFileBytes(listFile);
  count = bytes.size() / kListRecordSize;
  return bytes;
}

const std::uint8_t* RecordAt(const std::string& bytes, size_t index) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + index * kListRecordSize;
}

std::string_view AsChars(const std::array<std::uint8_t, kListRecordSize>& record) {
  return {reinterpret_cast<const char*>(record.data()), record.size()};
}

}  // namespace

std::array<std::uint8_t, kListRecordSize> EncodeListRecord(const TListRecord& record) {
  std::array<std::uint8_t, kListRecordSize> out{};
  PutShortString(out.data(), record.Name, kNameCapacity);
  PutShortString(out.data() + kIdOffset, record.Id, kIdCapacity);
  return out;
}

TListRecord DecodeListRecord(const std::uint8_t* bytes) {
  return TListRecord{GetShortString(bytes, kNameCapacity), GetShortString(bytes + kIdOffset, kIdCapacity)};
}

std::vector<TListRecord> ReadListRecords(std::string_view listFile) {
  size_t count = 0;
  const std::string bytes = ReadList(listFile, count);
  std::vector<TListRecord> records;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) records.push_back(DecodeListRecord(RecordAt(bytes, i)));
  return records;
}

AppendResult AppendListRecord(std::string_view listFile, const std::string& name, const std::string& id) {
  size_t count = 0;
  const std::string bytes = ReadList(listFile, count);
  for (size_t i = 0; i < count; ++i)
    if (RawName(RecordAt(bytes, i)) == name) return AppendResult::Duplicate;
  const auto record = EncodeListRecord(TListRecord{name, id});
  WriteAtOffset(listFile, static_cast<std::uint64_t>(count) * kListRecordSize, AsChars(record));
  return AppendResult::Added;
}

void RemoveListRecords(std::string_view listFile, const std::string& name) {
  size_t count = 0;
  const std::string bytes = ReadList(listFile, count);
  std::string kept;
  kept.reserve(bytes.size());
  for (size_t i = 0; i < count; ++i) {
    const std::uint8_t* record = RecordAt(bytes, i);
    if (RawName(record) != name) kept.append(reinterpret_cast<const char*>(record), kListRecordSize);
  }
  // delete.tmp, beside the list's final file, gets the kept records whole and
  // with the list's mode; one rename then replaces the list. If it fails the
  // list stays as it was and delete.tmp waits for the next removal, without a
  // message.
  const std::filesystem::path list = FinalFile(WorkPath(listFile), listFile);
  const std::filesystem::path scratch = list.parent_path() / kDeleteScratchFile;
  RemoveStaleScratch(scratch, kDeleteScratchFile);
  {
    AtomicFile copy(scratch, {std::string(kDeleteScratchFile), std::string(kDeleteScratchFile)});
    struct stat old {};
    if (::stat(list.c_str(), &old) == 0) copy.SetMode(old.st_mode & 07777);
    copy.Write(kept);
    copy.Commit();
  }
  std::error_code ignored;
  std::filesystem::rename(scratch, list, ignored);
}

}  // namespace brontal
