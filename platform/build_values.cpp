#include "platform/build_values.h"

#include <cstdlib>

#include "platform/build_config.h"

namespace brontal {
namespace {

std::string FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return (value && *value) ? std::string(value) : std::string(fallback);
}

}  // namespace

std::string ApiHost() { return FromEnvironment("BRONTAL_API_HOST", BRONTAL_DEFAULT_API_HOST); }
std::string SiteHost() { return FromEnvironment("BRONTAL_SITE_HOST", BRONTAL_DEFAULT_SITE_HOST); }
std::string ForumHost() { return FromEnvironment("BRONTAL_FORUM_HOST", BRONTAL_DEFAULT_FORUM_HOST); }
std::string SourceToken() { return FromEnvironment("BRONTAL_SOURCE_TOKEN", BRONTAL_DEFAULT_SOURCE_TOKEN); }

}  // namespace brontal
