/*
 * Gives access by index to the fixed-size records of one snapshot file through a descriptor that
 * stays open. Open counts the whole records once and hands the descriptor to the object, which
 * owns it until it is moved from or destroyed; At then reads and decodes one record per call. The
 * count is not refreshed, so records appended later are not included in it.
 */
#include "store/snapshot_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/errors.h"
#include "store/paths.h"
#include "store/record_layout.h"

namespace brontal {
namespace {

[[noreturn]] void Fail(const std::string& file, int error) {
  throw FileAccessError(file, std::generic_category().message(error));
}

}  // namespace

std::optional<SnapshotReader> SnapshotReader::Open(const AccountId& accountId) {
  std::string file = SnapshotFile(accountId);
  const int fd = ::open(WorkPath(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail(file, errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISREG(st.st_mode) ? errno : EISDIR;
    ::close(fd);
    Fail(file, error);
  }
  // The division drops a trailing piece: 300 bytes at 136 each make 2 records, and the last 28
  // bytes are ignored.
  const auto records = static_cast<std::uint64_t>(st.st_size) / kStatRecordSize;
  const int count = static_cast<int>(std::min<std::uint64_t>(records, std::numeric_limits<int>::max()));
  return SnapshotReader(std::move(file), fd, count);
}

SnapshotReader::SnapshotReader(SnapshotReader&& other) noexcept
    : file_(std::move(other.file_)), fd_(std::exchange(other.fd_, -1)), count_(other.count_) {}

SnapshotReader& SnapshotReader::operator=(SnapshotReader&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or overwriting fd_ would leak it.
    if (fd_ >= 0) ::close(fd_);
    file_ = std::move(other.file_);
    fd_ = std::exchange(other.fd_, -1);
    count_ = other.count_;
  }
  return *this;
}

SnapshotReader::~SnapshotReader() {
  if (fd_ >= 0) ::close(fd_);
}

TStatRecord SnapshotReader::At(int i) const {
  std::array<std::uint8_t, kStatRecordSize> bytes{};
  // Widened before multiplying, since record 20000000 starts at byte 2720000000, beyond a 32-bit
  // int.
  const auto offset = static_cast<off_t>(static_cast<std::uint64_t>(i) * kStatRecordSize);
  size_t done = 0;
  while (done < bytes.size()) {
    // pread may return less than asked, so the loop goes on from there: after 100 bytes it asks
    // for the other 36.
    const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(file_, errno);
    // Cut short since it was opened: the record is gone.
    if (n == 0) Fail(file_, ENODATA);
    done += static_cast<size_t>(n);
  }
  return DecodeStatRecord(bytes.data());
}

}  // namespace brontal
