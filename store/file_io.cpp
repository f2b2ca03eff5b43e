#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/file_errors.h"
#include "store/paths.h"

namespace brontal {
namespace {

[[noreturn]] void Fail(std::string_view relative, int error) { ThrowFileError(relative, error); }

// Closes on every path out; a failed close is a failed write.
class Fd {
 public:
  Fd(std::string_view relative, int flags) : relative_(relative), fd_(OpenRegularFile(relative, flags)) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  void WriteAll(std::string_view bytes, std::uint64_t offset, bool positioned) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = positioned
                            ? ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done))
                            : ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(relative_, errno);
      }
      done += static_cast<size_t>(n);
    }
  }
  std::uint64_t Size() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Fail(relative_, errno);
    return static_cast<std::uint64_t>(st.st_size);
  }
  // Reads up to bytes.size() bytes at `offset`; returns how many arrived
  // before the end of the file.
  size_t ReadAt(std::string& bytes, std::uint64_t offset) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(relative_, errno);
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(relative_, errno);
  }

 private:
  std::string_view relative_;
  int fd_ = -1;
};

// The stat of an existing regular file; throws when it is missing or no file.
struct stat RegularFileStat(std::string_view relative) {
  struct stat st {};
  if (::stat(WorkPath(relative).c_str(), &st) != 0) Fail(relative, errno);
  if (!S_ISREG(st.st_mode)) ThrowNotAFile(relative, st.st_mode);
  return st;
}

}  // namespace

int OpenRegularFile(std::string_view relative, int flags, int* openError) {
  const std::filesystem::path path = WorkPath(relative);
  // Looked at before the open: opening a device can have effects of its own,
  // and opening a FIFO waits for its other end.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ThrowNotAFile(relative, st.st_mode);
  if ((flags & O_ACCMODE) != O_RDONLY) IgnoreFileSizeSignal();
  // Non-blocking, should a FIFO take the file's place after the look: the
  // open returns at once and the check below refuses it.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    const int error = errno;
    if (openError) {
      *openError = error;
      return -1;
    }
    Fail(relative, error);
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(relative, error);
  }
  if (!S_ISREG(opened.st_mode)) {
    ::close(fd);
    ThrowNotAFile(relative, opened.st_mode);
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

void WriteNewFile(std::string_view relative, std::string_view bytes) {
  Fd fd(relative, O_WRONLY | O_CREAT | O_TRUNC);
  fd.WriteAll(bytes, 0, false);
  fd.Close();
}

void WriteAtOffset(std::string_view relative, std::uint64_t offset, std::string_view bytes) {
  Fd fd(relative, O_WRONLY);
  fd.WriteAll(bytes, offset, true);
  fd.Close();
}

void AppendToFile(std::string_view relative, std::string_view bytes) {
  Fd fd(relative, O_WRONLY | O_APPEND);
  fd.WriteAll(bytes, 0, false);
  fd.Close();
}

std::uint64_t ExistingFileSize(std::string_view relative) {
  return static_cast<std::uint64_t>(RegularFileStat(relative).st_size);
}

std::string FileVersion(std::string_view relative) {
  const struct stat st = RegularFileStat(relative);
  const long long fields[] = {static_cast<long long>(st.st_dev),
                              static_cast<long long>(st.st_ino),
                              static_cast<long long>(st.st_size),
                              st.st_mtim.tv_sec,
                              st.st_mtim.tv_nsec,
                              st.st_ctim.tv_sec,
                              st.st_ctim.tv_nsec};
  return std::string(reinterpret_cast<const char*>(fields), sizeof fields);
}

bool SameFileOfVersions(std::string_view a, std::string_view b) {
  // The device and the inode lead a version.
  constexpr size_t kIdentity = 2 * sizeof(long long);
  return a.size() >= kIdentity && b.size() >= kIdentity && a.substr(0, kIdentity) == b.substr(0, kIdentity);
}

std::uint64_t ReadLastWholeRecord(std::string_view relative, size_t recordSize, std::string& last) {
  Fd fd(relative, O_RDONLY);
  const std::uint64_t count = fd.Size() / recordSize;
  last.clear();
  if (count > 0) {
    last.resize(recordSize);
    // A file cut short since its size was taken has one record fewer.
    if (fd.ReadAt(last, (count - 1) * recordSize) != recordSize) {
      fd.Close();
      return ReadLastWholeRecord(relative, recordSize, last);
    }
  }
  fd.Close();
  return count;
}

std::uint64_t ReadRecordChunks(std::string_view relative, size_t recordSize, const RecordChunk& each,
                               size_t chunkBytes) {
  return ReadRecordRange(relative, recordSize, 0, UINT64_MAX, each, chunkBytes);
}

std::uint64_t ReadRecordRange(std::string_view relative, size_t recordSize, std::uint64_t first, std::uint64_t count,
                              const RecordChunk& each, size_t chunkBytes) {
  Fd fd(relative, O_RDONLY);
  const std::uint64_t total = fd.Size() / recordSize;
  const std::uint64_t end = first >= total ? first : first + std::min(count, total - first);
  std::string buffer(std::max<size_t>(1, chunkBytes / recordSize) * recordSize, '\0');
  std::uint64_t read = 0;
  while (first + read < end) {
    const size_t wanted = static_cast<size_t>(std::min<std::uint64_t>(buffer.size() / recordSize, end - first - read));
    buffer.resize(wanted * recordSize);
    // A file cut short while it is read ends at its last whole record.
    const size_t got = fd.ReadAt(buffer, (first + read) * recordSize) / recordSize;
    if (got == 0) break;
    each(reinterpret_cast<const std::uint8_t*>(buffer.data()), got, total);
    read += got;
    if (got < wanted) break;
  }
  fd.Close();
  return read;
}

size_t ReadAtOffset(std::string_view relative, std::uint64_t offset, std::string& bytes) {
  // A folder or device in its place is refused when it is opened.
  Fd fd(relative, O_RDONLY);
  const size_t done = fd.ReadAt(bytes, offset);
  fd.Close();
  return done;
}

}  // namespace brontal
