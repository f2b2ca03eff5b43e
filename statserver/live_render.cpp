#include "statserver/live_render.h"

#include <cmath>
#include <limits>

namespace brontal::statserver {
namespace {

[[noreturn]] void Malformed(const std::string& what) {
  throw LiveError(502, "UPSTREAM_MALFORMED", "the API's reply " + what);
}
[[noreturn]] void Implausible(const std::string& what) {
  throw LiveError(502, "UPSTREAM_IMPLAUSIBLE", "the API's reply has an implausible " + what);
}

// The program keeps its counters in 32 bits.
constexpr std::int64_t kMostCount = std::numeric_limits<std::int32_t>::max();

// A whole number from 0 to kMostCount (a float is rounded), else the reply is
// bad. `nullAsZero` set: a null is the API's "no data", read as 0 and its
// name added there.
std::int64_t Count(const nlohmann::json& object, const char* key, const char* where,
                   std::vector<std::string>* nullAsZero = nullptr) {
  if (!object.is_object() || !object.contains(key)) Malformed(std::string("lacks ") + where + key);
  const auto& v = object[key];
  if (v.is_null() && nullAsZero) {
    nullAsZero->push_back(std::string(where) + key);
    return 0;
  }
  std::int64_t n = 0;
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(kMostCount)) Implausible(std::string(where) + key + " (too large)");
    n = static_cast<std::int64_t>(u);
  } else if (v.is_number_integer()) {
    n = v.get<std::int64_t>();
    if (n < 0) Implausible(std::string(where) + key + " (negative)");
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!(d >= 0)) Implausible(std::string(where) + key + " (negative)");
    if (!(d <= static_cast<double>(kMostCount))) Implausible(std::string(where) + key + " (too large)");
    n = static_cast<std::int64_t>(std::floor(d + 0.5));
  } else {
    Malformed(std::string("has no number in ") + where + key);
  }
  if (n > kMostCount) Implausible(std::string(where) + key + " (too large)");
  return n;
}

// Ids are 64 bits in the API (accounts above 2^31 exist).
std::int64_t IdOf(const nlohmann::json& object, const char* key, const char* where) {
  if (!object.is_object() || !object.contains(key)) Malformed(std::string("lacks ") + where + key);
  const auto& v = object[key];
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX) &&
      v.get<std::uint64_t>() > 0)
    return static_cast<std::int64_t>(v.get<std::uint64_t>());
  if (v.is_number_integer() && v.get<std::int64_t>() > 0) return v.get<std::int64_t>();
  Malformed(std::string("has no id in ") + where + key);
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
  if (battles <= 0 || wins <= 0) return 0;
  // Whole numbers while 200 x wins cannot overflow (every counter the
  // gateway reads is within 32 bits); beyond, a long double is close enough.
  constexpr std::int64_t kExact = std::numeric_limits<std::int64_t>::max() / 400;
  if (wins <= kExact && battles <= kExact) return (200 * wins + battles) / (2 * battles);
  return static_cast<std::int64_t>(
      std::floor(100.0L * static_cast<long double>(wins) / static_cast<long double>(battles) + 0.5L));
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

AccountFigures ReadAccountInfo(const nlohmann::json& info) {
  if (!info.is_object()) Malformed("has no account object");
  AccountFigures f;
  f.nickname = Text(info, "nickname", "");
  if (!info.contains("statistics")) Malformed("lacks statistics");
  if (info["statistics"].is_null()) {
    f.hidden = true;
    return f;
  }
  if (!info["statistics"].is_object() || !info["statistics"].contains("all")) Malformed("lacks statistics.all");
  const auto& all = info["statistics"]["all"];
  const char* at = "statistics.all.";
  auto* nulls = &f.nullCounters;
  LabelValues& v = f.values;
  v.battles = Count(all, "battles", at, nulls);
  v.wins = Count(all, "wins", at, nulls);
  v.losses = Count(all, "losses", at, nulls);
  v.survived = Count(all, "survived_battles", at, nulls);
  v.destroyed = Count(all, "frags", at, nulls);
  v.detected = Count(all, "spotted", at, nulls);
  v.hitPercent = Count(all, "hits_percents", at, nulls);
  v.damage = Count(all, "damage_dealt", at, nulls);
  v.capture = Count(all, "capture_points", at, nulls);
  v.defense = Count(all, "dropped_capture_points", at, nulls);
  v.totalXp = Count(all, "xp", at, nulls);
  v.averageXp = Count(all, "battle_avg_xp", at, nulls);
  v.maxXp = Count(all, "max_xp", at, nulls);
  f.globalRating = Count(info, "global_rating", "", nulls);
  // Counters that contradict each other are as wrong as a missing one.
  if (v.wins + v.losses > v.battles) Implausible("statistics.all.wins (wins and losses exceed battles)");
  if (v.survived > v.battles) Implausible("statistics.all.survived_battles (more than battles)");
  if (v.hitPercent > 100) Implausible("statistics.all.hits_percents (over 100)");
  return f;
}

std::vector<OwnedTank> ReadAccountTanks(const nlohmann::json& entry) {
  std::vector<OwnedTank> tanks;
  if (entry.is_null()) return tanks;
  for (const auto& tank : ListOf(entry, "vehicles")) {
    OwnedTank t;
    t.tankId = IdOf(tank, "tank_id", "");
    if (!tank.contains("statistics")) Malformed("lacks a vehicle's statistics");
    t.battles = Count(tank["statistics"], "battles", "statistics.");
    tanks.push_back(t);
  }
  return tanks;
}

ClanFacts ReadClanInfo(const nlohmann::json& info) {
  if (!info.is_object()) Malformed("has no clan object");
  ClanFacts c;
  // Of a disbanded clan only its id, this flag and updated_at are valid.
  if (info.contains("is_clan_disbanded") && info["is_clan_disbanded"].is_boolean() &&
      info["is_clan_disbanded"].get<bool>()) {
    c.disbanded = true;
    return c;
  }
  if (!info.contains("members")) Malformed("lacks members");
  // A list of members; older replies keyed them by account id.
  const auto& listed = info["members"];
  if (!listed.is_array() && !listed.is_object()) Malformed("has no list of members");
  // A clan holds at most 100 members; a longer list is not the API's.
  if (listed.size() > 200) Implausible("members (more than a clan can hold)");
  for (const auto& m : listed) {
    c.members.push_back(
        {IdOf(m, "account_id", "members."), Text(m, "account_name", "members."), Text(m, "role", "members.")});
  }
  c.membersCount = Count(info, "members_count", "");
  return c;
}

std::vector<FoundAccount> ReadAccountList(const nlohmann::json& data) {
  std::vector<FoundAccount> found;
  for (const auto& a : ListOf(data, "accounts")) found.push_back({Text(a, "nickname", ""), IdOf(a, "account_id", "")});
  return found;
}

std::vector<FoundClan> ReadClanList(const nlohmann::json& data) {
  std::vector<FoundClan> found;
  for (const auto& c : ListOf(data, "clans"))
    found.push_back({Text(c, "tag", ""), Text(c, "name", ""), Count(c, "members_count", ""), IdOf(c, "clan_id", "")});
  return found;
}

size_t AddTiers(const nlohmann::json& page, TierTable& tiers) {
  if (!page.is_object()) Malformed("has no vehicle table");
  size_t n = 0;
  for (const auto& [key, vehicle] : page.items()) {
    ++n;
    if (vehicle.is_null()) continue;
    const std::int64_t tier = Count(vehicle, "tier", "");
    // The program reads at most two digits of a tier.
    if (tier < 1 || tier > 99) Malformed("has a tier outside 1 to 99");
    tiers[IdOf(vehicle, "tank_id", "")] = static_cast<int>(tier);
  }
  return n;
}

std::string RenderAccountDocument(std::int64_t accountId, const AccountFigures& f,
                                  const std::optional<std::vector<OwnedTank>>& tanks, const TierTable& tiers,
                                  std::vector<std::int64_t>* unknown) {
  if (f.hidden) throw LiveError(404, "STATISTICS_HIDDEN", "statistics hidden");
  const LabelValues& v = f.values;
  Json data;
  data["id"] = accountId;
  data["name"] = f.nickname;
  AddLabelSections(data, v);
  // In the order of kRatingKeys.
  data["rating"] = RatingRegion({f.globalRating, WinPercent(v.wins, v.battles), v.averageXp, v.wins, v.battles,
                                 v.capture, v.damage, v.defense, v.destroyed, v.detected, v.totalXp});
  // The program divides by the battle count for the average tier: without
  // battles there are no vehicle lines at all.
  Json vehicles = Json::array();
  if (v.battles > 0 && tanks) {
    std::int64_t knownBattles = 0, unknownBattles = 0, unknownId = 0;
    std::int64_t tierSum = 0;  // tiers are at most 99, battles within 32 bits
    for (const OwnedTank& t : *tanks) {
      if (t.battles == 0) continue;
      const auto tier = tiers.find(t.tankId);
      if (tier == tiers.end()) {
        unknownBattles += t.battles;
        if (unknownId == 0) unknownId = t.tankId;
        if (unknown) unknown->push_back(t.tankId);
        continue;
      }
      knownBattles += t.battles;
      tierSum += tier->second * t.battles;
      vehicles.push_back(Json{{"tank_id", t.tankId}, {"level", tier->second}, {"battle_count", t.battles}});
    }
    if (unknownBattles > 0) {
      // A vehicle the encyclopedia no longer lists: its battles count at the
      // average tier of the known ones, over the two tiers around it, unless
      // they are too many for that to be close.
      if (knownBattles == 0 || static_cast<double>(unknownBattles) > kMostUnknownShare * static_cast<double>(v.battles))
        throw LiveError(502, "UPSTREAM_MALFORMED", "unknown vehicle tier");
      const double average = static_cast<double>(tierSum) / static_cast<double>(knownBattles);
      const int lower = static_cast<int>(std::floor(average));
      const auto upperBattles =
          static_cast<std::int64_t>(std::llround(static_cast<double>(unknownBattles) * (average - lower)));
      if (unknownBattles - upperBattles > 0)
        vehicles.push_back(
            Json{{"tank_id", unknownId}, {"level", lower}, {"battle_count", unknownBattles - upperBattles}});
      if (upperBattles > 0)
        vehicles.push_back(Json{{"tank_id", unknownId}, {"level", lower + 1}, {"battle_count", upperBattles}});
    }
  } else if (v.battles > 0) {
    Malformed("lists no vehicles for an account with battles");
  }
  data["vehicles"] = std::move(vehicles);
  return LayoutJson(OkEnvelope(std::move(data)));
}

std::string RenderClanDocument(std::int64_t clanId, const ClanFacts& clan) {
  if (clan.disbanded) throw LiveError(404, "CLAN_DISBANDED", "clan disbanded");
  Json members = Json::array();
  for (const auto& m : clan.members)
    members.push_back(ClanMemberItem(m.accountId, std::nullopt, RoleKey(m.role), m.name));
  return LayoutJson(
      OkEnvelope(Json{{"id", clanId}, {"members_count", clan.membersCount}, {"members", std::move(members)}}));
}

std::string RenderAccountSearch(const std::vector<FoundAccount>& found, size_t offset, size_t limit) {
  Json items = Json::array();
  for (size_t i = offset; i < found.size() && items.size() < limit; ++i) {
    // "name" first, "id" last: the program finds a result's id on the first
    // "id" line after its name line.
    items.push_back(Json{{"name", found[i].nickname}, {"id", found[i].accountId}});
  }
  return LayoutJson(
      OkEnvelope(Json{{"filtered_count", found.size()}, {"offset", offset}, {"items", std::move(items)}}));
}

std::string RenderClanSearch(const std::vector<FoundClan>& found, size_t offset, size_t limit) {
  Json items = Json::array();
  for (size_t i = offset; i < found.size() && items.size() < limit; ++i) {
    const auto& c = found[i];
    items.push_back(
        Json{{"abbreviation", c.tag}, {"name", c.name}, {"members_count", c.membersCount}, {"id", c.clanId}});
  }
  return LayoutJson(
      OkEnvelope(Json{{"filtered_count", found.size()}, {"offset", offset}, {"items", std::move(items)}}));
}

}  // namespace brontal::statserver
