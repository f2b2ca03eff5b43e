#pragma once
// The live API's answers turned into the program's documents, in the same
// line layout as the simulated world's (documents.h). Pure functions: shapes
// that are not the API's documented ones throw LiveError (502), never give
// made-up figures.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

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
    "members_count,members.account_id,members.account_name,members.role";
inline constexpr std::string_view kTierFields = "tier,tank_id";

// round(100 x wins / battles), halves up; 0 without battles.
std::int64_t WinPercent(std::int64_t wins, std::int64_t battles);
// The API's clan role to the role key the program's role table knows.
std::string RoleKey(std::string_view apiRole);

// `info` is account/info's data entry of the account, `tanks` account/tanks'
// (null: none listed).
std::string RenderAccountDocument(std::int64_t accountId, const nlohmann::json& info, const nlohmann::json& tanks,
                                  const TierTable& tiers);
// `info` is clans/info's data entry of the clan.
std::string RenderClanDocument(std::int64_t clanId, const nlohmann::json& info);
// account/list's and clans/list's data (arrays); offset and limit as asked.
std::string RenderAccountSearch(const nlohmann::json& list, size_t offset, size_t limit);
std::string RenderClanSearch(const nlohmann::json& list, size_t offset, size_t limit);
// The tiers of one encyclopedia/vehicles page added to `tiers`.
void AddTiers(const nlohmann::json& page, TierTable& tiers);

}  // namespace brontal::statserver
