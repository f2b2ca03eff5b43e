#include "statserver/live_upstream.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "platform/percent_encoding.h"

namespace brontal::statserver {
namespace {

size_t Collect(char* data, size_t size, size_t count, void* target) {
  auto& body = *static_cast<std::string*>(target);
  const size_t n = size * count;
  if (body.size() + n > kMaxReplyBytes) return 0;  // libcurl stops with a write error
  body.append(data, n);
  return n;
}

std::string Where(std::string_view method) { return std::string(method) + ": "; }

long Remaining(SteadyClock::time_point deadline) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count());
}

// What libcurl reports when the service or the way to it failed for now
// (a reset, a refusal, a stall, a name not resolved this once).
bool PassingFailure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool NestsDeeperThan(std::string_view body, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::string QueryParam(std::string_view key, std::string_view value) {
  return std::string(key) + '=' + PercentEncode(value);
}

ApiClient::ApiClient(const LiveOptions& options) : options_(options), gate_(options.rate, options.inFlight) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

ApiClient::~ApiClient() {
  for (void* h : handles_) curl_easy_cleanup(static_cast<CURL*>(h));
}

void* ApiClient::TakeHandle() {
  {
    std::lock_guard lock(handlesMutex_);
    if (!handles_.empty()) {
      void* h = handles_.back();
      handles_.pop_back();
      curl_easy_reset(static_cast<CURL*>(h));
      return h;
    }
  }
  return curl_easy_init();
}

void ApiClient::GiveBack(void* handle) {
  std::lock_guard lock(handlesMutex_);
  handles_.push_back(handle);
}

std::string ApiClient::Scrub(std::string text) const {
  // Upstream texts may echo what was asked (an error's "value"), in another
  // letter case too; the application id must never reach an answer or a log.
  const std::string& id = options_.applicationId;
  if (id.empty() || text.size() < id.size()) return text;
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const bool match = text.size() - at >= id.size() &&
                       std::equal(id.begin(), id.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                                  [&](char a, char b) { return lower(a) == lower(b); });
    if (match) {
      out += "***";
      at += id.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

ApiClient::Kind ApiClient::Once(std::string_view method, const std::string& url, long timeoutMs, ApiResult& result,
                                std::optional<LiveError>& failure) {
  std::string body;
  long httpStatus = 0;
  CURLcode code = CURLE_FAILED_INIT;
  {
    CURL* c = static_cast<CURL*>(TakeHandle());
    if (!c) throw LiveError(502, "UPSTREAM_ERROR", Where(method) + "cannot start an upstream call");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 10000L));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "brontal-statserver");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpStatus);
    GiveBack(c);
  }
  if (code == CURLE_OPERATION_TIMEDOUT) {
    failure = LiveError(502, "UPSTREAM_TIMEOUT",
                        Where(method) + "no whole reply within " + std::to_string(timeoutMs) + " ms");
    return Kind::Retry;
  }
  if (code == CURLE_WRITE_ERROR) throw LiveError(502, "UPSTREAM_MALFORMED", Where(method) + "reply too large");
  if (code != CURLE_OK) {
    // libcurl's own text for the code names no address.
    LiveError error(502, "UPSTREAM_UNREACHABLE", Where(method) + curl_easy_strerror(code));
    if (!PassingFailure(code)) throw error;
    failure = std::move(error);
    return Kind::Retry;
  }

  // Nesting checked before parsing: a reply nested thousands deep would
  // otherwise cost a stack frame per level wherever it is copied.
  if (NestsDeeperThan(body, kMaxReplyDepth)) {
    throw LiveError(502, "UPSTREAM_MALFORMED",
                    Where(method) + "the reply nests deeper than " + std::to_string(kMaxReplyDepth) + " levels");
  }
  auto reply = nlohmann::json::parse(body, nullptr, false);
  body = std::string();
  const bool envelope =
      !reply.is_discarded() && reply.is_object() && reply.contains("status") && reply["status"].is_string();
  if (!envelope) {
    const std::string cause = Where(method) + "upstream answered HTTP " + std::to_string(httpStatus);
    // A proxy's page in front of the API: it is busy or being restarted.
    if (httpStatus == 500 || httpStatus == 502 || httpStatus == 503 || httpStatus == 504) {
      failure = LiveError(502, "UPSTREAM_ERROR", cause);
      return Kind::Retry;
    }
    if (httpStatus < 200 || httpStatus >= 300) throw LiveError(502, "UPSTREAM_ERROR", cause);
    throw LiveError(502, "UPSTREAM_MALFORMED", Where(method) + "the reply is not the API's JSON");
  }
  // Most errors come inside a 200 reply: the body's status decides.
  if (reply["status"] == "ok") {
    if (httpStatus < 200 || httpStatus >= 300) {
      throw LiveError(502, "UPSTREAM_ERROR", Where(method) + "upstream answered HTTP " + std::to_string(httpStatus));
    }
    if (!reply.contains("data")) throw LiveError(502, "UPSTREAM_MALFORMED", Where(method) + "the reply has no data");
    result.data = std::move(reply["data"]);
    result.meta = reply.contains("meta") ? std::move(reply["meta"]) : nlohmann::json::object();
    return Kind::Ok;
  }
  const nlohmann::json& error =
      reply.contains("error") && reply["error"].is_object() ? reply["error"] : nlohmann::json::object();
  const int errorCode = error.contains("code") && error["code"].is_number_integer() ? error["code"].get<int>() : 0;
  // Scrubbed whole, then cut: a cut could leave a piece of the id that no
  // longer matches it.
  const std::string message =
      Scrub(error.contains("message") && error["message"].is_string() ? error["message"].get<std::string>() : "");
  const std::string field =
      Scrub(error.contains("field") && error["field"].is_string() ? error["field"].get<std::string>() : "");
  // Only these two mean "later"; any other error (a search too short, a list
  // too long, a refused application id) is final.
  if (message == "REQUEST_LIMIT_EXCEEDED") {
    failure = LiveError(503, "UPSTREAM_RATE_LIMITED", Where(method) + "request limit exceeded");
    return Kind::Retry;
  }
  if (message == "SOURCE_NOT_AVAILABLE" || (errorCode == 504 && message.empty())) {
    failure = LiveError(502, "UPSTREAM_UNAVAILABLE", Where(method) + "source not available");
    return Kind::Retry;
  }
  std::string cause = Where(method) + "upstream error " + std::to_string(errorCode);
  if (!message.empty()) cause += " " + message.substr(0, 100);
  if (!field.empty()) cause += " (field " + field.substr(0, 50) + ")";
  throw LiveError(502, "UPSTREAM_ERROR", cause, field.substr(0, 50));
}

ApiResult ApiClient::Call(std::string_view method, const std::string& query, SteadyClock::time_point deadline) {
  const std::string url = options_.BaseAddress() + "/wot/" + std::string(method) + "/?" +
                          QueryParam("application_id", options_.applicationId) + (query.empty() ? "" : "&" + query);
  const std::string budget = " within the request's " + std::to_string(options_.requestDeadlineMs) + " ms";
  auto wait = std::chrono::milliseconds(options_.firstBackoffMs);
  for (int attempt = 1;; ++attempt) {
    std::optional<LiveError> failure;
    ApiResult result;
    {
      const auto pass = gate_.Enter(deadline);
      const long left = Remaining(deadline);
      if (!pass || left <= 0) {
        throw LiveError(
            503, "DEADLINE_EXCEEDED",
            Where(method) + (attempt == 1 ? "no turn at the rate limit" : "no time for another try") + budget);
      }
      const long timeoutMs = std::min<long>(options_.upstreamTimeoutMs, left);
      if (Once(method, url, timeoutMs, result, failure) == Kind::Ok) return result;
      if (failure->code() == "UPSTREAM_TIMEOUT" && timeoutMs < options_.upstreamTimeoutMs) {
        throw LiveError(503, "DEADLINE_EXCEEDED", Where(method) + "no reply" + budget);
      }
    }
    if (attempt >= options_.retryTries) {
      throw LiveError(failure->status(), failure->code(),
                      std::string(failure->what()) + " after " + std::to_string(attempt) + " tries");
    }
    if (SteadyClock::now() + wait >= deadline) {
      throw LiveError(503, "DEADLINE_EXCEEDED", std::string(failure->what()) + "; no time for another try" + budget);
    }
    std::this_thread::sleep_for(wait);
    wait *= 2;
  }
}

}  // namespace brontal::statserver
