/*
 * Reads each build value from its environment variable and falls back to the compiled-in default.
 * Hosts and the token share one helper and the three limits another. Nothing is cached, so each
 * call reads the environment anew.
 */
#include "platform/build_values.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/build_config.h"
#include "platform/digits.h"

namespace brontal {
namespace {

std::string FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset: BRONTAL_API_HOST= keeps the default host instead of giving
  // an empty one.
  return (value && *value) ? std::string(value) : std::string(fallback);
}

long SecondsFromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  // The bound is long's own maximum, so the cast below cannot lose digits. "90" gives 90; "0",
  // "-5" and "30s" give the fallback.
  const std::optional<std::int64_t> seconds = ParseDecimal(text, std::numeric_limits<long>::max());
  return (seconds && *seconds > 0) ? static_cast<long>(*seconds) : fallback;
}

}  // namespace

std::string ApiHost() { return FromEnvironment("BRONTAL_API_HOST", BRONTAL_DEFAULT_API_HOST); }
std::string SiteHost() { return FromEnvironment("BRONTAL_SITE_HOST", BRONTAL_DEFAULT_SITE_HOST); }
std::string ForumHost() { return FromEnvironment("BRONTAL_FORUM_HOST", BRONTAL_DEFAULT_FORUM_HOST); }
std::string SourceToken() { return FromEnvironment("BRONTAL_SOURCE_TOKEN", BRONTAL_DEFAULT_SOURCE_TOKEN); }

long ConnectLimitSeconds() {
  return SecondsFromEnvironment("BRONTAL_CONNECT_SECONDS", BRONTAL_DEFAULT_CONNECT_SECONDS);
}
long StallLimitSeconds() { return SecondsFromEnvironment("BRONTAL_STALL_SECONDS", BRONTAL_DEFAULT_STALL_SECONDS); }
long TotalLimitSeconds() { return SecondsFromEnvironment("BRONTAL_TOTAL_SECONDS", BRONTAL_DEFAULT_TOTAL_SECONDS); }

}  // namespace brontal
