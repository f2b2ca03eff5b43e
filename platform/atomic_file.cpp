#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "platform/file_errors.h"

namespace brontal {
namespace {

// Qt reports an open or a rename that failed with texts of its own; the
// errno it leaves is the reason to tell the user.
int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

}  // namespace

std::filesystem::path FinalFile(std::filesystem::path path, std::string_view name) {
  // Followed here rather than by QSaveFile, which writes over the link
  // itself when the links go round in a loop.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return path;
    const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec) ThrowFileError(name, ec.value());
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  ThrowFileError(name, ELOOP);
}

void RemoveStaleScratch(const std::filesystem::path& path, std::string_view name) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) ThrowNotAFile(name, st.st_mode);
  ::unlink(path.c_str());
}

AtomicFile::AtomicFile(const std::filesystem::path& target, RewriteNames names)
    : names_(std::move(names)), final_(FinalFile(target, names_.target)) {
  // What the rename would replace must be a file of ours: a link to a device
  // must not get the device replaced by a regular file.
  struct stat old {};
  const bool hadFile = ::stat(final_.c_str(), &old) == 0;
  if (hadFile && !S_ISREG(old.st_mode)) ThrowNotAFile(names_.target, old.st_mode);
  // QSaveFile refuses a file its user may not write, without saying why.
  if (hadFile && ::access(final_.c_str(), W_OK) != 0) ThrowFileError(names_.target, errno);
  if (!names_.staleScratch.empty()) RemoveStaleScratch(final_.parent_path() / names_.staleScratch, names_.writing);
  IgnoreFileSizeSignal();
  file_.setFileName(QFile::decodeName(QByteArray::fromStdString(final_.native())));
  // Never the target itself: that could leave half a file.
  file_.setDirectWriteFallback(false);
  errno = 0;
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) ThrowFileError(names_.writing, ErrnoOr(EIO));
  fd_ = file_.handle();
  // The old file's permissions stay, set-id bits too (a private 0600 file is
  // not widened).
  if (hadFile) SetMode(old.st_mode & 07777);
}

void AtomicFile::SetMode(mode_t mode) {
  if (::fchmod(fd_, mode) != 0) ThrowFileError(names_.writing, errno);
}

int AtomicFile::TryWrite(std::string_view bytes) noexcept {
  // Straight to the descriptor: the reason of a failed write is its errno.
  size_t done = 0;
  while (writeError_ == 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      writeError_ = errno;
    }
  }
  return writeError_;
}

void AtomicFile::Write(std::string_view bytes) {
  if (const int error = TryWrite(bytes); error != 0) ThrowFileError(names_.writing, error);
}

void AtomicFile::Commit() {
  if (writeError_ != 0) ThrowFileError(names_.writing, writeError_);
  // QSaveFile flushes as well, but drops the flush's failure (a full disk
  // that shows only now).
  if (::fsync(fd_) != 0) ThrowFileError(names_.writing, errno);
  errno = 0;
  if (!file_.commit()) ThrowFileError(names_.target, ErrnoOr(EIO));
}

void AtomicFile::CommitUnflushed() {
  if (writeError_ != 0) ThrowFileError(names_.writing, writeError_);
  const std::filesystem::path scratch =
      final_.parent_path() / (names_.staleScratch.empty() ? final_.filename().string() + ".new" : names_.staleScratch);
  // QSaveFile's file, named or not, is linked under the scratch name; its own
  // entry, never committed, goes when the QSaveFile does.
  const std::string written = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, written.c_str(), AT_FDCWD, scratch.c_str(), AT_SYMLINK_FOLLOW) != 0)
    ThrowFileError(names_.target, errno);
  if (::rename(scratch.c_str(), final_.c_str()) != 0) {
    const int error = errno;
    ::unlink(scratch.c_str());
    ThrowFileError(names_.target, error);
  }
}

void ReplaceFile(const std::filesystem::path& target, RewriteNames names, std::string_view bytes) {
  AtomicFile file(target, std::move(names));
  file.Write(bytes);
  file.Commit();
}

}  // namespace brontal
