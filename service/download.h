#pragma once
// The program's only network operation: an HTTP GET of a URL into a file under
// the working folder (libcurl). The transfer runs on a worker thread while the
// caller waits through the wait seam (platform/wait.h), so it returns only
// when the transfer has ended, as a blocking call would. The body goes to a
// scratch file beside the target, which replaces the target only when the
// whole body arrived with a 2xx status; otherwise the target keeps its
// previous content. A target that is not a regular file (a FIFO, a device, a
// folder) is never replaced, and a file size limit or a full disk is a failed
// download: both are false.
#include <string>
#include <string_view>

namespace brontal {

// True when the whole body is in the target file. Never throws.
bool DownloadToFile(const std::string& url, std::string_view relativePath);

struct DownloadTimeouts {
  long connectSeconds;  // give up connecting after this
  long stallSeconds;    // give up when under 1 byte/s for this long
  long totalSeconds;    // give up after this in all
};
// The limits the next download keeps: build values, which the environment
// overrides (BRONTAL_CONNECT_SECONDS, BRONTAL_STALL_SECONDS,
// BRONTAL_TOTAL_SECONDS); tests set them short.
DownloadTimeouts CurrentDownloadTimeouts();

}  // namespace brontal
