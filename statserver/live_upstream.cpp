#include "statserver/live_upstream.h"

#include <curl/curl.h>

#include <thread>

namespace brontal::statserver {
namespace {

constexpr size_t kMaxReplyBytes = 32 * 1024 * 1024;

size_t Collect(char* data, size_t size, size_t count, void* target) {
  auto& body = *static_cast<std::string*>(target);
  const size_t n = size * count;
  if (body.size() + n > kMaxReplyBytes) return 0;  // libcurl stops with a write error
  body.append(data, n);
  return n;
}

std::string Where(std::string_view method) { return std::string(method) + ": "; }

}  // namespace

std::string QueryParam(std::string_view key, std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(key);
  out += '=';
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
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
  // Upstream texts may echo what was asked (an error's "value"); the
  // application id must never reach an answer or a log.
  const std::string& id = options_.applicationId;
  if (id.empty()) return text;
  for (size_t at = text.find(id); at != std::string::npos; at = text.find(id, at)) text.replace(at, id.size(), "***");
  return text;
}

ApiClient::Kind ApiClient::Once(std::string_view method, const std::string& url, ApiResult& result) {
  std::string body;
  long httpStatus = 0;
  CURLcode code = CURLE_FAILED_INIT;
  {
    const CallGate::Pass pass = gate_.Enter();
    CURL* c = static_cast<CURL*>(TakeHandle());
    if (!c) throw LiveError(502, "UPSTREAM_ERROR", Where(method) + "cannot start an upstream call");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(options_.upstreamTimeoutMs, 10000)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.upstreamTimeoutMs));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "brontal-statserver");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpStatus);
    GiveBack(c);
  }
  if (code == CURLE_OPERATION_TIMEDOUT) {
    throw LiveError(502, "UPSTREAM_TIMEOUT",
                    Where(method) + "no whole reply within " + std::to_string(options_.upstreamTimeoutMs) + " ms");
  }
  if (code == CURLE_WRITE_ERROR) throw LiveError(502, "UPSTREAM_MALFORMED", Where(method) + "reply too large");
  if (code != CURLE_OK) {
    // libcurl's own text for the code names no address.
    throw LiveError(502, "UPSTREAM_UNREACHABLE", Where(method) + curl_easy_strerror(code));
  }

  const auto reply = nlohmann::json::parse(body, nullptr, false);
  const bool envelope =
      !reply.is_discarded() && reply.is_object() && reply.contains("status") && reply["status"].is_string();
  if (!envelope) {
    if (httpStatus < 200 || httpStatus >= 300) {
      throw LiveError(502, "UPSTREAM_ERROR", Where(method) + "upstream answered HTTP " + std::to_string(httpStatus));
    }
    throw LiveError(502, "UPSTREAM_MALFORMED", Where(method) + "the reply is not the API's JSON");
  }
  // Most errors come inside a 200 reply: the body's status decides.
  if (reply["status"] == "ok") {
    if (httpStatus < 200 || httpStatus >= 300) {
      throw LiveError(502, "UPSTREAM_ERROR", Where(method) + "upstream answered HTTP " + std::to_string(httpStatus));
    }
    if (!reply.contains("data")) throw LiveError(502, "UPSTREAM_MALFORMED", Where(method) + "the reply has no data");
    result.data = reply["data"];
    result.meta = reply.contains("meta") ? reply["meta"] : nlohmann::json::object();
    return Kind::Ok;
  }
  const nlohmann::json error =
      reply.contains("error") && reply["error"].is_object() ? reply["error"] : nlohmann::json::object();
  const int errorCode = error.contains("code") && error["code"].is_number_integer() ? error["code"].get<int>() : 0;
  const std::string message =
      error.contains("message") && error["message"].is_string() ? error["message"].get<std::string>() : "";
  const std::string field =
      error.contains("field") && error["field"].is_string() ? error["field"].get<std::string>() : "";
  // Only these two mean "later"; any other error (a search too short, a list
  // too long) is final.
  if (errorCode == 407 && message == "REQUEST_LIMIT_EXCEEDED") return Kind::RateLimited;
  if (errorCode == 504) return Kind::Unavailable;
  std::string cause = Where(method) + "upstream error " + std::to_string(errorCode);
  if (!message.empty()) cause += " " + message.substr(0, 100);
  if (!field.empty()) cause += " (field " + field.substr(0, 50) + ")";
  throw LiveError(502, "UPSTREAM_ERROR", Scrub(cause), field);
}

ApiResult ApiClient::Call(std::string_view method, const std::string& query) {
  const std::string url = options_.BaseAddress() + "/wot/" + std::string(method) + "/?" +
                          QueryParam("application_id", options_.applicationId) + (query.empty() ? "" : "&" + query);
  const auto start = SteadyClock::now();
  const auto budget = std::chrono::milliseconds(options_.retryBudgetMs);
  auto wait = std::chrono::milliseconds(options_.firstBackoffMs);
  for (int attempt = 1;; ++attempt) {
    ApiResult result;
    const Kind kind = Once(method, url, result);
    if (kind == Kind::Ok) return result;
    const bool last = attempt >= options_.retryTries || SteadyClock::now() - start + wait > budget;
    if (last) {
      if (kind == Kind::RateLimited) {
        throw LiveError(503, "UPSTREAM_RATE_LIMITED",
                        Where(method) + "request limit exceeded after " + std::to_string(attempt) + " tries");
      }
      throw LiveError(502, "UPSTREAM_UNAVAILABLE",
                      Where(method) + "source not available after " + std::to_string(attempt) + " tries");
    }
    std::this_thread::sleep_for(wait);
    wait *= 2;
  }
}

}  // namespace brontal::statserver
