#pragma once
// The gateway's calls to the public game API: GET base/wot/<method>/?... over
// libcurl (https with the system's CA certificates), the reply's envelope
// read ({"status": "ok", "meta", "data"} or {"status": "error", "error":
// {code, message, field, value}}), and retries with growing waits on the two
// errors that say "try again later".
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "statserver/json_layout.h"
#include "statserver/live_limiter.h"
#include "statserver/live_options.h"

namespace brontal::statserver {

// A failure the program is told about: the HTTP status it gets (404, 502,
// 503), a code and a short cause for the error body. The cause never holds
// the application id.
class LiveError : public std::runtime_error {
 public:
  LiveError(int status, std::string code, const std::string& cause, std::string upstreamField = {})
      : std::runtime_error(cause), status_(status), code_(std::move(code)), field_(std::move(upstreamField)) {}
  int status() const { return status_; }
  const std::string& code() const { return code_; }
  // The "field" of an upstream error reply, when it named one.
  const std::string& upstreamField() const { return field_; }

 private:
  int status_;
  std::string code_;
  std::string field_;
};

struct ApiResult {
  nlohmann::json data;
  nlohmann::json meta;
};

// One query parameter, percent-encoded (all but letters, digits, -_.~).
std::string QueryParam(std::string_view key, std::string_view value);

class ApiClient {
 public:
  explicit ApiClient(const LiveOptions& options);
  ~ApiClient();
  ApiClient(const ApiClient&) = delete;
  ApiClient& operator=(const ApiClient&) = delete;

  // `method` like "account/info"; `query` the parameters after the
  // application id, already joined with "&" (QueryParam). Throws LiveError.
  ApiResult Call(std::string_view method, const std::string& query);

 private:
  struct Transfer;
  enum class Kind { Ok, RateLimited, Unavailable };
  Kind Once(std::string_view method, const std::string& url, ApiResult& result);
  void* TakeHandle();
  void GiveBack(void* handle);
  std::string Scrub(std::string text) const;

  LiveOptions options_;
  CallGate gate_;
  std::mutex handlesMutex_;
  std::vector<void*> handles_;  // idle libcurl handles, which keep their connections
};

}  // namespace brontal::statserver
