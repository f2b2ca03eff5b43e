#include "statserver/live_render.h"

#include <cmath>
#include <limits>

#include "statserver/documents.h"

namespace brontal::statserver {
namespace {

[[noreturn]] void Malformed(const std::string& what) {
  throw LiveError(502, "UPSTREAM_MALFORMED", "the API's reply " + what);
}

// A non-negative whole number (a float is rounded), else the reply is bad.
std::int64_t Count(const nlohmann::json& object, const char* key, const char* where) {
  if (!object.is_object() || !object.contains(key)) Malformed(std::string("lacks ") + where + key);
  const auto& v = object[key];
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) Malformed("has a huge number");
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < 0) Malformed(std::string("has a negative ") + where + key);
    return i;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!(d >= 0 && d < 9e18)) Malformed(std::string("has a bad ") + where + key);
    return static_cast<std::int64_t>(std::floor(d + 0.5));
  }
  Malformed(std::string("has no number in ") + where + key);
}

std::string Text(const nlohmann::json& object, const char* key, const char* where) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_string())
    Malformed(std::string("lacks ") + where + key);
  return object[key].get<std::string>();
}

const nlohmann::json& ListOf(const nlohmann::json& data, const char* what) {
  if (!data.is_array()) Malformed(std::string("has no list of ") + what);
  return data;
}

}  // namespace

std::int64_t WinPercent(std::int64_t wins, std::int64_t battles) {
  if (battles <= 0) return 0;
  return (200 * wins + battles) / (2 * battles);
}

std::string RoleKey(std::string_view apiRole) {
  static constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
      {"commander", "leader"},         {"executive_officer", "vice_leader"},
      {"combat_officer", "commander"}, {"recruitment_officer", "recruiter"},
      {"quartermaster", "treasurer"},
  };
  for (const auto& [api, key] : kRenamed)
    if (apiRole == api) return std::string(key);
  // private, recruit, personnel_officer, intelligence_officer,
  // junior_officer and reservist keep their names.
  return std::string(apiRole);
}

std::string RenderAccountDocument(std::int64_t accountId, const nlohmann::json& info, const nlohmann::json& tanks,
                                  const TierTable& tiers) {
  if (!info.is_object()) Malformed("has no account object");
  if (!info.contains("statistics") || !info["statistics"].is_object() || !info["statistics"].contains("all"))
    Malformed("lacks statistics.all");
  const auto& all = info["statistics"]["all"];
  const char* at = "statistics.all.";
  LabelValues v;
  v.battles = Count(all, "battles", at);
  v.wins = Count(all, "wins", at);
  v.losses = Count(all, "losses", at);
  v.survived = Count(all, "survived_battles", at);
  v.destroyed = Count(all, "frags", at);
  v.detected = Count(all, "spotted", at);
  v.hitPercent = Count(all, "hits_percents", at);
  v.damage = Count(all, "damage_dealt", at);
  v.capture = Count(all, "capture_points", at);
  v.defense = Count(all, "dropped_capture_points", at);
  v.totalXp = Count(all, "xp", at);
  v.averageXp = Count(all, "battle_avg_xp", at);
  v.maxXp = Count(all, "max_xp", at);
  const std::int64_t globalRating = Count(info, "global_rating", "");

  Json data;
  data["id"] = accountId;
  data["name"] = Text(info, "nickname", "");
  AddLabelSections(data, v);
  // In the order of kRatingKeys.
  data["rating"] = RatingRegion({globalRating, WinPercent(v.wins, v.battles), v.averageXp, v.wins, v.battles, v.capture,
                                 v.damage, v.defense, v.destroyed, v.detected, v.totalXp});
  // The program divides by the battle count for the average tier: without
  // battles there are no vehicle lines at all.
  Json vehicles = Json::array();
  if (v.battles > 0 && !tanks.is_null()) {
    for (const auto& tank : ListOf(tanks, "vehicles")) {
      const std::int64_t tankId = Count(tank, "tank_id", "");
      if (!tank.contains("statistics")) Malformed("lacks a vehicle's statistics");
      const std::int64_t battles = Count(tank["statistics"], "battles", "statistics.");
      const auto tier = tiers.find(tankId);
      // A vehicle the encyclopedia no longer lists has no known tier.
      if (battles == 0 || tier == tiers.end()) continue;
      vehicles.push_back(Json{{"tank_id", tankId}, {"level", tier->second}, {"battle_count", battles}});
    }
  } else if (v.battles > 0) {
    Malformed("lists no vehicles for an account with battles");
  }
  data["vehicles"] = std::move(vehicles);
  return LayoutJson(OkEnvelope(std::move(data)));
}

std::string RenderClanDocument(std::int64_t clanId, const nlohmann::json& info) {
  if (!info.is_object()) Malformed("has no clan object");
  if (!info.contains("members")) Malformed("lacks members");
  // A list of members; older replies keyed them by account id.
  const auto& listed = info["members"];
  if (!listed.is_array() && !listed.is_object()) Malformed("has no list of members");
  Json members = Json::array();
  for (const auto& m : listed) {
    members.push_back(ClanMemberItem(Count(m, "account_id", "members."), std::nullopt,
                                     RoleKey(Text(m, "role", "members.")), Text(m, "account_name", "members.")));
  }
  const std::int64_t count = Count(info, "members_count", "");
  return LayoutJson(OkEnvelope(Json{{"id", clanId}, {"members_count", count}, {"members", std::move(members)}}));
}

std::string RenderAccountSearch(const nlohmann::json& list, size_t offset, size_t limit) {
  const auto& found = ListOf(list, "accounts");
  Json items = Json::array();
  for (size_t i = offset; i < found.size() && items.size() < limit; ++i) {
    // "name" first, "id" last: the program finds a result's id on the first
    // "id" line after its name line.
    items.push_back(Json{{"name", Text(found[i], "nickname", "")}, {"id", Count(found[i], "account_id", "")}});
  }
  return LayoutJson(
      OkEnvelope(Json{{"filtered_count", found.size()}, {"offset", offset}, {"items", std::move(items)}}));
}

std::string RenderClanSearch(const nlohmann::json& list, size_t offset, size_t limit) {
  const auto& found = ListOf(list, "clans");
  Json items = Json::array();
  for (size_t i = offset; i < found.size() && items.size() < limit; ++i) {
    const auto& c = found[i];
    items.push_back(Json{{"abbreviation", Text(c, "tag", "")},
                         {"name", Text(c, "name", "")},
                         {"members_count", Count(c, "members_count", "")},
                         {"id", Count(c, "clan_id", "")}});
  }
  return LayoutJson(
      OkEnvelope(Json{{"filtered_count", found.size()}, {"offset", offset}, {"items", std::move(items)}}));
}

void AddTiers(const nlohmann::json& page, TierTable& tiers) {
  if (!page.is_object()) Malformed("has no vehicle table");
  for (const auto& [key, vehicle] : page.items()) {
    if (vehicle.is_null()) continue;
    const std::int64_t tier = Count(vehicle, "tier", "");
    // The program reads at most two digits of a tier.
    if (tier < 1 || tier > 99) Malformed("has a tier outside 1 to 99");
    tiers[Count(vehicle, "tank_id", "")] = static_cast<int>(tier);
  }
}

}  // namespace brontal::statserver
