/*
 * Reads the live gateway's command-line options into a LiveOptions and checks them. Each option
 * goes through ParseLiveFlag or ParseLiveOption, in any order, and a value is stored only once it
 * has passed its check. Rules that span several options wait for CheckLiveOptions, which must run
 * after the last one; liveOnlyOption carries the needed name over to it. BaseAddress then gives
 * the address to call, the upstream override going before the realm's host.
 */
#include "statserver/live_options.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "platform/digits.h"
#include "platform/percent_encoding.h"

namespace brontal::statserver {
namespace {

// The views point at string literals, so a Realm copied out of the table stays valid for the whole
// run. A realm added here must also be named in the --live error text and in LiveUsageText.
constexpr std::array<Realm, 4> kRealms = {{
    {"eu", "api.worldoftanks.eu", "worldoftanks.eu"},
    {"na", "api.worldoftanks.com", "worldoftanks.com"},
    {"asia", "api.worldoftanks.asia", "worldoftanks.asia"},
    {"su", "api.tanki.su", "tanki.su"},
}};

// The number in text when it lies within lo to hi, both included, else nothing. ParseDecimal is
// given only the upper bound, so the lower one is tested here: with lo 100, a parsed 99 is
// refused.
std::optional<std::int64_t> Whole(const std::string& text, std::int64_t lo, std::int64_t hi) {
  const std::optional<std::int64_t> value = ParseDecimal(text, hi);
  if (!value || *value < lo) return std::nullopt;
  return value;
}

// Plain ASCII ranges, so the answer doesn't depend on the locale and a negative char is simply
// refused.
bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

// scheme://host[:port] with an optional final slash, nothing else: the
// gateway appends /wot/<method>/ itself.
std::optional<std::string> CheckUpstream(const std::string& url) {
  std::string_view rest = url;
  if (rest.rfind("http://", 0) == 0) {
    rest.remove_prefix(7);
  } else if (rest.rfind("https://", 0) == 0) {
    rest.remove_prefix(8);
  } else {
    return std::string("--upstream must be an http:// or https:// address");
  }
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.find_first_of("/?#@ \\") != std::string_view::npos)
    return std::string("--upstream takes a scheme and a host[:port] only");
  std::string_view host = rest;
  std::string_view port;
  // An IPv6 address stands in brackets because it holds colons itself. "[::1]:8080" gives host
  // "::1", leaves ":8080" in rest and so port "8080".
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return std::string("--upstream: unclosed [ in the host");
    host = rest.substr(1, close - 1);
    for (const char c : host)
      if (!(HostChar(c) || c == ':')) return std::string("--upstream takes a scheme and a host[:port] only");
    rest.remove_prefix(close + 1);
    if (!rest.empty() && rest.front() != ':') return std::string("--upstream takes a scheme and a host[:port] only");
    port = rest.empty() ? std::string_view() : rest.substr(1);
  } else {
    const auto colon = rest.find(':');
    host = rest.substr(0, colon);
    if (colon != std::string_view::npos) port = rest.substr(colon + 1);
    for (const char c : host)
      if (!HostChar(c)) return std::string("--upstream takes a scheme and a host[:port] only");
  }
  if (host.empty()) return std::string("--upstream has no host");
  // A colon with nothing after it is also sent to the port check instead of passing as "no port".
  // In the bracketed case rest has already been cut past the ], so the address's own colons don't
  // count.
  if (!port.empty() || rest.find(':') != std::string_view::npos) {
    if (!Whole(std::string(port), 1, 65535)) return std::string("--upstream has a bad port");
  }
  return std::nullopt;
}

// Its value is never repeated in a message.
std::optional<std::string> CheckApplicationId(const std::string& value) {
  if (value.empty() || value.size() > 128) return std::string("the application id needs 1 to 128 characters");
  for (const char c : value) {
    // Unreserved characters stand in a URL as they are, so the id reads the same with or without
    // percent-encoding.
    if (!IsUrlUnreserved(c))
      return std::string("the application id holds a character other than letters, digits and -_.~");
  }
  return std::nullopt;
}

}  // namespace

std::optional<Realm> FindRealm(std::string_view name) {
  for (const Realm& r : kRealms)
    if (r.name == name) return r;
  return std::nullopt;
}

// Empty when no upstream is set and the realm is unknown. One final slash is taken off, which is
// as many as CheckUpstream lets through.
std::string LiveOptions::BaseAddress() const {
  if (!upstream.empty()) {
    std::string base = upstream;
    if (base.back() == '/') base.pop_back();
    return base;
  }
  const auto r = FindRealm(realm);
  return r ? "https://" + std::string(r->apiHost) : std::string();
}

bool ParseLiveFlag(const std::string& name, LiveOptions& o) {
  if (name != "--check") return false;
  o.check = true;
  // Only the first such option is kept, as the one CheckLiveOptions names in its message.
  if (o.liveOnlyOption.empty()) o.liveOnlyOption = name;
  return true;
}

// Every check returns before its assignment, so a refused value leaves its field and
// liveOnlyOption as they were. An empty string means the option was taken; nothing is returned
// only together with known set to false.
std::optional<std::string> ParseLiveOption(const std::string& name, const std::string& value, LiveOptions& o,
                                           bool& known) {
  known = true;
  auto liveOnly = [&] {
    if (o.liveOnlyOption.empty()) o.liveOnlyOption = name;
  };
  if (name == "--live") {
    if (!FindRealm(value)) return "bad --live " + value + " (one of eu, na, asia, su)";
    o.realm = value;
  } else if (name == "--application-id") {
    if (auto error = CheckApplicationId(value)) return "--application-id: " + *error;
    o.applicationId = value;
    liveOnly();
  } else if (name == "--upstream") {
    if (auto error = CheckUpstream(value)) return error;
    o.upstream = value;
    liveOnly();
  } else if (name == "--cache-seconds") {
    const auto n = Whole(value, 0, 7 * 24 * 3600);
    if (!n) return "bad --cache-seconds " + value;
    o.cacheSeconds = static_cast<int>(*n);
    liveOnly();
  } else if (name == "--player-cache-seconds") {
    const auto n = Whole(value, 0, 7 * 24 * 3600);
    if (!n) return "bad --player-cache-seconds " + value;
    o.playerCacheSeconds = static_cast<int>(*n);
    liveOnly();
  } else if (name == "--request-deadline-ms") {
    // The program stops waiting after 30 s without a byte: the gateway must
    // answer before that.
    const auto n = Whole(value, 100, 29000);
    if (!n) return "bad --request-deadline-ms " + value + " (100 to 29000)";
    o.requestDeadlineMs = static_cast<int>(*n);
    liveOnly();
  } else if (name == "--cache-dir") {
    if (value.empty()) return std::string("empty --cache-dir");
    o.cacheDir = value;
    liveOnly();
  } else if (name == "--rate") {
    double rate = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), rate);
    // The whole text must be used up: "3x" stops at the x and is refused. The range is written as
    // a negated "inside" test because from_chars also reads "nan", for which every comparison is
    // false.
    if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || !(rate >= 0.1 && rate <= 1000))
      return "bad --rate " + value + " (0.1 to 1000 calls per second)";
    o.rate = rate;
    liveOnly();
  } else if (name == "--upstream-timeout-ms") {
    const auto n = Whole(value, 50, 600000);
    if (!n) return "bad --upstream-timeout-ms " + value;
    o.upstreamTimeoutMs = static_cast<int>(*n);
    liveOnly();
  } else if (name == "--backoff-ms") {
    const auto n = Whole(value, 1, 20000);
    if (!n) return "bad --backoff-ms " + value;
    o.firstBackoffMs = static_cast<int>(*n);
    liveOnly();
  } else {
    known = false;
    return std::nullopt;
  }
  return std::string();
}

std::optional<std::string> CheckLiveOptions(const LiveOptions& o) {
  if (!o.enabled()) {
    // With --rate 5 and no --live the message is "--rate needs --live REALM". An application id
    // set by other means than ParseLiveOption doesn't trip this, since only liveOnlyOption is
    // looked at.
    if (!o.liveOnlyOption.empty()) return o.liveOnlyOption + " needs --live REALM";
    return std::nullopt;
  }
  if (o.applicationId.empty()) {
    return std::string("--live needs an application id: --application-id ID or BRONTAL_APPLICATION_ID");
  }
  // Checked once more because the id can also come from BRONTAL_APPLICATION_ID and not only from
  // the option, where ParseLiveOption has tested it.
  return CheckApplicationId(o.applicationId);
}

// The defaults and ranges are written out by hand here, so a change to the LiveOptions
// initialisers or to the limits in ParseLiveOption must be repeated in this text.
std::string LiveUsageText() {
  return "Live mode (the public game API instead of the simulated world):\n"
         "  --live REALM             eu, na, asia or su\n"
         "  --application-id ID      the API's application id (or BRONTAL_APPLICATION_ID)\n"
         "  --upstream URL           http(s)://host[:port] in place of the realm's API address\n"
         "  --cache-seconds N        keep clan answers, searches and a clan's members N s (default 600)\n"
         "  --player-cache-seconds N keep an account fetched on its own N s (default 30)\n"
         "  --request-deadline-ms N  answer every request within N ms, 100 to 29000 (default 25000)\n"
         "  --cache-dir DIR          keep the vehicle tier table in DIR between runs\n"
         "  --rate R                 at most R upstream calls in any second (default 3)\n"
         "  --upstream-timeout-ms N  give up an upstream call after N ms (default 10000)\n"
         "  --backoff-ms N           first wait before retrying a call (default 1000)\n"
         "  --check                  call each API method once, print one line per method, exit\n"
         "                           with status 0 only when all are as the gateway needs\n";
}

}  // namespace brontal::statserver
