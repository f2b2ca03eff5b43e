// Finding in the world: players and clans by id, the searches, the rating
// places.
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

// Has to run after any change to the ids or order of players_, since the index holds positions.
void World::Reindex() {
  playerIndex_.clear();
  for (size_t i = 0; i < players_.size(); ++i) playerIndex_.emplace_back(players_[i].id, i);
  std::sort(playerIndex_.begin(), playerIndex_.end());
  placesDirty_ = true;
}

// Searching for the pair (id, 0) lands on the first entry with that id, because no position is
// below 0. The result is null for an unknown id and otherwise points into players_.
const Player* World::FindPlayer(std::int64_t id) const {
  const auto it = std::lower_bound(playerIndex_.begin(), playerIndex_.end(), std::make_pair(id, size_t{0}));
  return it != playerIndex_.end() && it->first == id ? &players_[it->second] : nullptr;
}

const Clan* World::FindClan(std::int64_t id) const {
  for (const auto& c : clans_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Does nothing while the places are current. Otherwise it ranks all players once for each key: it
// computes a metric, sorts positions by it and writes the places back by player.
void World::UpdatePlaces() {
  if (placesDirty_ || places_.size() != players_.size()) {
    places_.assign(players_.size(), RatingPlaces{});
    std::vector<double> metric(players_.size());
    std::vector<size_t> order(players_.size());
    for (size_t k = 0; k < kRatingKeys.size(); ++k) {
      for (size_t i = 0; i < players_.size(); ++i) {
        const Counters& c = players_[i].counters;
        const double b = static_cast<double>(c.battles);
        double m = 0;
        switch (k) {
          case 0:  // a rough overall standing: per-battle results and wins
            // Without battles the metric is -1, below the 0 or more that any player with battles
            // gets, and the division by zero is avoided. For 999 battles averaging 1000 damage, 1
            // destroyed, 1 detected and half won, it is 600 + 250 + 150 + 750 + about 138, so
            // about 1888.
            m = b > 0 ? static_cast<double>(c.damage) / b * 0.6 + static_cast<double>(c.destroyed) / b * 250 +
                            static_cast<double>(c.detected) / b * 150 + static_cast<double>(c.wins) / b * 1500 +
                            std::log(b + 1) * 20
                      : -1;
            break;
          case 1:
            m = b > 0 ? static_cast<double>(c.wins) / b : -1;
            break;
          case 2:
            m = b > 0 ? static_cast<double>(c.AverageXp()) : -1;
            break;
          case 3:
            m = static_cast<double>(c.wins);
            break;
          case 4:
            m = b;
            break;
          case 5:
            m = static_cast<double>(c.capture_points);
            break;
          case 6:
            m = static_cast<double>(c.damage);
            break;
          case 7:
            m = static_cast<double>(c.defense_points);
            break;
          case 8:
            m = static_cast<double>(c.destroyed);
            break;
          case 9:
            m = static_cast<double>(c.detected);
            break;
          // Also takes any key past index 9: one added to kRatingKeys without its own case would
          // be ranked by total_xp.
          default:
            m = static_cast<double>(c.total_xp);
            break;
        }
        metric[i] = m;
        order[i] = i;
      }
      // Ties go to the lower id. Ids are unique, so the order is fully determined and no two
      // players share a place: with equal wins, id 7 stands directly before id 9.
      std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (metric[a] != metric[b]) return metric[a] > metric[b];
        return players_[a].id < players_[b].id;
      });
      for (size_t place = 0; place < order.size(); ++place) {
        places_[order[place]][k] = static_cast<std::int64_t>(place) + 1;
      }
    }
    placesDirty_ = false;
  }
}

namespace {

// Ranks exact matches of the primary text first, then prefixes, then matches anywhere in either
// text; within a group it sorts by the lower-case primary. For "wolf" that gives "Wolf",
// "Wolfpack", "Redwolf". Lower changes only A to Z, so other letters match only in the same case.
// The returned pointers refer into `items`.
template <typename T, typename Key>
std::vector<const T*> Ranked(const std::vector<T>& items, std::string_view text, size_t offset, size_t limit,
                             size_t& total, Key keys) {
  const std::string needle = Lower(text);
  std::vector<std::pair<std::pair<int, std::string>, const T*>> found;
  for (const auto& item : items) {
    const auto [primary, secondary] = keys(item);
    const std::string a = Lower(primary);
    int group = -1;
    if (a == needle) {
      group = 0;
    } else if (a.rfind(needle, 0) == 0) {
      group = 1;
    } else if (a.find(needle) != std::string::npos || Lower(secondary).find(needle) != std::string::npos) {
      group = 2;
    }
    if (group >= 0) found.push_back({{group, a}, &item});
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  // Counted before the page is cut out, so an offset past the end gives an empty list with the
  // full total.
  total = found.size();
  std::vector<const T*> out;
  for (size_t i = offset; i < found.size() && out.size() < limit; ++i) out.push_back(found[i].second);
  return out;
}

}  // namespace

// Nicknames have no second text, so the empty view adds no matches for a non-empty search.
std::vector<const Player*> World::SearchPlayers(std::string_view text, size_t offset, size_t limit,
                                                size_t& total) const {
  return Ranked(players_, text, offset, limit, total,
                [](const Player& p) { return std::pair<std::string_view, std::string_view>(p.name, {}); });
}

// A match in the clan's name alone falls in the last group, even when the name is exactly the
// search text.
std::vector<const Clan*> World::SearchClans(std::string_view text, size_t offset, size_t limit, size_t& total) const {
  return Ranked(clans_, text, offset, limit, total,
                [](const Clan& c) { return std::pair<std::string_view, std::string_view>(c.abbreviation, c.name); });
}

}  // namespace brontal::statserver
