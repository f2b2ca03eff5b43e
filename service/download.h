#pragma once
// The program's only network operation: a blocking HTTP GET of a URL into a
// file under the working folder (libcurl). The body goes to a scratch file
// beside the target, which replaces the target only when the whole body
// arrived with a 2xx status; otherwise the target keeps its previous content.
#include <string>
#include <string_view>

namespace brontal {

// True when the whole body is in the target file. Never throws.
bool DownloadToFile(const std::string& url, std::string_view relativePath);

struct DownloadTimeouts {
  long connectSeconds = 10;   // give up connecting after this
  long stallSeconds = 30;     // abort when under 1 byte/s for this long
};
// Tests shorten the time-outs; the program keeps the defaults.
void SetDownloadTimeouts(const DownloadTimeouts& timeouts);
DownloadTimeouts CurrentDownloadTimeouts();

}  // namespace brontal
