#pragma once
// Why the local statistics server refused a download. Its error answers carry
// a small JSON body ({"status": "error", "status_code": CODE, "error":
// {"code": HTTP, "message": TEXT}}); the failure messages show what it names
// in place of guessed reasons. A plain connection failure names nothing.
#include <optional>
#include <string>
#include <string_view>

namespace brontal {

struct ServerFailure {
  long httpStatus = 0;
  std::string code;     // "UPSTREAM_ERROR", "ACCOUNT_NOT_FOUND", ...
  std::string message;  // the server's own words, at most a few hundred bytes
};

// The failure an error answer's body names; nothing when the body is not the
// server's error document. Read as bytes, like every document here.
std::optional<ServerFailure> ParseServerFailure(long httpStatus, std::string_view body);

// The failure of the last download made on this thread; reset by every
// download, so it never outlives the download that failed.
const std::optional<ServerFailure>& LastServerFailure();
void SetLastServerFailure(std::optional<ServerFailure> failure);

// The cause in the user's words (UTF-8), one or two lines.
std::string ServerCauseText(const ServerFailure& failure);

// `guessed` (a failure message: a first line, then its possible reasons)
// with the last download's cause in place of the reasons; `guessed` itself
// when that download named no cause.
std::string WithServerCause(std::string_view guessed);

}  // namespace brontal
