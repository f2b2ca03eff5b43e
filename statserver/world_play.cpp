// The world at play: battles by the clock and by /_sim/advance.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "statserver/world.h"
#include "statserver/world_model.h"

namespace brontal::statserver {

using namespace world_model;

// Each battle gets its own generator, seeded from the world's seed, the account id and the
// battle's number. The result therefore does not depend on which other accounts played before, and
// Resume can replay it. Adding, removing or reordering draws changes the battles a saved state
// replays to. With no vehicle or at the cap nothing changes, which callers detect by comparing
// counts.
void World::PlayBattle(Player& p) {
  Counters& c = p.counters;
  if (p.garage.empty() || c.battles >= kMaxBattles) return;
  Rng r(Mix(seed_, static_cast<std::uint64_t>(p.id), static_cast<std::uint64_t>(p.played) + 1));
  // Vehicles are picked in proportion to their battles plus 10, so an unused one still gets a
  // turn. With 90 and 0 battles the weights are 100 and 10: a pick of 104 passes the first, leaves
  // 4 and takes the second. A pick below the total keeps the loop inside the garage.
  std::int64_t totalWeight = 0;
  for (const auto& v : p.garage) totalWeight += v.battles + 10;
  std::int64_t pick = r.Range(0, totalWeight - 1);
  size_t vi = 0;
  while (pick >= p.garage[vi].battles + 10) pick -= p.garage[vi++].battles + 10;
  Vehicle& v = p.garage[vi];

  const double s = p.skill;
  // One roll decides the outcome. At skill 0.5 the win chance is 0.505: below 0.015 is a draw,
  // below 0.52 a win, the rest a loss.
  const double roll = r.Uniform();
  const bool draw = roll < kDrawChance;
  const bool won = !draw && roll < kDrawChance + WinChance(s);
  const std::int64_t frags = r.Count(FragMean(s), 14);
  const std::int64_t spotted = r.Count(SpotMean(s), 14);
  // The factor runs from 0.2 to 1.8 around a mean of 1. Level 5 at skill 0.5 has a mean of 862.5,
  // so damage falls between 172.5 and 1552.5 before rounding.
  const std::int64_t damage = std::llround(DamageMean(s, v.level) * (0.2 + 1.6 * r.Uniform()));
  const std::int64_t shots = ShotsMean(v.level) - 3 + r.Range(0, 6);
  const std::int64_t hits = std::min(
      shots,
      static_cast<std::int64_t>(std::llround(static_cast<double>(shots) * HitShare(s) * (0.8 + 0.4 * r.Uniform()))));
  const std::int64_t capture = r.Chance(kCaptureChance) ? r.Range(1, 100) : 0;
  const std::int64_t defense = r.Chance(kDefenseChance) ? r.Range(1, 60) : 0;
  const std::int64_t xp =
      std::llround(BattleXp(static_cast<double>(damage), static_cast<double>(frags), static_cast<double>(spotted),
                            static_cast<double>(capture), static_cast<double>(defense), won) +
                   r.Range(0, 50));

  // Account and vehicle counts rise together; Consistent requires their battles to agree.
  ++c.battles;
  ++v.battles;
  if (won) {
    ++c.wins;
    ++v.wins;
  } else if (!draw) {
    ++c.losses;
  }
  if (r.Chance(SurviveChance(s, won))) ++c.survived;
  c.destroyed += frags;
  c.detected += spotted;
  c.shots += shots;
  c.hits += hits;
  c.damage += damage;
  c.capture_points += capture;
  c.defense_points += defense;
  c.total_xp += xp;
  c.max_xp = std::max({c.max_xp, xp, c.AverageXp()});
  // Gives the next battle a new number; without it the same draws would repeat.
  ++p.played;
  placesDirty_ = true;
}

// The target comes from the total elapsed time, so repeating a call plays nothing more and
// fractions are not lost between calls. At 2 battles a minute, 10 minutes and activity 0.5 it is
// 10.
void World::SyncTo(double elapsedMinutes) {
  elapsedSeconds_ = static_cast<std::int64_t>(elapsedMinutes * 60.0);
  if (battlesPerMinute_ <= 0.0) return;
  for (auto& p : players_) {
    const auto target = static_cast<std::int64_t>(std::floor(battlesPerMinute_ * elapsedMinutes * p.activity));
    while (p.played_timed < target) {
      if (p.garage.empty() || p.counters.battles >= kMaxBattles) {
        p.played_timed = target;
        break;
      }
      PlayBattle(p);
      ++p.played_timed;
    }
  }
}

// `battles` counts per account, while the result is the sum over accounts. played_timed is left
// alone, so the clock's battles come on top.
std::int64_t World::Advance(std::int64_t battles, std::optional<std::int64_t> accountId) {
  std::int64_t played = 0;
  for (auto& p : players_) {
    if (accountId && p.id != *accountId) continue;
    for (std::int64_t i = 0; i < battles; ++i) {
      const auto before = p.counters.battles;
      PlayBattle(p);
      if (p.counters.battles == before) break;
      ++played;
    }
  }
  return played;
}

// Replays battles until the count is reached, which restores the saved counters only in a world
// with the same seed and starting data.
void World::Resume(std::int64_t accountId, std::int64_t played, std::int64_t playedTimed) {
  for (auto& p : players_) {
    if (p.id != accountId) continue;
    while (p.played < played) {
      const auto before = p.played;
      PlayBattle(p);
      if (p.played == before) break;  // no vehicle, or the battle cap
    }
    // An account without vehicles (or at the cap) counts the clock's battles
    // it could not play, so playedTimed may exceed played.
    p.played_timed = std::max(p.played_timed, playedTimed);
    return;
  }
}

const RatingPlaces& World::Places(const Player& player) {
  UpdatePlaces();
  return std::as_const(*this).Places(player);
}

const RatingPlaces& World::Places(const Player& player) const {
  if (placesDirty_ || places_.size() != players_.size()) throw std::logic_error("rating places not updated");
  return places_[static_cast<size_t>(&player - players_.data())];
}

// Gives a point on the elapsed-minutes scale of SyncTo, not a waiting time, and infinity when no
// account can play.
double World::NextTimedBattle() const {
  double next = std::numeric_limits<double>::infinity();
  if (battlesPerMinute_ <= 0.0) return next;
  for (const auto& p : players_) {
    if (p.garage.empty() || p.counters.battles >= kMaxBattles || p.activity <= 0.0) continue;
    // A little early rather than late: at worst one needless look.
    const double due = static_cast<double>(p.played_timed + 1) / (battlesPerMinute_ * p.activity) * (1.0 - 1e-9);
    next = std::min(next, due);
  }
  return next;
}

}  // namespace brontal::statserver
