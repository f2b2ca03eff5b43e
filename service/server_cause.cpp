#include "service/server_cause.h"

#include "service/texts.h"

namespace brontal {
namespace {

constexpr size_t kMaxMessage = 300;

thread_local std::optional<ServerFailure> lastFailure;

// The string value after "key": in a JSON text, with its two simple escapes
// undone; nothing when the key is missing or its value is no string.
std::optional<std::string> StringValue(std::string_view body, std::string_view key) {
  // Built piece by piece: g++ 12 at -O3 takes "\"" + std::string(key) for an
  // overlapping copy (-Wrestrict).
  std::string quoted(1, '"');
  quoted.append(key).push_back('"');
  size_t at = body.find(quoted);
  if (at == std::string_view::npos) return std::nullopt;
  at += quoted.size();
  while (at < body.size() && (body[at] == ' ' || body[at] == '\t' || body[at] == '\r' || body[at] == '\n')) ++at;
  if (at >= body.size() || body[at] != ':') return std::nullopt;
  ++at;
  while (at < body.size() && (body[at] == ' ' || body[at] == '\t' || body[at] == '\r' || body[at] == '\n')) ++at;
  if (at >= body.size() || body[at] != '"') return std::nullopt;
  std::string value;
  for (++at; at < body.size() && value.size() < kMaxMessage; ++at) {
    const char ch = body[at];
    if (ch == '"') return value;
    if (ch == '\\' && at + 1 < body.size()) {
      const char next = body[++at];
      value += next == 'n' ? ' ' : next;
      continue;
    }
    value += ch;
  }
  return value;  // cut at the cap: what came is still the cause
}

bool Names(const ServerFailure& f, std::string_view word) {
  return f.code.find(word) != std::string::npos || f.message.find(word) != std::string::npos;
}

}  // namespace

std::optional<ServerFailure> ParseServerFailure(long httpStatus, std::string_view body) {
  const auto status = StringValue(body, "status");
  const auto code = StringValue(body, "status_code");
  if (!status || *status != "error" || !code || code->empty()) return std::nullopt;
  // A bare "NOT_FOUND" or "BAD_REQUEST" names no cause the user could act on:
  // the guessed reasons stay.
  const bool names = code->rfind("UPSTREAM_", 0) == 0 || *code == "ACCOUNT_NOT_FOUND" || *code == "CLAN_NOT_FOUND";
  if (!names) return std::nullopt;
  // "message" stands inside "error"; the body has no other.
  return ServerFailure{httpStatus, *code, StringValue(body, "message").value_or("")};
}

const std::optional<ServerFailure>& LastServerFailure() { return lastFailure; }
void SetLastServerFailure(std::optional<ServerFailure> failure) { lastFailure = std::move(failure); }

std::string ServerCauseText(const ServerFailure& f) {
  // The API's own words first: they say what the gateway's code only sums up.
  if (Names(f, "INVALID_APPLICATION_ID")) return texts::ServiceText(texts::kCauseInvalidApplicationId);
  if (Names(f, "APPLICATION_IS_BLOCKED")) return texts::ServiceText(texts::kCauseApplicationBlocked);
  if (Names(f, "REQUEST_LIMIT_EXCEEDED") || Names(f, "RATE_LIMITED"))
    return texts::ServiceText(texts::kCauseRateLimited);
  if (f.code == "ACCOUNT_NOT_FOUND") return texts::ServiceText(texts::kCauseAccountNotFound);
  if (f.code == "CLAN_NOT_FOUND") return texts::ServiceText(texts::kCauseClanNotFound);
  if (f.code == "UPSTREAM_UNREACHABLE" || f.code == "UPSTREAM_TIMEOUT" || f.code == "UPSTREAM_UNAVAILABLE") {
    return texts::ServiceText(texts::kCauseUpstreamUnreachable);
  }
  std::string text = texts::ServiceText(texts::kCauseOther, {std::to_string(f.httpStatus), f.code});
  if (!f.message.empty()) text += ":\n\r" + f.message;
  return text;
}

std::string WithServerCause(std::string_view guessed) {
  if (!lastFailure) return std::string(guessed);
  const size_t end = guessed.find_first_of("\r\n");
  return std::string(guessed.substr(0, end)) + texts::ServiceText(texts::kCauseLead) + ServerCauseText(*lastFailure);
}

}  // namespace brontal
