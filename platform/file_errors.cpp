#include "platform/file_errors.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/errors.h"
#include "platform/texts.h"

namespace brontal {

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOSPC:
      return texts::kNoSpace;
    case EDQUOT:
      return texts::kQuotaExceeded;
    case EACCES:
    case EPERM:
      return texts::kNoAccess;
    case EROFS:
      return texts::kReadOnlyDisk;
    case ENOENT:
      return texts::kNoSuchFile;
    case ENOTDIR:
      return texts::kNotAFolder;
    case EISDIR:
      return texts::kFolderInPlace;
    case EFBIG:
      return texts::kTooLarge;
    case EIO:
      return texts::kInputOutput;
    case ELOOP:
      return texts::kTooManyLinks;
    case ENAMETOOLONG:
      return texts::kNameTooLong;
    case EMFILE:
    case ENFILE:
      return texts::kTooManyOpen;
    case EBUSY:
    case ETXTBSY:
      return texts::kBusy;
    case EEXIST:
    case ENOTEMPTY:
      return texts::kExists;
    case EXDEV:
      return texts::kOtherDisk;
    case ENOMEM:
      return texts::kNoMemory;
    case ENXIO:
    case ENODEV:
      return texts::kDeviceInPlace;
    default:
      return texts::kSystemErrorCode + std::to_string(error);
  }
}

std::string NotAFileText(mode_t mode) {
  if (S_ISDIR(mode)) return texts::kFolderInPlace;
  if (S_ISFIFO(mode)) return texts::kFifoInPlace;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return texts::kDeviceInPlace;
  if (S_ISSOCK(mode)) return texts::kSocketInPlace;
  return texts::kNotARegularFile;
}

void LogFileError(std::string_view path, std::string_view systemText) {
  std::fprintf(stderr, "brontal: %.*s: %.*s\n", static_cast<int>(path.size()), path.data(),
               static_cast<int>(systemText.size()), systemText.data());
}

void ThrowFileError(std::string_view path, int error) {
  LogFileError(path, std::generic_category().message(error));
  throw FileAccessError(std::string(path), SystemErrorText(error));
}

void ThrowNotAFile(std::string_view path, mode_t mode) {
  const std::string reason = NotAFileText(mode);
  const char* kind = S_ISDIR(mode)                    ? "a directory"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "something else";
  LogFileError(path, std::string("not a regular file but ") + kind);
  throw FileAccessError(std::string(path), reason);
}

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace brontal
