#pragma once
// The gateway's calls to the public game API: GET base/wot/<method>/?... over
// libcurl (https with the system's CA certificates), the reply's envelope
// read ({"status": "ok", "meta", "data"} or {"status": "error", "error":
// {code, message, field, value}}), and retries with growing waits on what
// says "try again later": the API's limit and "source not available", an
// HTTP 5xx page that is not the API's, a refused or reset connection, a
// time-out. Every wait (the limiter's, a try, a back-off) ends by the
// deadline of the program's request that caused the call.
#include <memory>
#include <mutex>
#include <optional>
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

// Whether `body` nests arrays and objects deeper than `limit` (strings
// skipped), found without parsing it.
bool NestsDeeperThan(std::string_view body, int limit);
inline constexpr int kMaxReplyDepth = 64;
inline constexpr size_t kMaxReplyBytes = 8 * 1024 * 1024;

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

  struct Request {
    std::string method;  // like "account/info"
    std::string query;   // the parameters after the application id, already joined with "&" (QueryParam)
  };
  // What one call came to: its result, or the failure it would throw.
  struct Outcome {
    std::optional<ApiResult> result;
    std::optional<LiveError> failure;
  };

  // One call. Throws LiveError; past `deadline` a 503 DEADLINE_EXCEEDED
  // naming what it waited for.
  ApiResult Call(std::string_view method, const std::string& query, SteadyClock::time_point deadline);
  // Calls that go out side by side, driven on the calling thread (libcurl's
  // multi interface) so that overlapping them costs no thread; each has its
  // own turns at the gate, tries and back-off, and all end by `deadline`.
  // In the order asked.
  std::vector<Outcome> CallTogether(const std::vector<Request>& calls, SteadyClock::time_point deadline);

  // Every occurrence of the application id in `text`, in any letter case,
  // replaced; done before any text from upstream is cut.
  std::string Scrub(std::string text) const;

 private:
  struct Transfer;  // one call of CallTogether, from its first turn to its outcome
  enum class Kind { Ok, Retry };
  // What one finished try brought; Retry with `failure` set when it is worth
  // another. Throws LiveError when it is final.
  Kind Read(std::string_view method, int curlCode, long httpStatus, std::string body, long timeoutMs, ApiResult& result,
            std::optional<LiveError>& failure) const;
  // A try's handle set up and added to `multi`, or the call failed.
  void Begin(Transfer& t, void* multi, SteadyClock::time_point deadline);
  void Finish(Transfer& t, int curlCode, void* multi, SteadyClock::time_point deadline);
  void* TakeHandle();
  void GiveBack(void* handle);
  void* TakeMulti();
  void GiveBackMulti(void* multi);

  LiveOptions options_;
  CallGate gate_;
  std::mutex handlesMutex_;
  std::vector<void*> handles_;  // idle libcurl easy handles
  std::vector<void*> multis_;   // idle multi handles, which keep their connections
};

}  // namespace brontal::statserver
