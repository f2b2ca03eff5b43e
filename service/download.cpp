#include "service/download.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "store/paths.h"

namespace brontal {
namespace {

DownloadTimeouts& Timeouts() {
  static DownloadTimeouts timeouts;
  return timeouts;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WriteBody(char* data, size_t size, size_t count, void* file) {
  // A short write makes libcurl stop the transfer with CURLE_WRITE_ERROR.
  return std::fwrite(data, 1, size * count, static_cast<std::FILE*>(file));
}

struct EasyHandle {
  CURL* curl = curl_easy_init();
  ~EasyHandle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

// The transfer into an open scratch file; true for a complete 2xx body.
bool Fetch(const std::string& url, std::FILE* scratch) {
  EasyHandle easy;
  if (!easy.curl) return false;
  CURL* c = easy.curl;
  const DownloadTimeouts timeouts = Timeouts();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeouts.connectSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeouts.stallSeconds);
  // The local statistics server is never reached through a proxy.
  curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, scratch);
  if (curl_easy_perform(c) != CURLE_OK) return false;
  long status = 0;
  if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return false;
  return status >= 200 && status < 300;
}

}  // namespace

bool DownloadToFile(const std::string& url, std::string_view relativePath) {
  try {
    GlobalInit();
    const std::filesystem::path target = WorkPath(relativePath);
    std::filesystem::path scratch = target;
    scratch += ".part";
    std::FILE* file = std::fopen(scratch.c_str(), "wbe");
    if (!file) return false;  // e.g. the target folder does not exist
    bool ok = Fetch(url, file);
    ok = (std::fclose(file) == 0) && ok;
    std::error_code ec;
    if (ok) {
      std::filesystem::rename(scratch, target, ec);
      ok = !ec;
    }
    if (!ok) std::filesystem::remove(scratch, ec);
    return ok;
  } catch (...) {
    return false;
  }
}

void SetDownloadTimeouts(const DownloadTimeouts& timeouts) { Timeouts() = timeouts; }

DownloadTimeouts CurrentDownloadTimeouts() { return Timeouts(); }

}  // namespace brontal
