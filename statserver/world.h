#pragma once
// The simulated world behind the server: clans, players, their garages and
// counters. Players go on playing: every battle's outcome is drawn from a
// generator keyed by (seed, account, battle index), so the world at a given
// elapsed time (plus the battles asked for by /_sim/advance) is the same on
// every run with the same seed. Not thread-safe: the server changes one copy
// and answers from immutable copies of it (with the rating places updated).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statserver/json_layout.h"

namespace brontal::statserver {

// Role keys as the clan document carries them (the client translates them).
inline constexpr std::array<std::string_view, 8> kRoleKeys = {"leader",    "vice_leader", "treasurer", "diplomat",
                                                              "commander", "recruiter",   "recruit",   "private"};

// The counters of an account's whole career. 64-bit here; the cap on battles
// keeps every counter within what the client stores in 32 bits.
struct Counters {
  std::int64_t battles = 0;
  std::int64_t wins = 0;
  std::int64_t losses = 0;
  std::int64_t survived = 0;
  std::int64_t destroyed = 0;
  std::int64_t detected = 0;
  std::int64_t shots = 0;
  std::int64_t hits = 0;
  std::int64_t damage = 0;
  std::int64_t capture_points = 0;
  std::int64_t defense_points = 0;
  std::int64_t total_xp = 0;
  std::int64_t max_xp = 0;

  std::int64_t HitPercent() const { return shots > 0 ? (hits * 100 + shots / 2) / shots : 0; }
  std::int64_t AverageXp() const { return battles > 0 ? total_xp / battles : 0; }
  bool operator==(const Counters&) const = default;
};

struct Vehicle {
  std::string name;
  std::string nation;
  std::string type;  // lightTank, mediumTank, heavyTank, AT-SPG, SPG
  int level = 1;
  std::int64_t battles = 0;
  std::int64_t wins = 0;
  bool operator==(const Vehicle&) const = default;
};

struct Player {
  std::int64_t id = 0;
  std::string name;          // ASCII letters, digits, '_' and '-'; at most 24
  std::int64_t clan_id = 0;  // 0: no clan
  std::string role;          // one of kRoleKeys when in a clan
  std::int64_t created_at = 0;
  std::int64_t joined_at = 0;
  double skill = 0.5;     // 0 (weak) .. 1 (strong)
  double activity = 0.5;  // share of the battles-per-minute rate this player plays
  Counters counters;
  std::vector<Vehicle> garage;
  std::int64_t played = 0;        // battles played since the world was made or loaded
  std::int64_t played_timed = 0;  // of those, the ones the clock brought
  bool operator==(const Player&) const = default;
};

struct Clan {
  std::int64_t id = 0;
  std::string abbreviation;
  std::string name;
  std::string motto;
  std::int64_t created_at = 0;
  std::vector<size_t> members;  // indices into World::players(), roster order
  bool operator==(const Clan&) const = default;
};

// The eleven rating places of an account, in the order of kRatingKeys.
inline constexpr std::array<std::string_view, 11> kRatingKeys = {
    "integrated_rating", "battle_avg_performance", "battle_avg_xp", "battle_wins", "battles", "ctf_points",
    "damage_dealt",      "dropped_ctf_points",     "frags",         "spotted",     "xp"};
using RatingPlaces = std::array<std::int64_t, 11>;

// Career battles beyond which nobody plays: keeps damage and experience sums
// far below 2^31.
inline constexpr std::int64_t kMaxBattles = 300000;
// The world's fixed "now" at elapsed time 0 (24.03.2013 12:00 UTC).
inline constexpr std::int64_t kWorldEpoch = 1364126400;

class World {
 public:
  // The generated world: seven clans (100, 45, 12, 7, 5, 3 and 0 members) and
  // about four hundred players.
  static World Generate(std::uint64_t seed);
  // A world from the JSON that ToJson writes. Throws std::runtime_error
  // naming the first inconsistency.
  static World FromJson(const nlohmann::json& doc, std::uint64_t seed);
  // `withVehicles` false leaves the garages out and `only` keeps one account:
  // smaller dumps for tests and tools that need no more.
  Json ToJson(bool withVehicles = true, std::optional<std::int64_t> only = std::nullopt) const;
  // ToJson plus each player's current rating places (which loading ignores).
  // Needs the places updated (UpdatePlaces).
  Json ToJsonWithPlaces(bool withVehicles = true, std::optional<std::int64_t> only = std::nullopt) const;

  void SetBattlesPerMinute(double rate) { battlesPerMinute_ = rate; }
  // Plays the battles the clock has brought up to this elapsed time.
  void SyncTo(double elapsedMinutes);
  // Plays `battles` battles for one account (or all); returns how many were
  // played in all (fewer when accounts reach kMaxBattles).
  std::int64_t Advance(std::int64_t battles, std::optional<std::int64_t> accountId);
  // Brings one account to where an earlier run left it: plays its battles up
  // to `played` in all, `playedTimed` of them the clock's (a world resumed
  // from its state file). Battles are keyed by their index, so the account
  // is the same as if that run had never stopped.
  void Resume(std::int64_t accountId, std::int64_t played, std::int64_t playedTimed);

  const std::vector<Player>& players() const { return players_; }
  const std::vector<Clan>& clans() const { return clans_; }
  const Player* FindPlayer(std::int64_t id) const;
  const Clan* FindClan(std::int64_t id) const;
  // The places follow every battle; the const form needs them updated first
  // (it throws std::logic_error otherwise), so a shared copy never computes.
  const RatingPlaces& Places(const Player& player);
  const RatingPlaces& Places(const Player& player) const;
  void UpdatePlaces();
  // The elapsed minutes at which the clock next brings anyone a battle
  // (infinity when it brings none): until then SyncTo changes no counter.
  double NextTimedBattle() const;
  std::int64_t ElapsedSeconds() const { return elapsedSeconds_; }

  // Case-insensitive (ASCII) match on any part of the nickname, or of a
  // clan's abbreviation or name; exact matches first, then prefixes, then the
  // rest, each group by name. `total` receives the number of all matches.
  std::vector<const Player*> SearchPlayers(std::string_view text, size_t offset, size_t limit, size_t& total) const;
  std::vector<const Clan*> SearchClans(std::string_view text, size_t offset, size_t limit, size_t& total) const;

  // Counters and garage consistency: wins + losses <= battles, survived <=
  // battles, hits <= shots, vehicle battles adding up to the account's.
  static bool Consistent(const Player& player, std::string* why = nullptr);

 private:
  void PlayBattle(Player& player);
  void Reindex();

  std::uint64_t seed_ = 1;
  double battlesPerMinute_ = 1.0;
  std::int64_t elapsedSeconds_ = 0;
  std::vector<Player> players_;
  std::vector<Clan> clans_;
  std::vector<std::pair<std::int64_t, size_t>> playerIndex_;  // sorted by id
  std::vector<RatingPlaces> places_;
  bool placesDirty_ = true;
};

}  // namespace brontal::statserver
