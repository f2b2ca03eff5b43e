#pragma once
// Values of the build: hosts of the statistics service, the application token
// and the download limits. CMake gives the defaults; BRONTAL_API_HOST,
// BRONTAL_SITE_HOST, BRONTAL_FORUM_HOST, BRONTAL_SOURCE_TOKEN,
// BRONTAL_CONNECT_SECONDS, BRONTAL_STALL_SECONDS and BRONTAL_TOTAL_SECONDS
// override them at run time.
#include <string>

namespace brontal {

std::string ApiHost();      // host[:port] of the statistics API
std::string SiteHost();     // host[:port] of the game's web site
std::string ForumHost();    // host[:port] of the forum
std::string SourceToken();  // the source_token query value

// Download limits in whole seconds; an override that is not a positive number
// is ignored.
long ConnectLimitSeconds();  // give up connecting after this
long StallLimitSeconds();    // give up when under 1 byte/s for this long
long TotalLimitSeconds();    // give up after this in all

}  // namespace brontal
