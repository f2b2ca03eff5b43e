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
  std::string realm;          // empty: the simulated world
  std::string applicationId;  // never printed, logged or answered
  std::string upstream;       // scheme://host[:port] replacing the realm's API address
  int cacheSeconds = 600;     // account and clan answers
  int tierCacheSeconds = 24 * 3600;
  double rate = 3.0;  // upstream calls per second
  int inFlight = 2;   // upstream calls at once
  int upstreamTimeoutMs = 10000;
  int firstBackoffMs = 1000;  // first wait before a retry; each next one doubles
  int retryTries = 5;
  int retryBudgetMs = 20000;

  std::string liveOnlyOption;  // the first option given that needs --live

  bool enabled() const { return !realm.empty(); }
  // https://API host of the realm, or the --upstream address (no final slash).
  std::string BaseAddress() const;
};

// Handles one live option: nothing when `name` is none of them (`known`
// false), otherwise an error text or an empty one. Error texts never hold
// the application id.
std::optional<std::string> ParseLiveOption(const std::string& name, const std::string& value, LiveOptions& options,
                                           bool& known);
// After all options: --live needs an application id, the other live options
// need --live. An error text, or nothing.
std::optional<std::string> CheckLiveOptions(const LiveOptions& options);
std::string LiveUsageText();

}  // namespace brontal::statserver
