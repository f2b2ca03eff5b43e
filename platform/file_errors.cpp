/*
 * Turns an errno value or a file mode into a FileAccessError. Both throwing functions work out two
 * texts, one for the user and one for the log, write the log line and then throw an exception that
 * carries both. IgnoreFileSizeSignal serves the same path from the other end: it lets an oversized
 * write return an error that can be reported this way.
 */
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
      return texts::PlatformText(texts::kNoSpace);
    case EDQUOT:
      return texts::PlatformText(texts::kQuotaExceeded);
    case EACCES:
    case EPERM:
      return texts::PlatformText(texts::kNoAccess);
    case EROFS:
      return texts::PlatformText(texts::kReadOnlyDisk);
    case ENOENT:
      return texts::PlatformText(texts::kNoSuchFile);
    case ENOTDIR:
      return texts::PlatformText(texts::kNotAFolder);
    // The same words as NotAFileText has for a directory, so the user reads one reason whether a
    // mode check or a failed call found it.
    case EISDIR:
      return texts::PlatformText(texts::kFolderInPlace);
    case EFBIG:
      return texts::PlatformText(texts::kTooLarge);
    case EIO:
      return texts::PlatformText(texts::kInputOutput);
    case ELOOP:
      return texts::PlatformText(texts::kTooManyLinks);
    case ENAMETOOLONG:
      return texts::PlatformText(texts::kNameTooLong);
    case EMFILE:
    case ENFILE:
      return texts::PlatformText(texts::kTooManyOpen);
    case EBUSY:
    case ETXTBSY:
      return texts::PlatformText(texts::kBusy);
    case EEXIST:
    case ENOTEMPTY:
      return texts::PlatformText(texts::kExists);
    case EXDEV:
      return texts::PlatformText(texts::kOtherDisk);
    case ENOMEM:
      return texts::PlatformText(texts::kNoMemory);
    case ENXIO:
    case ENODEV:
      return texts::PlatformText(texts::kDeviceInPlace);
    // The number goes into the text, so an errno without words of its own can still be told apart:
    // EINVAL, 22 on Linux, gives "22".
    default:
      return texts::PlatformText(texts::kSystemErrorCode, {std::to_string(error)});
  }
}

std::string NotAFileText(mode_t mode) {
  if (S_ISDIR(mode)) return texts::PlatformText(texts::kFolderInPlace);
  if (S_ISFIFO(mode)) return texts::PlatformText(texts::kFifoInPlace);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return texts::PlatformText(texts::kDeviceInPlace);
  if (S_ISSOCK(mode)) return texts::PlatformText(texts::kSocketInPlace);
  return texts::PlatformText(texts::kNotARegularFile);
}

// FileAccessError's constructor calls this for its what() text, so the exception's message is in
// the interface language.
std::string FileAccessText(const std::string& path, const std::string& reason) {
  return texts::PlatformText(texts::kFileAccessFailed, {path, reason});
}

// A string_view need not end in a null byte, so each length is passed as the precision of its
// "%.*s".
void LogFileError(std::string_view path, std::string_view systemText) {
  // Under the name of the program that writes, the server's as well.
  std::fprintf(stderr, "%s: %.*s: %.*s\n", program_invocation_short_name, static_cast<int>(path.size()), path.data(),
               static_cast<int>(systemText.size()), systemText.data());
}

// The errno value arrives as a copy, so calls made here that change errno cannot alter the reason.
// ENOSPC logs the system's message and throws with the kNoSpace words.
void ThrowFileError(std::string_view path, int error) {
  const std::string systemText = std::generic_category().message(error);
  LogFileError(path, systemText);
  throw FileAccessError(std::string(path), SystemErrorText(error), systemText);
}

void ThrowNotAFile(std::string_view path, mode_t mode) {
  const std::string reason = NotAFileText(mode);
  // These tests mirror those of NotAFileText; a kind added to one belongs in the other, or log and
  // user would be told different things.
  const char* kind = S_ISDIR(mode)                    ? "a directory"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "something else";
  // No system call failed here, so there is no errno text to log and one is composed: "not a
  // regular file but a FIFO".
  const std::string systemText = std::string("not a regular file but ") + kind;
  LogFileError(path, systemText);
  throw FileAccessError(std::string(path), reason, systemText);
}

// The setting holds for the whole process and is inherited by programs it starts. Calling it again
// just sets the same state.
void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace brontal
