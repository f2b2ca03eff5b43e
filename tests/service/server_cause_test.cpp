/*
 * Checks how the body of a failed server reply becomes a cause to show. ParseServerFailure gets
 * bodies directly and must yield a code and message or nothing. The last test instead stores a
 * failure through SetLastServerFailure and looks at what WithServerCause makes of a prepared text.
 * That stored failure outlives a single call, so the test clears it before its first check and
 * again at its end.
 */
#include "service/server_cause.h"

#include <gtest/gtest.h>

#include <string>

namespace brontal {
namespace {

TEST(ServerCause, ErrorBodiesAreReadAsTheServerWritesThem) {
  const struct {
    std::string body;
    bool named;
    std::string code;
    std::string message;
  } cases[] = {
      {R"({"status": "error", "status_code": "UPSTREAM_ERROR", "error": {"code": 502, "message": "m 407 X"}})", true,
       "UPSTREAM_ERROR", "m 407 X"},
      // Laid out over lines, as the server writes it.
      {"{\n  \"status\": \"error\",\n  \"status_code\": \"ACCOUNT_NOT_FOUND\",\n  \"error\": {\n    \"code\": 404,\n"
       "    \"message\": \"no such account\"\n  }\n}\n",
       true, "ACCOUNT_NOT_FOUND", "no such account"},
      // Escapes undone; a message without its end is still read.
      {R"({"status":"error","status_code":"UPSTREAM_ERROR","error":{"message":"say \"hi\" \\ ok"}})", true,
       "UPSTREAM_ERROR", R"(say "hi" \ ok)"},
      {R"({"status":"error","status_code":"UPSTREAM_TIMEOUT","error":{"message":"cut here)", true, "UPSTREAM_TIMEOUT",
       "cut here"},
      {R"({"status":"error","status_code":"UPSTREAM_RATE_LIMITED"})", true, "UPSTREAM_RATE_LIMITED", ""},
      // Not a cause: a generic code, no code, not an error, not JSON, nothing.
      {R"({"status":"error","status_code":"NOT_FOUND","error":{"message":"not found"}})", false, "", ""},
      {R"({"status":"error","error":{"code":404}})", false, "", ""},
      {R"({"status":"ok","status_code":"UPSTREAM_ERROR"})", false, "", ""},
      {R"({"status": 5, "status_code": "UPSTREAM_ERROR"})", false, "", ""},
      {"<html>502 Bad Gateway</html>", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto failure = ParseServerFailure(502, c.body);
    // Fatal on purpose: once presence matches the table, the continue below can skip only the
    // cases that expect no failure.
    ASSERT_EQ(failure.has_value(), c.named);
    if (!failure) continue;
    EXPECT_EQ(failure->httpStatus, 502);
    EXPECT_EQ(failure->code, c.code);
    EXPECT_EQ(failure->message, c.message);
  }
}

TEST(ServerCause, AHugeMessageIsCut) {
  const std::string body =
      R"({"status":"error","status_code":"UPSTREAM_ERROR","error":{"message":")" + std::string(100000, 'x') + "\"}}";
  const auto failure = ParseServerFailure(502, body);
  ASSERT_TRUE(failure);
  // The body carries 100000 letters. The two bounds demand a cut that still leaves something to
  // read, without fixing its exact length.
  EXPECT_LE(failure->message.size(), 300u);
  EXPECT_GE(failure->message.size(), 100u);
}

TEST(ServerCause, WithoutAFailureTheGuessedTextStays) {
  SetLastServerFailure(std::nullopt);
  EXPECT_EQ(WithServerCause("First!\n\rReasons:\n\r1. x"), "First!\n\rReasons:\n\r1. x");
  SetLastServerFailure(ServerFailure{404, "CLAN_NOT_FOUND", "no such clan"});
  const std::string text = WithServerCause("First!\n\rReasons:\n\r1. x");
  // A find at position 0 means "begins with": the first line stays, a blank line follows it, and
  // the list of guessed reasons is gone.
  EXPECT_EQ(text.rfind("First!\n\r\n\r", 0), 0u);
  EXPECT_EQ(text.find("Reasons"), std::string::npos);
  SetLastServerFailure(std::nullopt);
}

}  // namespace
}  // namespace brontal
