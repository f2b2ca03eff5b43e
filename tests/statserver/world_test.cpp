// The simulated world: its shape, its consistency while it plays, and that a
// seed plus elapsed time (plus advances) always gives the same world.
#include "statserver/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace brontal::statserver {
namespace {

// The cast matters: `std::tolower` is undefined for a negative `char`, which a non-ASCII byte can
// be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Uses only non-fatal checks, so one run reports every broken player, and `why` carries the reason
// `Consistent` gives.
void ExpectAllConsistent(const World& world) {
  for (const auto& p : world.players()) {
    std::string why;
    EXPECT_TRUE(World::Consistent(p, &why)) << p.name << ": " << why;
    EXPECT_LE(p.counters.battles, kMaxBattles);
    // What the client stores in 32 bits must fit.
    EXPECT_LT(p.counters.damage, 2147483647LL);
    EXPECT_LT(p.counters.total_xp, 2147483647LL);
    EXPECT_LE(p.counters.HitPercent(), 100);
  }
}

TEST(WorldTest, GeneratedWorldHasTheClansAndPlayersTheWindowsNeed) {
  const World world = World::Generate(1);
  std::multiset<size_t> sizes;
  for (const auto& c : world.clans()) sizes.insert(c.members.size());
  // Comparing as a multiset ignores the order of the clans but not repeated sizes. The sizes add
  // up to 172, so with at least 300 players well over 100 are left without a clan, as checked
  // further down.
  EXPECT_EQ(sizes, (std::multiset<size_t>{100, 45, 12, 7, 5, 3, 0}));
  EXPECT_GE(world.players().size(), 300u);
  EXPECT_LE(world.players().size(), 600u);

  std::set<std::string> names;
  std::set<std::int64_t> ids;
  int tierTen = 0, tierOne = 0, withoutClan = 0;
  for (const auto& p : world.players()) {
    // `insert(...).second` is false when the value was already there. Names go in lowercased
    // because nicknames that differ only in case count as duplicates, which `FromJson` refuses as
    // well.
    EXPECT_TRUE(names.insert(Lower(p.name)).second) << "duplicate nickname " << p.name;
    EXPECT_TRUE(ids.insert(p.id).second);
    EXPECT_LE(p.name.size(), 24u);
    for (const char c : p.name)
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') << p.name;
    for (const auto& v : p.garage) {
      // A comparison adds 0 or 1, so these count vehicles, not players.
      tierTen += v.level == 10;
      tierOne += v.level == 1;
    }
    withoutClan += p.clan_id == 0;
  }
  EXPECT_GT(tierTen, 0);
  EXPECT_GT(tierOne, 0);
  EXPECT_GT(withoutClan, 100);
  ExpectAllConsistent(world);

  const auto xnickx =
      std::find_if(world.players().begin(), world.players().end(), [](const Player& p) { return p.name == "XNICKX"; });
  ASSERT_NE(xnickx, world.players().end());
  ASSERT_NE(world.FindClan(xnickx->clan_id), nullptr);

  // The big clan carries every role of the role table, and one leader.
  const Clan* big = nullptr;
  // No break is needed: the sizes checked above allow only one clan of 100.
  for (const auto& c : world.clans()) {
    if (c.members.size() == 100) big = &c;
  }
  ASSERT_NE(big, nullptr);
  std::map<std::string, int> roles;
  // `members` holds positions in `players()`, not account ids, so reordering the players would
  // break every clan.
  for (const size_t i : big->members) {
    EXPECT_EQ(world.players()[i].clan_id, big->id);
    ++roles[world.players()[i].role];
  }
  // `operator[]` adds a missing role with count 0, so a role nobody holds fails here rather than
  // in the size check below. Once all of these pass, equal sizes prove that no member has a role
  // outside the table.
  for (const auto role : kRoleKeys) EXPECT_GT(roles[std::string(role)], 0) << role;
  EXPECT_EQ(roles["leader"], 1);
  EXPECT_EQ(roles.size(), kRoleKeys.size());
}

TEST(WorldTest, SameSeedGivesTheSameWorldAndAnotherSeedAnother) {
  const World a = World::Generate(7), b = World::Generate(7), c = World::Generate(8);
  EXPECT_EQ(a.players(), b.players());
  EXPECT_EQ(a.clans(), b.clans());
  EXPECT_NE(a.players(), c.players());
}

TEST(WorldTest, TheClockPlaysTheSameBattlesHoweverOftenItIsAsked) {
  World once = World::Generate(3);
  World steps = World::Generate(3);
  const auto before = once.players();
  once.SetBattlesPerMinute(2.0);
  steps.SetBattlesPerMinute(2.0);
  once.SyncTo(10.0);
  // `SyncTo` takes the time elapsed since the start, not a step: the values end at 10.0 like the
  // single call, whereas as steps they would add up to 23.05. The uneven gaps, down to 0.05
  // between 2.25 and 2.3, would show battles lost or drawn twice at a boundary.
  for (const double t : {0.5, 1.0, 2.25, 2.3, 7.0, 10.0}) steps.SyncTo(t);
  EXPECT_EQ(once.players(), steps.players());
  std::int64_t grown = 0;
  for (size_t i = 0; i < before.size(); ++i) grown += once.players()[i].counters.battles - before[i].counters.battles;
  // More than one new battle per account on average, so the equality above is not that of two idle
  // worlds.
  EXPECT_GT(grown, static_cast<std::int64_t>(before.size()));
  ExpectAllConsistent(once);

  World frozen = World::Generate(3);
  frozen.SetBattlesPerMinute(0.0);
  frozen.SyncTo(1000.0);
  EXPECT_EQ(frozen.players(), before);
}

TEST(WorldTest, AdvanceGrowsOneAccountOrAllAndKeepsCountersConsistent) {
  World world = World::Generate(5);
  // A full copy, taken before `Advance` changes `world` in place; the loop then compares both by
  // position, which relies on play keeping the order of the players.
  const World start = world;
  const Player& target = world.players()[10];
  const auto id = target.id;
  EXPECT_EQ(world.Advance(50, id), 50);
  for (size_t i = 0; i < world.players().size(); ++i) {
    const auto& now = world.players()[i].counters;
    const auto& then = start.players()[i].counters;
    if (world.players()[i].id != id) {
      EXPECT_EQ(now.battles, then.battles);
      continue;
    }
    EXPECT_EQ(now.battles, then.battles + 50);
    // How 50 battles split into wins, losses and survivals is left open, so these may stand still,
    // while damage and experience must grow.
    EXPECT_GE(now.wins, then.wins);
    EXPECT_GE(now.losses, then.losses);
    EXPECT_GE(now.survived, then.survived);
    EXPECT_GT(now.damage, then.damage);
    EXPECT_GT(now.total_xp, then.total_xp);
    EXPECT_GE(now.max_xp, then.max_xp);
  }
  ExpectAllConsistent(world);

  size_t playing = 0;
  // An account with an empty garage has nothing to play with, so advancing everyone by 3 returns 3
  // for each of the others only.
  for (const auto& p : world.players()) playing += p.garage.empty() ? 0 : 1;
  EXPECT_EQ(world.Advance(3, std::nullopt), static_cast<std::int64_t>(3 * playing));
  ExpectAllConsistent(world);
}

TEST(WorldTest, NobodyPlaysPastTheBattleCap) {
  const auto doc = nlohmann::json::parse(R"({"players": [{"id": 5, "name": "Capped",
      "counters": {"battles": 299998, "wins": 100000, "losses": 100000, "survived": 1000},
      "vehicles": [{"name": "Berkut-5A", "level": 5, "battle_count": 299998}]}]})");
  World world = World::FromJson(doc, 1);
  // 299998 battles leave room for 2 before the cap of 300000, so of the 10 asked for only 2 are
  // played, and the return value tells what was played, not what was asked.
  EXPECT_EQ(world.Advance(10, 5), 2);
  EXPECT_EQ(world.FindPlayer(5)->counters.battles, kMaxBattles);
  ExpectAllConsistent(world);
}

TEST(WorldTest, TheDumpLoadsBackIntoTheSameWorld) {
  World world = World::Generate(9);
  world.Advance(4, std::nullopt);
  const auto dump = world.ToJson();
  // Goes through text rather than handing over the JSON value, so number formatting and string
  // escaping are covered too.
  const World loaded = World::FromJson(nlohmann::json::parse(dump.dump()), 9);
  EXPECT_EQ(loaded.ToJson(), dump);
  ASSERT_EQ(loaded.clans().size(), world.clans().size());
  for (size_t i = 0; i < world.clans().size(); ++i) {
    EXPECT_EQ(loaded.clans()[i].members, world.clans()[i].members);
  }
}

TEST(WorldTest, LoadingRefusesInconsistentOrUnsafeWorlds) {
  const auto base = nlohmann::json::parse(R"({"clans": [{"id": 7, "abbreviation": "TAG"}],
      "players": [{"id": 1, "name": "Alpha", "clan_id": 7, "role": "leader",
                   "counters": {"battles": 10, "wins": 5, "losses": 4, "survived": 3},
                   "vehicles": [{"name": "A", "level": 3, "battle_count": 10, "win_count": 5}]}]})");
  // The base must load, or the cases below could pass for a reason other than the field they
  // change. It holds 5 wins + 4 losses within 10 battles, and its one vehicle accounts for all 10.
  ASSERT_NO_THROW(World::FromJson(base, 1));
  struct Case {
    const char* what;
    const char* pointer;
    nlohmann::json value;
    const char* expected;
  };
  // Each case overwrites one field at its JSON pointer. Setting losses to 6, for instance, makes 5
  // + 6 = 11 results in 10 battles; the long nickname has 25 characters, one more than the 24
  // allowed.
  const std::vector<Case> cases = {
      {"wins and losses over battles", "/players/0/counters/losses", 6, "wins + losses"},
      {"survived over battles", "/players/0/counters/survived", 11, "survived"},
      {"vehicle battles not adding up", "/players/0/vehicles/0/battle_count", 9, "add up"},
      {"tier 11", "/players/0/vehicles/0/level", 11, "out of range"},
      {"tier 0", "/players/0/vehicles/0/level", 0, "out of range"},
      {"negative counter", "/players/0/counters/wins", -1, "out of range"},
      {"fractional counter", "/players/0/counters/wins", 2.5, "not an integer"},
      {"unknown clan", "/players/0/clan_id", 8, "unknown clan"},
      {"unknown role", "/players/0/role", "Leader", "unknown role"},
      {"quote in a nickname", "/players/0/name", "Al\"pha", "letters, digits"},
      {"blank in a nickname", "/players/0/name", "Al pha", "letters, digits"},
      {"nickname too long", "/players/0/name", "A234567890123456789012345", "too long"},
      {"empty nickname", "/players/0/name", "", "empty"},
      {"battles over the cap", "/players/0/counters/battles", 300001, "out of range"},
      {"id of eleven digits", "/players/0/id", 12345678901LL, "out of range"},
      {"id zero", "/players/0/id", 0, "out of range"},
      {"players not an array", "/players", "x", "players"},
  };
  for (const auto& c : cases) {
    auto doc = base;
    doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
    try {
      World::FromJson(doc, 1);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& e) {
      // The message must name the expected rule, so a document refused by some other check still
      // fails the case.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // First the names clash while the ids differ, then the other way round, so each uniqueness rule
  // is tried separately.
  auto twice = base;
  twice["players"].push_back(base["players"][0]);
  twice["players"][1]["name"] = "ALPHA";
  twice["players"][1]["id"] = 2;
  EXPECT_THROW(World::FromJson(twice, 1), std::runtime_error) << "nicknames differing only in case";
  twice["players"][1]["name"] = "Beta";
  twice["players"][1]["id"] = 1;
  EXPECT_THROW(World::FromJson(twice, 1), std::runtime_error) << "the same id twice";
  EXPECT_THROW(World::FromJson(nlohmann::json::array(), 1), std::runtime_error);
}

TEST(WorldTest, RatingPlacesRankEveryoneAndMoveWithPlay) {
  World world = World::Generate(2);
  const auto n = static_cast<std::int64_t>(world.players().size());
  for (size_t k = 0; k < kRatingKeys.size(); ++k) {
    std::set<std::int64_t> places;
    for (const auto& p : world.players()) places.insert(world.Places(p)[k]);
    // As many distinct places as players, with lowest 1 and highest n, means each place from 1 to
    // n is taken exactly once: equal values never share a place.
    EXPECT_EQ(places.size(), world.players().size()) << kRatingKeys[k];
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(*places.rbegin(), n);
  }
  const auto most = std::max_element(world.players().begin(), world.players().end(), [](const auto& a, const auto& b) {
    return a.counters.battles < b.counters.battles;
  });
  EXPECT_EQ(world.Places(*most)[4], 1) << "most battles, first place in battles";

  // The last by battles climbs once it plays a lot.
  const auto least = std::min_element(world.players().begin(), world.players().end(), [](const auto& a, const auto& b) {
    // Accounts without vehicles cannot climb by playing. The added 1000000 exceeds the battle cap
    // of 300000, so they sort behind everyone who can play and are not picked.
    return a.counters.battles + (a.garage.empty() ? 1000000 : 0) <
           b.counters.battles + (b.garage.empty() ? 1000000 : 0);
  });
  // The id is kept and the player looked up again after `Advance`, so nothing depends on the
  // iterator staying valid. A smaller place is a better one.
  const auto id = least->id;
  const auto before = world.Places(*world.FindPlayer(id))[4];
  world.Advance(5000, id);
  EXPECT_LT(world.Places(*world.FindPlayer(id))[4], before);
}

TEST(WorldTest, SearchMatchesAnyPartIgnoringCaseExactFirst) {
  const World world = World::Generate(1);
  // Set by each search to the number of all matches, before offset and limit apply: with a limit
  // of 1, "xnickx" returns one player but a total of 2.
  size_t total = 0;
  auto names = [](const std::vector<const Player*>& found) {
    std::vector<std::string> out;
    for (const auto* p : found) out.push_back(p->name);
    return out;
  };
  EXPECT_EQ(names(world.SearchPlayers("xNiCkX", 0, 100, total)), (std::vector<std::string>{"XNICKX", "XNICKX_Junior"}));
  EXPECT_EQ(total, 2u);
  EXPECT_EQ(names(world.SearchPlayers("NICKX_J", 0, 100, total)), (std::vector<std::string>{"XNICKX_Junior"}));
  // The offset counts in result order, so skipping one drops the exact match that comes first.
  EXPECT_EQ(names(world.SearchPlayers("xnickx", 1, 100, total)), (std::vector<std::string>{"XNICKX_Junior"}));
  EXPECT_EQ(world.SearchPlayers("xnickx", 0, 1, total).size(), 1u);
  EXPECT_EQ(total, 2u);
  EXPECT_TRUE(world.SearchPlayers("no-such-name-here", 0, 100, total).empty());
  EXPECT_EQ(world.SearchPlayers("a", 0, 100, total).size(), 100u) << "the limit bounds a wide search";
  EXPECT_GT(total, 100u);

  std::vector<std::string> tags;
  for (const auto* c : world.SearchClans("eel", 0, 100, total)) tags.push_back(c->abbreviation);
  EXPECT_EQ(tags, (std::vector<std::string>{"STEEL", "STEELY"}));
  // The loop below appends, so the earlier tags must go first.
  tags.clear();
  for (const auto* c : world.SearchClans("Steel", 0, 100, total)) tags.push_back(c->abbreviation);
  EXPECT_EQ(tags, (std::vector<std::string>{"STEEL", "STEELY"}));
}

}  // namespace
}  // namespace brontal::statserver
