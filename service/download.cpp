#include "service/download.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/build_values.h"
#include "platform/file_errors.h"
#include "platform/wait.h"
#include "service/server_cause.h"
#include "store/paths.h"

namespace brontal {
namespace {

// libcurl is opened at the first download, not linked: it pulls in some
// thirty libraries (TLS, Kerberos, LDAP ...) whose loading would otherwise
// take about a third of the program's start-up.
struct Curl {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
};

template <typename F>
bool Resolve(void* library, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(library, name));
  return fn != nullptr;
}

// The library ready for use, or null when it cannot be opened.
const Curl* LoadCurl() {
  static const Curl* loaded = []() -> const Curl* {
    // libcurl's ABI has kept this soname since 2006.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Curl curl;
    const bool ok = Resolve(library, "curl_global_init", curl.global_init) &&
                    Resolve(library, "curl_easy_init", curl.easy_init) &&
                    Resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                    Resolve(library, "curl_easy_perform", curl.easy_perform) &&
                    Resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                    Resolve(library, "curl_easy_cleanup", curl.easy_cleanup);
    if (!ok || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &curl;
  }();
  return loaded;
}

// The server's error documents are small: their first few kilobytes, kept
// in memory as they pass, hold the whole cause.
constexpr size_t kCauseBytes = 4096;

// Where the body goes: the rewrite of the target, and why writing to it failed.
struct Sink {
  AtomicFile& file;
  int error = 0;
  std::string head;
};

size_t WriteBody(char* data, size_t size, size_t count, void* userData) {
  auto& sink = *static_cast<Sink*>(userData);
  const size_t total = size * count;
  if (sink.head.size() < kCauseBytes) sink.head.append(data, std::min(total, kCauseBytes - sink.head.size()));
  // A file size limit or a full disk: a short count makes libcurl stop the
  // transfer with CURLE_WRITE_ERROR, a failed download.
  sink.error = sink.file.TryWrite(std::string_view(data, total));
  return sink.error == 0 ? total : 0;
}

struct EasyHandle {
  const Curl& api;
  CURL* curl = api.easy_init();
  ~EasyHandle() {
    if (curl) api.easy_cleanup(curl);
  }
};

// The transfer into the open rewrite; true for a complete 2xx body.
// `status` gets the answer's HTTP status when one came whole.
bool Fetch(const Curl& api, const std::string& url, const DownloadTimeouts& timeouts, Sink& sink, long& status) {
  EasyHandle easy{api};
  if (!easy.curl) return false;
  CURL* c = easy.curl;
  const auto curl_easy_setopt = api.easy_setopt;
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
  // A document of the service is a few kilobytes: a server that trickles
  // bytes just fast enough for the stall rule is given up all the same.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, timeouts.totalSeconds);
  // The local statistics server is never reached through a proxy.
  curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if (api.easy_perform(c) != CURLE_OK) return false;
  if (api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return false;
  return status >= 200 && status < 300;
}

// The transfer, on the worker thread, into the rewrite opened beforehand.
// An error answer's body is read for the cause it names.
bool Transfer(const std::string& url, AtomicFile& file, const DownloadTimeouts& timeouts, std::string_view relativePath,
              std::optional<ServerFailure>& failure) {
  try {
    const Curl* api = LoadCurl();
    if (!api) return false;
    Sink sink{file, 0, {}};
    long status = 0;
    const bool ok = Fetch(*api, url, timeouts, sink, status);
    if (sink.error != 0) LogFileError(relativePath, std::generic_category().message(sink.error));
    if (!ok && status >= 400 && sink.error == 0 && !sink.head.empty()) failure = ParseServerFailure(status, sink.head);
    return ok && sink.error == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool DownloadToFile(const std::string& url, std::string_view relativePath) {
  SetLastServerFailure(std::nullopt);
  try {
    // The rewrite is opened on the calling thread, in the working folder as
    // it stands when the download is asked for, and only where the target is
    // a regular file or missing: a FIFO, a device or a folder in its place
    // (or at the .part name the body takes for the instant of the rename) is
    // a failed download, never replaced.
    const std::string part = std::string(relativePath) + ".part";
    AtomicFile file(WorkPath(relativePath),
                    {std::string(relativePath), part, std::filesystem::path(part).filename().string()});
    const DownloadTimeouts timeouts = CurrentDownloadTimeouts();
    bool ok = false;
    std::optional<ServerFailure> failure;
    RunAndWait([&] { ok = Transfer(url, file, timeouts, relativePath, failure); });
    SetLastServerFailure(std::move(failure));
    if (!ok) return false;
    // A document is fetched again when it is needed, so it is not flushed.
    file.CommitUnflushed();
    return true;
  } catch (...) {
    return false;
  }
}

DownloadTimeouts CurrentDownloadTimeouts() {
  return DownloadTimeouts{ConnectLimitSeconds(), StallLimitSeconds(), TotalLimitSeconds()};
}

}  // namespace brontal
