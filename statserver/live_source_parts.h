/*
 * Small stateless helpers that turn ids, JSON bodies, the clock and a missed deadline into the
 * forms the gateway's sources pass around.
 */
#pragma once
// Small pieces the live gateway's files share (live_source.cpp,
// live_accounts.cpp, live_tiers.cpp).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "statserver/live_upstream.h"
#include "statserver/world_source.h"

namespace brontal::statserver::live {

// A comma goes in once the text is no longer empty, so {5, 7} gives "5,7" and no ids give "".
inline std::string Joined(const std::vector<std::int64_t>& ids) {
  std::string out;
  for (const auto id : ids) {
    if (!out.empty()) out += ',';
    out += std::to_string(id);
  }
  return out;
}

inline SourceReply Json200(std::string body) {
  return SourceReply{200, "application/json; charset=utf-8", std::move(body), {}};
}

// Wall-clock time, not steady time, so a stamp written to disk still means something after a
// restart.
inline std::int64_t EpochSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

inline LiveError PastDeadline(const std::string& what, int deadlineMs) {
  return LiveError(503, "DEADLINE_EXCEEDED",
                   what + ": not done within the request's " + std::to_string(deadlineMs) + " ms");
}

}  // namespace brontal::statserver::live
