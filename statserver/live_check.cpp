/*
 * Tries out the live gateway's upstream calls one after another and prints one line for each. A
 * shared helper runs a call, turns a LiveError into a failure line and keeps the running verdict
 * that decides the return value. The order matters: the account and clan listings supply the ids
 * that the detail calls need, so a failed listing leaves its detail calls untried. The other calls
 * still run, so one pass shows every method's state.
 */
#include "statserver/live_check.h"

#include <functional>
#include <string>

#include "statserver/live_render.h"
#include "statserver/live_upstream.h"

namespace brontal::statserver {
namespace {

// The search text of the account looked for: short names beginning so are
// found on every realm.
constexpr std::string_view kProbeSearch = "test";

}  // namespace

int RunLiveCheck(const LiveOptions& options, std::ostream& out) {
  ApiClient api(options);
  bool allGood = true;
  // One method: called, read, and its line printed; false when it failed.
  auto step = [&](std::string_view method, const std::function<std::string()>& call) {
    std::string line;
    bool good = false;
    try {
      const std::string note = call();
      line = note.empty() ? "ok" : "ok (" + note + ")";
      good = true;
    } catch (const LiveError& e) {
      // Drops a leading method name so that it isn't printed twice: a cause "account/list:
      // timeout" gives "account/list: FAILED: timeout".
      std::string cause = e.what();
      const std::string prefix = std::string(method) + ": ";
      if (cause.rfind(prefix, 0) == 0) cause.erase(0, prefix.size());
      line = "FAILED: " + api.Scrub(cause);
    }
    out << method << ": " << line << std::endl;
    allGood = allGood && good;
    return good;
  };
  // Worked out anew at each call, so every method gets the full requestDeadlineMs however long the
  // earlier ones took.
  auto deadline = [&] { return SteadyClock::now() + std::chrono::milliseconds(options.requestDeadlineMs); };
  auto notTried = [&](std::string_view method, std::string_view why) {
    out << method << ": not tried (" << why << ")" << std::endl;
    allGood = false;
  };

  std::int64_t accountId = 0;
  const bool listed = step("account/list", [&] {
    const ApiResult r = api.Call("account/list",
                                 QueryParam("search", kProbeSearch) + "&" + QueryParam("type", "startswith") + "&" +
                                     QueryParam("limit", "1") + "&" + QueryParam("fields", "nickname,account_id"),
                                 deadline());
    const auto found = ReadAccountList(r.data);
    // An empty list is a valid reply to ReadAccountList, but here it leaves no id for the next two
    // calls, so it counts as a failure.
    if (found.empty()) throw LiveError(502, "UPSTREAM_MALFORMED", "no account found");
    accountId = found.front().accountId;
    return std::string();
  });
  if (listed) {
    const std::string key = std::to_string(accountId);
    step("account/info", [&] {
      const ApiResult r = api.Call(
          "account/info", QueryParam("account_id", key) + "&" + QueryParam("fields", kAccountInfoFields), deadline());
      // Replies are keyed by the id as text. The key must be known to exist before r.data[key], as
      // operator[] on a const json object may not be given a missing one.
      if (!r.data.is_object() || !r.data.contains(key) || r.data[key].is_null())
        throw LiveError(502, "UPSTREAM_MALFORMED", "the reply lacks the account asked for");
      const AccountFigures f = ReadAccountInfo(r.data[key]);
      // Hidden statistics are a proper answer: the line reads "ok (its statistics are hidden)" and
      // the verdict stays good.
      return f.hidden ? std::string("its statistics are hidden") : std::string();
    });
    step("account/tanks", [&] {
      const ApiResult r = api.Call(
          "account/tanks", QueryParam("account_id", key) + "&" + QueryParam("fields", kAccountTanksFields), deadline());
      // Unlike account/info, a null entry passes here: ReadAccountTanks reads it as an account
      // without vehicles.
      if (!r.data.is_object() || !r.data.contains(key))
        throw LiveError(502, "UPSTREAM_MALFORMED", "the reply lacks the account asked for");
      ReadAccountTanks(r.data[key]);
      return std::string();
    });
  } else {
    notTried("account/info", "no account to ask for");
    notTried("account/tanks", "no account to ask for");
  }
  step("encyclopedia/vehicles", [&] {
    const ApiResult r = api.Call(
        "encyclopedia/vehicles",
        QueryParam("fields", kTierFields) + "&" + QueryParam("limit", "100") + "&" + QueryParam("page_no", "1"),
        deadline());
    TierTable tiers;
    // AddTiers counts null entries too, so a page holding nothing else returns a count above 0 and
    // still leaves the table empty.
    if (AddTiers(r.data, tiers) == 0 || tiers.empty()) throw LiveError(502, "UPSTREAM_MALFORMED", "no vehicle listed");
    if (!r.meta.is_object() || !r.meta.contains("total") || !r.meta["total"].is_number_integer())
      throw LiveError(502, "UPSTREAM_MALFORMED", "meta lacks total");
    return std::string();
  });
  std::int64_t clanId = 0;
  const bool clanListed = step("clans/list", [&] {
    const ApiResult r =
        api.Call("clans/list", QueryParam("limit", "1") + "&" + QueryParam("fields", "clan_id,tag,name,members_count"),
                 deadline());
    const auto found = ReadClanList(r.data);
    if (found.empty()) throw LiveError(502, "UPSTREAM_MALFORMED", "no clan listed");
    clanId = found.front().clanId;
    return std::string();
  });
  if (clanListed) {
    step("clans/info", [&] {
      const std::string key = std::to_string(clanId);
      const ApiResult r =
          api.Call("clans/info", QueryParam("clan_id", key) + "&" + QueryParam("fields", kClanInfoFields), deadline());
      if (!r.data.is_object() || !r.data.contains(key) || r.data[key].is_null())
        throw LiveError(502, "UPSTREAM_MALFORMED", "the reply lacks the clan asked for");
      const ClanFacts c = ReadClanInfo(r.data[key]);
      return c.disbanded ? std::string("the clan is disbanded") : std::string();
    });
  } else {
    notTried("clans/info", "no clan to ask for");
  }
  out << (allGood ? "all methods answered as the gateway needs" : "the live gateway will not work as it is")
      << std::endl;
  return allGood ? 0 : 1;
}

}  // namespace brontal::statserver
