#pragma once
// brontal-statserver's command line: the options, their checks and the usage
// text (which the man page's OPTIONS section lists too).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_version.h"
#include "statserver/live_options.h"

namespace brontal::statserver {

// The program's own title, so that by default nothing is announced.
inline constexpr const char* kDefaultPublishedVersion = kOwnVersionTitle;

// The processors this process may run on (its affinity mask, which a
// container or taskset narrows), at least 1.
int ProcessorsAvailable();

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8480;  // 0: any free port
  std::uint64_t seed = 1;
  std::string dataFile;  // empty: the generated world
  int latencyMs = 0;
  double battlesPerMinute = 1.0;
  std::string token;  // the source_token every API request must carry
  std::string publishedVersion = kDefaultPublishedVersion;
  int threads = ProcessorsAvailable();  // event loops, each serving its share of the connections
  int requestTimeoutMs = 10000;         // a request must arrive whole within this
  int idleTimeoutMs = 5000;             // a connection may wait this long for its next request
  int maxConnections = 4096;            // beyond this, idle connections are closed first
  std::string stateFile;                // empty: the world starts afresh at every run
  double resumedMinutes = 0;            // the clock's reading when the server starts
  LiveOptions live;                     // --live: the public game API instead of the simulated world
};

// Fills `options` from the command line (token and the rest keep what the
// caller put there when not given). Returns an error text, "help" for
// --help, or nothing.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, ServerOptions& options);
std::string UsageText();

// A decimal number of at most `maxDigits` digits (and never more than 18, so
// that it always fits 64 bits).
std::optional<std::int64_t> ParseDigits(std::string_view text, size_t maxDigits);

}  // namespace brontal::statserver
