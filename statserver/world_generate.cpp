// The world made from a seed: clans, players, their garages and histories.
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

namespace {

// ---- names

constexpr std::array<std::string_view, 40> kSyllables = {
    "ka",  "ro",  "vex", "tor", "mi",  "lan", "dra", "zu",  "bel", "gor", "fen", "sy",  "quo", "ri",
    "nax", "tul", "ebo", "vy",  "ash", "pel", "kri", "mor", "dun", "hal", "zet", "ops", "ur",  "lix",
    "bra", "ven", "osk", "ta",  "gri", "mul", "ne",  "pax", "ul",  "sor", "ke",  "dov"};
constexpr std::array<std::string_view, 8> kSuffixes = {"", "_", "_tank", "_ru", "X", "_pro", "_77", "-san"};

// The longest result is 18 characters: three syllables of three letters, a five-letter suffix and
// four digits. That stays under the 24 a name may have and leaves six for the digits uniqueName
// may append.
std::string Nickname(Rng& rng) {
  std::string name;
  const auto parts = rng.Range(2, 3);
  for (std::int64_t i = 0; i < parts; ++i) name += kSyllables[static_cast<size_t>(rng.Range(0, 39))];
  // Works because at least two syllables were added and each starts with a lower-case ASCII
  // letter.
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  name += kSuffixes[static_cast<size_t>(rng.Range(0, 7))];
  if (rng.Chance(0.4)) name += std::to_string(rng.Range(1, 1999));
  return name;
}

struct NationInfo {
  std::string_view nation;
  std::string_view codename;
};
constexpr std::array<NationInfo, 5> kNations = {
    {{"ussr", "Berkut"}, {"germany", "Falke"}, {"usa", "Ranger"}, {"france", "Lynx"}, {"uk", "Heron"}}};
// Order matters: MakeGarageAndHistory lets level 1 draw only from the first three.
constexpr std::array<std::string_view, 5> kTypes = {"lightTank", "mediumTank", "heavyTank", "AT-SPG", "SPG"};

struct ClanPlan {
  std::string_view abbreviation;
  std::string_view name;
  std::string_view motto;
  size_t size;
};
constexpr std::array<ClanPlan, 7> kClanPlans = {{
    {"STEEL", "Стальной рассвет", "Броня крепка", 100},
    {"IRONW", "Железный ветер", "Вперёд, только вперёд", 45},
    {"OWLS", "Ночные совы", "Видим всё", 12},
    {"RUST", "Ржавые гусеницы", "Медленно, но верно", 7},
    {"STEELY", "Стальные нервы", "Спокойствие", 5},
    {"TRAK", "Трактористы", "Пашем", 3},
    {"VOID", "Пустой ангар", "Набор закрыт", 0},
}};
// With the 172 clan members planned above this makes 400 players.
constexpr size_t kClanlessPlayers = 228;

// Roles of a clan's roster by position: one leader, then deputies and
// officers, recruits, and privates for the rest.
std::string RoleFor(size_t position, size_t size) {
  static constexpr std::array<std::string_view, 10> kTop = {"leader",    "vice_leader", "vice_leader", "treasurer",
                                                            "diplomat",  "commander",   "commander",   "commander",
                                                            "recruiter", "recruiter"};
  // Small clans fill posts for just over half the roster, at most six. A clan of 7 gets 7 / 2 + 1
  // = 4 posts, positions 4 and 5 are privates and 6 is a recruit.
  if (size <= 12) {
    static constexpr std::array<std::string_view, 6> kSmall = {"leader",    "vice_leader", "commander",
                                                               "recruiter", "diplomat",    "treasurer"};
    if (position < kSmall.size() && position < size / 2 + 1) return std::string(kSmall[position]);
    return position % 3 == 0 ? "recruit" : "private";
  }
  if (position < kTop.size()) return std::string(kTop[position]);
  // A tenth of the roster follows the ten posts as recruits: positions 10 to 19 in a clan of 100,
  // 10 to 13 in one of 45.
  if (position < kTop.size() + size / 10) return "recruit";
  return "private";
}

// Fills the garage first, then derives the counters from it, so p.skill must be set and the garage
// empty on entry. Every draw comes from rng in sequence, so adding or reordering one changes all
// later values for the same seed.
void MakeGarageAndHistory(Player& p, Rng& rng, std::int64_t battles) {
  // One more tier per 1800 battles: 9000 battles reach tier 6, and 16200 or more the top tier 10.
  const int maxTier = static_cast<int>(std::clamp<std::int64_t>(1 + battles / 1800, 1, 10));
  const auto count = static_cast<size_t>(3 + std::min<std::int64_t>(20, battles / 800) + rng.Range(0, 2));
  std::unordered_set<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    Vehicle v;
    // Higher tiers are where players spend their battles once they get there.
    const double u = std::sqrt(rng.Uniform());
    // The square root skews levels upwards: with maxTier 10, only draws below 0.25 give levels 1
    // to 5. The clamp holds u = 1 at maxTier.
    v.level = std::clamp(1 + static_cast<int>(u * maxTier), 1, maxTier);
    const auto& nation = kNations[static_cast<size_t>(rng.Range(0, 4))];
    v.nation = std::string(nation.nation);
    v.type = std::string(kTypes[static_cast<size_t>(rng.Range(0, v.level >= 2 ? 4 : 2))]);
    v.name = std::string(nation.codename) + "-" + std::to_string(v.level) + static_cast<char>('A' + rng.Range(0, 7));
    // A repeated name is dropped, not redrawn, so the garage may end up smaller than count. The
    // first vehicle always gets in, so the divisions and the modulo below never meet an empty
    // garage.
    if (!names.insert(v.name).second) continue;
    p.garage.push_back(std::move(v));
  }
  // Split the career's battles over the garage so that they add up exactly.
  std::vector<double> weights;
  double total = 0;
  for (const auto& v : p.garage) {
    // The 0.2 keeps every weight, and so the total, above zero. Before the random factor, level 10
    // weighs about 20 times level 1.
    weights.push_back(std::pow(v.level, 1.3) * (0.2 + rng.Uniform()));
    total += weights.back();
  }
  std::int64_t given = 0;
  for (size_t i = 0; i < p.garage.size(); ++i) {
    p.garage[i].battles = static_cast<std::int64_t>(std::floor(static_cast<double>(battles) * weights[i] / total));
    given += p.garage[i].battles;
  }
  // Hands out what rounding down left over, one battle at a time from the front. 100 battles over
  // three equal weights give 33 each, and the first vehicle gets the 100th.
  for (size_t i = 0; given < battles; i = (i + 1) % p.garage.size()) {
    ++p.garage[i].battles;
    ++given;
  }

  Counters& c = p.counters;
  const double s = p.skill;
  auto noise = [&rng] { return 0.95 + 0.1 * rng.Uniform(); };
  c.battles = battles;
  double damage = 0, shots = 0, xp = 0, topXp = 0;
  const double frags = FragMean(s), spots = SpotMean(s);
  const double capture = kCaptureChance * kCaptureMean, defense = kDefenseChance * kDefenseMean;
  // The cap leaves room for draws even when the noise lifts a strong player's chance.
  const double winShare = std::min(WinChance(s) * noise(), 1.0 - kDrawChance);
  for (auto& v : p.garage) {
    const double b = static_cast<double>(v.battles);
    // Noise can push the product past the battles fought, hence the limit, which
    // World::Consistent's wins rule relies on.
    v.wins = std::min(v.battles, static_cast<std::int64_t>(std::llround(b * winShare * noise())));
    c.wins += v.wins;
    const double dmg = DamageMean(s, v.level);
    damage += b * dmg;
    shots += b * static_cast<double>(ShotsMean(v.level));
    const double battleXp = (BattleXp(dmg, frags, spots, capture, defense, false) * (1.0 - winShare) +
                             BattleXp(dmg, frags, spots, capture, defense, true) * winShare);
    xp += b * battleXp;
    // The best battle is modelled as a win with well above average results, taken from the vehicle
    // that yields most. Vehicles without battles don't count.
    if (v.battles > 0) topXp = std::max(topXp, BattleXp(dmg * 2.6, frags * 3, spots * 2, 100, 60, true));
  }
  const double b = static_cast<double>(battles);
  // Losses are what wins and the expected draws leave, floored at zero because noisy wins may take
  // up the draws' share.
  c.losses = std::max<std::int64_t>(0, battles - c.wins - static_cast<std::int64_t>(std::llround(b * kDrawChance)));
  c.survived = std::min(battles, static_cast<std::int64_t>(std::llround(b * SurviveChance(s, false) * noise())));
  c.destroyed = static_cast<std::int64_t>(std::llround(b * frags * noise()));
  c.detected = static_cast<std::int64_t>(std::llround(b * spots * noise()));
  c.shots = static_cast<std::int64_t>(std::llround(shots));
  c.hits = std::min(c.shots, static_cast<std::int64_t>(std::llround(shots * HitShare(s) * noise())));
  c.damage = static_cast<std::int64_t>(std::llround(damage * noise()));
  c.capture_points = static_cast<std::int64_t>(std::llround(b * capture * noise()));
  c.defense_points = static_cast<std::int64_t>(std::llround(b * defense * noise()));
  c.total_xp = static_cast<std::int64_t>(std::llround(xp * noise()));
  // AverageXp reads battles and total_xp, so both must be set by now. The best battle can't fall
  // below the average.
  c.max_xp = battles > 0 ? std::max(c.AverageXp(), static_cast<std::int64_t>(std::llround(topXp * noise()))) : 0;
}

}  // namespace

World World::Generate(std::uint64_t seed) {
  World world;
  world.seed_ = seed;
  Rng rng(Mix(seed, 0x6E616D6573ULL, 0));
  std::unordered_set<std::string> taken;
  // Uniqueness ignores case: the lower-case form is what gets reserved, and random digits are
  // appended until it is free.
  auto uniqueName = [&](std::string name) {
    while (!taken.insert(Lower(name)).second) name += std::to_string(rng.Range(0, 9));
    return name;
  };
  // Names the tests and demos look for; reserved before the generated ones.
  taken.insert("xnickx");
  taken.insert("xnickx_junior");
  taken.insert("zero_battles");

  std::int64_t nextClanId = 30001;
  std::int64_t nextAccountId = 1000001;
  // Appends one player and returns its index in players_, which clans store as the member. A
  // negative battlesOverride means draw the number, while 0 is a real value. Names and id gaps
  // come from the shared rng, the rest from a generator keyed by seed and id, so extra draws for
  // one player don't disturb the others.
  auto addPlayer = [&](std::string name, std::int64_t clanId, std::string role, std::int64_t battlesOverride,
                       std::int64_t clanCreated) {
    Player p;
    p.id = nextAccountId;
    nextAccountId += 1 + rng.Range(0, 4);
    p.name = std::move(name);
    p.clan_id = clanId;
    p.role = std::move(role);
    Rng pr(Mix(seed, static_cast<std::uint64_t>(p.id), 0x67656EULL));
    p.skill = (pr.Uniform() + pr.Uniform()) / 2.0;
    p.activity = pr.Chance(0.2) ? 0.0 : 0.2 + 0.8 * pr.Uniform();
    // Uniform on a logarithmic scale from 60 to 25000, so small careers are common: a draw of 0.5
    // gives about 1224 battles, not 12530.
    const std::int64_t battles =
        battlesOverride >= 0
            ? battlesOverride
            : static_cast<std::int64_t>(std::exp(std::log(60.0) + pr.Uniform() * (std::log(25000.0) - std::log(60.0))));
    const std::int64_t careerDays = 30 + battles / 8 + pr.Range(0, 300);
    p.created_at = kWorldEpoch - careerDays * 86400 - pr.Range(0, 86399);
    const std::int64_t clanDays = clanId ? (kWorldEpoch - clanCreated) / 86400 : 1;
    // Bounded by the younger of account and clan, so nobody joins before either exists. An account
    // 183 days old in a clan 400 days old joined 1 to 183 days before the epoch.
    p.joined_at = clanId ? kWorldEpoch - pr.Range(1, std::min(careerDays, clanDays)) * 86400 : 0;
    if (battles > 0) MakeGarageAndHistory(p, pr, battles);
    world.players_.push_back(std::move(p));
    return world.players_.size() - 1;
  };

  for (const auto& plan : kClanPlans) {
    Clan clan;
    clan.id = nextClanId++;
    clan.abbreviation = std::string(plan.abbreviation);
    clan.name = std::string(plan.name);
    clan.motto = std::string(plan.motto);
    clan.created_at = kWorldEpoch - rng.Range(200, 900) * 86400;
    for (size_t i = 0; i < plan.size; ++i) {
      const bool marked = plan.abbreviation == "IRONW" && i == 7;
      // Bypasses uniqueName, which would find the reserved name taken and add a digit.
      auto name = marked ? std::string("XNICKX") : uniqueName(Nickname(rng));
      clan.members.push_back(addPlayer(std::move(name), clan.id, RoleFor(i, plan.size), -1, clan.created_at));
    }
    world.clans_.push_back(std::move(clan));
  }
  for (size_t i = 0; i < kClanlessPlayers; ++i) {
    if (i == 0) {
      addPlayer("XNICKX_Junior", 0, "", -1, 0);
    } else if (i == 1) {
      addPlayer("Zero_Battles", 0, "", 0, 0);
    } else {
      addPlayer(uniqueName(Nickname(rng)), 0, "", -1, 0);
    }
  }
  // Must follow the last addPlayer, since the index pairs ids with positions in players_.
  world.Reindex();
  return world;
}

}  // namespace brontal::statserver
