#pragma once
// The live API's answers turned into the program's documents, in the same
// line layout as the simulated world's (documents.h). Replies are first read
// into plain values (what the cache keeps: no copy of a whole reply), every
// counter checked against its meaning; shapes that are not the API's
// documented ones, and implausible figures, throw LiveError (502 naming the
// field), never give made-up figures.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "statserver/documents.h"
#include "statserver/live_upstream.h"

namespace brontal::statserver {

using TierTable = std::unordered_map<std::int64_t, int>;  // tank_id -> tier

// The fields each call asks for.
inline constexpr std::string_view kAccountInfoFields =
    "nickname,global_rating,statistics.all.battles,statistics.all.wins,statistics.all.losses,"
    "statistics.all.survived_battles,statistics.all.frags,statistics.all.spotted,statistics.all.hits_percents,"
    "statistics.all.damage_dealt,statistics.all.capture_points,statistics.all.dropped_capture_points,"
    "statistics.all.xp,statistics.all.battle_avg_xp,statistics.all.max_xp";
inline constexpr std::string_view kAccountTanksFields = "tank_id,statistics.battles";
inline constexpr std::string_view kClanInfoFields =
    "is_clan_disbanded,members_count,members.account_id,members.account_name,members.role";
inline constexpr std::string_view kTierFields = "tier,tank_id";

// Above this share of an account's battles in vehicles of no known tier, no
// average tier is given at all.
inline constexpr double kMostUnknownShare = 0.10;

// round(100 x wins / battles), halves up; 0 without battles.
std::int64_t WinPercent(std::int64_t wins, std::int64_t battles);
// The API's clan role to the role key the program's role table knows.
std::string RoleKey(std::string_view apiRole);

// account/info's entry of one account.
struct AccountFigures {
  bool hidden = false;  // "statistics": null (hidden or banned)
  std::string nickname;
  std::int64_t globalRating = 0;
  LabelValues values;
  std::vector<std::string> nullCounters;  // the API's "no data", read as 0
};
struct OwnedTank {
  std::int64_t tankId = 0;
  std::int64_t battles = 0;
};
struct ClanFacts {
  struct Member {
    std::int64_t accountId = 0;
    std::string name;
    std::string role;  // the API's
  };
  bool disbanded = false;
  std::int64_t membersCount = 0;
  std::vector<Member> members;
};
struct FoundAccount {
  std::string nickname;
  std::int64_t accountId = 0;
};
struct FoundClan {
  std::string tag, name;
  std::int64_t membersCount = 0, clanId = 0;
};

AccountFigures ReadAccountInfo(const nlohmann::json& entry);
// account/tanks' entry of one account (null: none listed).
std::vector<OwnedTank> ReadAccountTanks(const nlohmann::json& entry);
ClanFacts ReadClanInfo(const nlohmann::json& entry);
std::vector<FoundAccount> ReadAccountList(const nlohmann::json& data);
std::vector<FoundClan> ReadClanList(const nlohmann::json& data);
// The tiers of one encyclopedia/vehicles reply added to `tiers`; the number
// of vehicles it held.
size_t AddTiers(const nlohmann::json& page, TierTable& tiers);

// `tanks` nothing when account/tanks listed none. Vehicles with battles whose
// tier `tiers` lacks are put in `unknown`; up to kMostUnknownShare of the
// battles they count at the average tier of the known ones, beyond it the
// document is refused (502 "unknown vehicle tier").
std::string RenderAccountDocument(std::int64_t accountId, const AccountFigures& figures,
                                  const std::optional<std::vector<OwnedTank>>& tanks, const TierTable& tiers,
                                  std::vector<std::int64_t>* unknown = nullptr);
std::string RenderClanDocument(std::int64_t clanId, const ClanFacts& clan);
std::string RenderAccountSearch(const std::vector<FoundAccount>& found, size_t offset, size_t limit);
std::string RenderClanSearch(const std::vector<FoundClan>& found, size_t offset, size_t limit);

}  // namespace brontal::statserver
