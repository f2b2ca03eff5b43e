#pragma once
// What a failed file access tells the user: the program's own Russian words
// for the system's reason, with the system's text (English, for the one who
// reads the log) on standard error only.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace brontal {

// The user's words for an errno value ("нет места на диске", "нет доступа",
// ...); an unknown value reads as a system error with its number.
std::string SystemErrorText(int error);

// The user's words for what stands where a regular file was expected (a
// folder, a FIFO, a device, a socket), from its st_mode.
std::string NotAFileText(mode_t mode);

// Writes "<program>: <path>: <system text>" to the log (standard error).
void LogFileError(std::string_view path, std::string_view systemText);

// Logs the system's text and throws FileAccessError with the user's words.
[[noreturn]] void ThrowFileError(std::string_view path, int error);
// Throws FileAccessError saying what stands in place of the file.
[[noreturn]] void ThrowNotAFile(std::string_view path, mode_t mode);

// A write past the file size limit (ulimit -f) fails with EFBIG instead of
// the signal ending the program. Cheap; every writer calls it before writing.
void IgnoreFileSizeSignal();

}  // namespace brontal
