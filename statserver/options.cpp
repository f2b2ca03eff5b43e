/*
 * Turns the command line into a ServerOptions, and holds the usage text and the number parsing it
 * relies on. ParseOptions walks the arguments once: flags without a value come first, then a value
 * is taken from "--name=value" or the next argument and checked against the option's range. Names
 * it does not know go to the live gateway's parser, which also gets the last word on how its
 * options fit together. Errors come back as text and nothing is printed here.
 */
#include "statserver/options.h"

#include <sched.h>

#include <algorithm>
#include <charconv>

#include "platform/digits.h"

namespace brontal::statserver {

// Counts the processors in this process's affinity mask, not the machine's, so a process pinned to
// 2 of 16 gets 2. If the mask cannot be read the answer is 1.
int ProcessorsAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

// At most 18 digits, so the value always fits 64 bits.
std::optional<std::int64_t> ParseDigits(std::string_view text, size_t maxDigits) {
  // Length is counted before the value is read, so leading zeros count: a 1 behind eighteen zeros
  // is refused.
  if (text.size() > std::min<size_t>(maxDigits, 18)) return std::nullopt;
  return ParseDecimal(text);
}

std::string UsageText() {
  return "Usage: brontal-statserver [options] | --version\n"
         "  --host H                 address to listen on (default 127.0.0.1)\n"
         "  --port P                 port (default 8480; 0 picks a free one)\n"
         "  --seed S                 seed of the generated world (default 1)\n"
         "  --data FILE              load the world from a JSON file (as GET /_sim/world gives it)\n"
         "  --latency-ms N           wait N ms before each answer (default 0)\n"
         "  --battles-per-minute R   battles per minute of the most active players (default 1; 0 stops the clock)\n"
         "  --token T                the source_token to accept (default: the program's build value)\n"
         "  --published-version V    title of the forum topic (default \"Бронтал 1.2 [24.03.2013]\")\n"
         "  --threads N              event loops serving the connections (default: the processors this\n"
         "                           process may run on)\n"
         "  --request-timeout-ms N   a request must arrive whole within N ms (default 10000)\n"
         "  --idle-timeout-ms N      close a connection idle for N ms (default 5000)\n"
         "  --max-connections N      at most N connections; idle ones are closed first (default 4096)\n"
         "  --state FILE             resume the world where the last run with FILE left it, and keep it there\n"
         "  --version                print the name and version, and end\n"
         "  --help                   print these options, and end\n"
         "Prints \"listening on HOST:PORT\" once ready; SIGINT or SIGTERM stops it.\n" +
         LiveUsageText();
}

// Returns nullopt on success, "help" when help was asked for, else the message to print. Options
// read before an error stay set in `o`, and a repeated option overwrites the earlier one.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, ServerOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (name == "--help" || name == "-h") return std::string("help");
    // Must come before take(), which would swallow the next argument as the flag's value.
    if (ParseLiveFlag(name, o.live)) continue;
    // Splits at the first '=' only, so "--token=a=b" gives the value "a=b".
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    auto take = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 >= args.size()) return std::nullopt;
      // Moves the loop's own index past the value. The next argument is taken whatever it looks
      // like: "--host --port" sets the host to "--port".
      return args[++i];
    };
    // Taken before the name is looked up, so an unknown option at the very end is reported as
    // missing its value.
    const auto v = take();
    if (!v) return "missing value for " + name;
    auto number = [&](std::int64_t lo, std::int64_t hi) -> std::optional<std::int64_t> {
      const auto n = ParseDigits(*v, 18);
      if (!n || *n < lo || *n > hi) return std::nullopt;
      return n;
    };
    if (name == "--host") {
      if (v->empty()) return std::string("empty --host");
      o.host = *v;
    } else if (name == "--port") {
      const auto n = number(0, 65535);
      if (!n) return "bad --port " + *v;
      o.port = static_cast<int>(*n);
    } else if (name == "--seed") {
      // The 18-digit limit is tighter than this bound: the largest seed accepted is
      // 999999999999999999.
      const auto n = number(0, INT64_MAX);
      if (!n) return "bad --seed " + *v;
      o.seed = static_cast<std::uint64_t>(*n);
    } else if (name == "--data") {
      o.dataFile = *v;
    } else if (name == "--latency-ms") {
      const auto n = number(0, 60000);
      if (!n) return "bad --latency-ms " + *v;
      o.latencyMs = static_cast<int>(*n);
    } else if (name == "--battles-per-minute") {
      double rate = -1;
      const auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), rate);
      // The pointer test refuses trailing text such as "1.5x". The range is written as a negated
      // match so that "nan", which from_chars can read, fails too.
      if (ec != std::errc() || ptr != v->data() + v->size() || !(rate >= 0.0 && rate <= 100.0)) {
        return "bad --battles-per-minute " + *v + " (0 to 100)";
      }
      o.battlesPerMinute = rate;
    } else if (name == "--token") {
      if (v->empty()) return std::string("empty --token");
      o.token = *v;
    } else if (name == "--published-version") {
      // Counts bytes, not letters: a Cyrillic letter takes two in UTF-8, so about 100 of them fit.
      if (v->empty() || v->size() > 200) return std::string("--published-version needs 1 to 200 bytes");
      o.publishedVersion = *v;
    } else if (name == "--request-timeout-ms") {
      const auto n = number(50, 600000);
      if (!n) return "bad --request-timeout-ms " + *v;
      o.requestTimeoutMs = static_cast<int>(*n);
    } else if (name == "--idle-timeout-ms") {
      const auto n = number(50, 600000);
      if (!n) return "bad --idle-timeout-ms " + *v;
      o.idleTimeoutMs = static_cast<int>(*n);
    } else if (name == "--max-connections") {
      const auto n = number(1, 1000000);
      if (!n) return "bad --max-connections " + *v;
      o.maxConnections = static_cast<int>(*n);
    } else if (name == "--state") {
      if (v->empty()) return std::string("empty --state");
      o.stateFile = *v;
    } else if (name == "--threads") {
      const auto n = number(1, 1024);
      if (!n) return "bad --threads " + *v;
      o.threads = static_cast<int>(*n);
    } else {
      // ParseLiveOption reports through `known` whether the name is its own; for a known name an
      // empty string means the value was accepted.
      bool known = false;
      auto error = ParseLiveOption(name, *v, o.live, known);
      if (!known) return "unknown option " + name;
      if (!error->empty()) return error;
    }
  }
  // Runs after the last argument, so checks across options do not depend on their order.
  return CheckLiveOptions(o.live);
}

}  // namespace brontal::statserver
