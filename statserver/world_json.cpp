// The world as JSON (GET /_sim/world, --data): written, and read back with
// every field checked.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "statserver/world.h"
#include "statserver/world_model.h"

namespace brontal::statserver {

using world_model::Lower;

namespace {

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

// An absent key and an explicit null are treated alike: both give the fallback, or fail when there
// is none. The fallback itself is not range-checked. A number written with a fraction, such as
// 5.0, is not an integer to the JSON library and is refused.
std::int64_t IntField(const nlohmann::json& obj, const char* key, std::int64_t lo, std::int64_t hi,
                      std::optional<std::int64_t> fallback = std::nullopt) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (fallback) return *fallback;
    Fail(std::string("missing \"") + key + "\"");
  }
  if (!it->is_number_integer()) Fail(std::string("\"") + key + "\" is not an integer");
  // Positive numbers are parsed as unsigned, and one above 2^63 - 1 would turn negative in the
  // conversion below. It is compared as unsigned first; that cast of hi needs hi to be
  // non-negative.
  const bool isUnsigned = it->is_number_unsigned();
  if (isUnsigned && it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) {
    Fail(std::string("\"") + key + "\" is out of range");
  }
  const auto value = it->get<std::int64_t>();
  if (value < lo || value > hi) Fail(std::string("\"") + key + "\" is out of range");
  return value;
}

double RealField(const nlohmann::json& obj, const char* key, double fallback) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (!it->is_number()) Fail(std::string("\"") + key + "\" is not a number");
  const double value = it->get<double>();
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well.
  if (!(value >= 0.0 && value <= 1.0)) Fail(std::string("\"") + key + "\" is not between 0 and 1");
  return value;
}

// maxBytes counts UTF-8 bytes, not characters: 120 bytes hold 60 Cyrillic letters. A fallback is
// returned without the length and character checks, so callers pass one that already fits.
std::string TextField(const nlohmann::json& obj, const char* key, size_t maxBytes, bool plainName,
                      std::optional<std::string> fallback = std::nullopt) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (fallback) return *fallback;
    Fail(std::string("missing \"") + key + "\"");
  }
  if (!it->is_string()) Fail(std::string("\"") + key + "\" is not a text");
  auto text = it->get<std::string>();
  if (text.size() > maxBytes) Fail(std::string("\"") + key + "\" is too long");
  if (plainName) {
    // Nicknames and tags are cut out of document lines by the client: keep
    // them to characters that need no escaping and mean nothing to it.
    if (text.empty()) Fail(std::string("\"") + key + "\" is empty");
    for (const char ch : text) {
      const bool ok =
          (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
      if (!ok) Fail(std::string("\"") + key + "\" holds a character other than letters, digits, '_' and '-'");
    }
  }
  return text;
}

constexpr std::int64_t kCounterMax = 1500000000;  // leaves room for play before 2^31

}  // namespace

// Builds the world in a local object, so a failure leaves nothing half-read behind, and reports
// bad content as std::runtime_error. The seed comes from the caller because the document does not
// carry it. Clans are read before players, then membership is linked, then the index is built;
// each step relies on the one before.
World World::FromJson(const nlohmann::json& doc, std::uint64_t seed) {
  World world;
  world.seed_ = seed;
  try {
    if (!doc.is_object()) Fail("the world is not a JSON object");
    const auto clans = doc.find("clans");
    // "clans" may be left out, but unlike the single fields it may not be null. "players" must be
    // there, though the array may be empty.
    if (clans != doc.end() && !clans->is_array()) Fail("\"clans\" is not an array");
    const auto players = doc.find("players");
    if (players == doc.end() || !players->is_array()) Fail("missing \"players\" array");
    // Filled before any player is read, so a player's clan_id can be checked wherever "clans"
    // stands in the document.
    std::unordered_set<std::int64_t> clanIds;
    if (clans != doc.end()) {
      for (const auto& c : *clans) {
        if (!c.is_object()) Fail("a clan is not an object");
        Clan clan;
        clan.id = IntField(c, "id", 1, 9999999999);
        clan.abbreviation = TextField(c, "abbreviation", 10, true);
        // The abbreviation stands in for a missing name, so it has to be read first.
        clan.name = TextField(c, "name", 120, false, clan.abbreviation);
        clan.motto = TextField(c, "motto", 240, false, std::string());
        clan.created_at = IntField(c, "created_at", 0, 4102444800, kWorldEpoch);
        if (!clanIds.insert(clan.id).second) Fail("clan id " + std::to_string(clan.id) + " occurs twice");
        world.clans_.push_back(std::move(clan));
      }
    }
    std::unordered_set<std::int64_t> ids;
    std::unordered_set<std::string> names;
    for (const auto& j : *players) {
      if (!j.is_object()) Fail("a player is not an object");
      Player p;
      p.id = IntField(j, "id", 1, 9999999999);
      // Made once the id is known, so that later failures name the player. A bad id itself is
      // reported without this prefix.
      const std::string where = "player " + std::to_string(p.id) + ": ";
      try {
        p.name = TextField(j, "name", 24, true);
        // 0 means no clan, and a missing or null clan_id gives 0 too. Without a clan, any "role"
        // and "joined_at" in the document are ignored, not checked.
        p.clan_id = IntField(j, "clan_id", 0, 9999999999, 0);
        if (p.clan_id && !clanIds.count(p.clan_id)) Fail("unknown clan " + std::to_string(p.clan_id));
        p.role = p.clan_id ? TextField(j, "role", 20, false, std::string("private")) : std::string();
        if (p.clan_id && std::find(kRoleKeys.begin(), kRoleKeys.end(), p.role) == kRoleKeys.end()) {
          Fail("unknown role \"" + p.role + "\"");
        }
        p.created_at = IntField(j, "created_at", 0, 4102444800, kWorldEpoch);
        p.joined_at = p.clan_id ? IntField(j, "joined_at", 0, 4102444800, kWorldEpoch) : 0;
        p.skill = RealField(j, "skill", 0.5);
        p.activity = RealField(j, "activity", 0.5);
        const auto counters = j.find("counters");
        if (counters != j.end() && !counters->is_null()) {
          if (!counters->is_object()) Fail("\"counters\" is not an object");
          Counters& c = p.counters;
          const auto& k = *counters;
          // Battles have their own limit, kMaxBattles, at which PlayBattle stops; the other
          // counters share kCounterMax. Only single ranges are checked here, and how the counters
          // fit together is left to Consistent.
          c.battles = IntField(k, "battles", 0, kMaxBattles, 0);
          c.wins = IntField(k, "wins", 0, kCounterMax, 0);
          c.losses = IntField(k, "losses", 0, kCounterMax, 0);
          c.survived = IntField(k, "survived", 0, kCounterMax, 0);
          c.destroyed = IntField(k, "destroyed", 0, kCounterMax, 0);
          c.detected = IntField(k, "detected", 0, kCounterMax, 0);
          c.shots = IntField(k, "shots", 0, kCounterMax, 0);
          c.hits = IntField(k, "hits", 0, kCounterMax, 0);
          c.damage = IntField(k, "damage", 0, kCounterMax, 0);
          c.capture_points = IntField(k, "capture_points", 0, kCounterMax, 0);
          c.defense_points = IntField(k, "defense_points", 0, kCounterMax, 0);
          c.total_xp = IntField(k, "total_xp", 0, kCounterMax, 0);
          c.max_xp = IntField(k, "max_xp", 0, kCounterMax, 0);
        }
        const auto vehicles = j.find("vehicles");
        if (vehicles != j.end() && !vehicles->is_null()) {
          if (!vehicles->is_array()) Fail("\"vehicles\" is not an array");
          if (vehicles->size() > 500) Fail("more than 500 vehicles");
          for (const auto& vj : *vehicles) {
            if (!vj.is_object()) Fail("a vehicle is not an object");
            Vehicle v;
            v.name = TextField(vj, "name", 40, false);
            v.nation = TextField(vj, "nation", 20, false, std::string("ussr"));
            v.type = TextField(vj, "type", 20, false, std::string("mediumTank"));
            v.level = static_cast<int>(IntField(vj, "level", 1, 10));
            v.battles = IntField(vj, "battle_count", 0, kMaxBattles, 0);
            // Wins above the vehicle's battles pass this range check and are caught by Consistent.
            v.wins = IntField(vj, "win_count", 0, kMaxBattles, 0);
            p.garage.push_back(std::move(v));
          }
        }
        std::string why;
        // Needs the counters and the whole garage, so it runs last. A player with 10 battles and
        // no vehicles is refused here, because the vehicles add up to 0.
        if (!Consistent(p, &why)) Fail(why);
      } catch (const std::runtime_error& e) {
        Fail(where + e.what());
      }
      if (!ids.insert(p.id).second) Fail("account id " + std::to_string(p.id) + " occurs twice");
      // Nicknames are compared in lower case, so "Tank_1" and "tank_1" clash. Lower changes only A
      // to Z, which is enough because TextField lets no other letters into a nickname.
      if (!names.insert(Lower(p.name)).second) Fail("nickname \"" + p.name + "\" occurs twice");
      world.players_.push_back(std::move(p));
    }
  } catch (const nlohmann::json::exception& e) {
    Fail(std::string("bad world: ") + e.what());
  }
  // Members are stored as positions in players_, not pointers, so they stay right when the world
  // is moved or copied. Anything that reorders players_ would have to rebuild them.
  for (size_t i = 0; i < world.players_.size(); ++i) {
    const auto clanId = world.players_[i].clan_id;
    if (!clanId) continue;
    for (auto& clan : world.clans_) {
      if (clan.id == clanId) clan.members.push_back(i);
    }
  }
  // FindPlayer searches the index built here, so this has to follow the last change to players_.
  // It also marks the rating places as out of date.
  world.Reindex();
  return world;
}

// With `only`, the players are cut down to that id but the clans are all written, so a clan_id in
// the result still resolves. Without vehicles, FromJson refuses the result if a written player has
// battles, since the vehicle sum would be 0. The seed and the played counts are not part of the
// document.
Json World::ToJson(bool withVehicles, std::optional<std::int64_t> only) const {
  Json clans = Json::array();
  for (const auto& c : clans_) {
    clans.push_back({{"id", c.id},
                     {"abbreviation", c.abbreviation},
                     {"name", c.name},
                     {"motto", c.motto},
                     {"created_at", c.created_at}});
  }
  Json players = Json::array();
  for (const auto& p : players_) {
    if (only && p.id != *only) continue;
    Json j = {{"id", p.id}, {"name", p.name}};
    if (p.clan_id) {
      j["clan_id"] = p.clan_id;
      j["role"] = p.role;
      j["joined_at"] = p.joined_at;
    } else {
      // Written as null rather than left out; IntField reads it back as 0, no clan.
      j["clan_id"] = nullptr;
    }
    j["created_at"] = p.created_at;
    j["skill"] = p.skill;
    j["activity"] = p.activity;
    const Counters& c = p.counters;
    j["counters"] = {{"battles", c.battles},
                     {"wins", c.wins},
                     {"losses", c.losses},
                     {"survived", c.survived},
                     {"destroyed", c.destroyed},
                     {"detected", c.detected},
                     {"shots", c.shots},
                     {"hits", c.hits},
                     {"damage", c.damage},
                     {"capture_points", c.capture_points},
                     {"defense_points", c.defense_points},
                     {"total_xp", c.total_xp},
                     {"max_xp", c.max_xp}};
    if (!withVehicles) {
      players.push_back(std::move(j));
      continue;
    }
    Json vehicles = Json::array();
    for (const auto& v : p.garage) {
      vehicles.push_back({{"name", v.name},
                          {"nation", v.nation},
                          {"type", v.type},
                          {"level", v.level},
                          {"battle_count", v.battles},
                          {"win_count", v.wins}});
    }
    j["vehicles"] = std::move(vehicles);
    players.push_back(std::move(j));
  }
  return Json{{"clans", std::move(clans)}, {"players", std::move(players)}};
}

// Adds the places to the finished document of ToJson. Both loops walk players_ in the same order
// with the same filter, which is what makes `out` point at the matching entry; a change to one
// filter must be made in the other.
Json World::ToJsonWithPlaces(bool withVehicles, std::optional<std::int64_t> only) const {
  Json doc = ToJson(withVehicles, only);
  auto& players = doc["players"];
  size_t out = 0;
  for (const auto& p : players_) {
    if (only && p.id != *only) continue;
    // In this const method the const overload is chosen, which throws std::logic_error when places
    // are out of date. UpdatePlaces must have run since the last battle.
    const RatingPlaces& places = Places(p);
    Json rating = Json::object();
    // Position k ties the key's name to the metric that UpdatePlaces computes in its case k, so
    // the order of kRatingKeys matters.
    for (size_t k = 0; k < kRatingKeys.size(); ++k) rating[std::string(kRatingKeys[k])] = places[k];
    players[out++]["rating"] = std::move(rating);
  }
  return doc;
}

// Stops at the first broken rule and puts its text in `why`, which may be null. PlayBattle updates
// the counters so that these rules go on holding.
bool World::Consistent(const Player& p, std::string* why) {
  auto fail = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  const Counters& c = p.counters;
  // Less than the battles is allowed, as the rest are draws: 100 battles with 49 wins and 48
  // losses leave 3.
  if (c.wins + c.losses > c.battles) return fail("wins + losses exceed battles");
  if (c.survived > c.battles) return fail("survived exceeds battles");
  if (c.hits > c.shots) return fail("hits exceed shots");
  if (c.battles > 0 && c.max_xp < c.AverageXp()) return fail("max_xp is below the average");
  std::int64_t sum = 0;
  for (const auto& v : p.garage) {
    if (v.wins > v.battles) return fail("a vehicle has more wins than battles");
    if (v.level < 1 || v.level > 10) return fail("a vehicle tier is outside 1..10");
    sum += v.battles;
  }
  // An empty garage sums to 0, so an account without vehicles must have 0 battles.
  if (sum != c.battles) return fail("vehicle battles do not add up to the account's battles");
  return true;
}

}  // namespace brontal::statserver
