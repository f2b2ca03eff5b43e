// The API's reply read: its envelope, its errors, and which of them say
// "try again later".
#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "statserver/live_upstream.h"

namespace brontal::statserver {
namespace {

std::string Where(std::string_view method) { return std::string(method) + ": "; }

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

ApiClient::Kind ApiClient::Read(std::string_view method, int curlCode, long httpStatus, std::string body,
                                long timeoutMs, ApiResult& result, std::optional<LiveError>& failure) const {
  const auto code = static_cast<CURLcode>(curlCode);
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

}  // namespace brontal::statserver
