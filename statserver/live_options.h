#pragma once
// The live gateway's options: which realm of the public game API, the
// application id that every upstream call carries, and the gateway's limits.
#include <optional>
#include <string>
#include <string_view>

namespace brontal::statserver {

struct Realm {
  std::string_view name;      // eu, na, asia, su
  std::string_view apiHost;   // the API's host, reached over https
  std::string_view siteHost;  // the public web site with the profile pages
};

// The realm of that name, or nothing.
std::optional<Realm> FindRealm(std::string_view name);

struct LiveOptions {
  std::string realm;            // empty: the simulated world
  std::string applicationId;    // never printed, logged or answered
  std::string upstream;         // scheme://host[:port] replacing the realm's API address
  int cacheSeconds = 600;       // clan answers, searches and the accounts a clan's opening fetched
  int playerCacheSeconds = 30;  // an account fetched on its own (the player's refresh)
  int tierCacheSeconds = 24 * 3600;
  double rate = 3.0;  // upstream calls per second
  int inFlight = 2;   // upstream calls at once
  int upstreamTimeoutMs = 10000;
  int firstBackoffMs = 1000;  // first wait before a retry; each next one doubles
  int retryTries = 5;
  // Everything one of the program's requests waits for, below the program's
  // own 30 s stall limit.
  int requestDeadlineMs = 25000;
  std::string cacheDir;  // where the tier table is kept between runs; empty: memory only
  bool check = false;    // --check: call each method once, report, exit

  std::string liveOnlyOption;  // the first option given that needs --live

  bool enabled() const { return !realm.empty(); }
  // https://API host of the realm, or the --upstream address (no final slash).
  std::string BaseAddress() const;
};

// Handles one live option: nothing when `name` is none of them (`known`
// false), otherwise an error text or an empty one. Error texts never hold
// the application id.
// --check, the one live option without a value: true when `name` is it.
bool ParseLiveFlag(const std::string& name, LiveOptions& options);
std::optional<std::string> ParseLiveOption(const std::string& name, const std::string& value, LiveOptions& options,
                                           bool& known);
// After all options: --live needs an application id, the other live options
// need --live. An error text, or nothing.
std::optional<std::string> CheckLiveOptions(const LiveOptions& options);
std::string LiveUsageText();

}  // namespace brontal::statserver
