#pragma once
// Values of the build: hosts of the statistics service and the application
// token. CMake gives the defaults; BRONTAL_API_HOST, BRONTAL_SITE_HOST,
// BRONTAL_FORUM_HOST and BRONTAL_SOURCE_TOKEN override them at run time.
#include <string>

namespace brontal {

std::string ApiHost();      // host[:port] of the statistics API
std::string SiteHost();     // host[:port] of the game's web site
std::string ForumHost();    // host[:port] of the forum
std::string SourceToken();  // the source_token query value

}  // namespace brontal
