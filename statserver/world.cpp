/*
 * Builds a population of accounts and clans, from a seed or from a JSON document, and then plays
 * random battles on it. Each battle draws its dice from the seed, the account id and the account's
 * own battle number, so Resume can rebuild an account from two stored counts. SyncTo plays what
 * the clock owes, Advance plays extra battles on request, and both go through PlayBattle. Clans
 * hold positions in players_, and so does the sorted id index, which makes Reindex necessary after
 * players_ is filled. Playing marks the rating places stale, and UpdatePlaces has to run before
 * the const readers of places.
 */
#include "statserver/world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace brontal::statserver {
namespace {

// splitmix64: small, fast and the same on every platform (the standard
// distributions are not), so a seed means the same world everywhere.
class Rng {
 public:
  // Equal states give equal sequences, so the number and order of draws matter wherever an Rng is
  // used: one draw more or less shifts everything that follows it.
  explicit Rng(std::uint64_t state) : state_(state) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The result
  // is at least 0 and always below 1.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Inclusive range.
  std::int64_t Range(std::int64_t lo, std::int64_t hi) {
    // Needs lo <= hi: with hi one below lo the divisor would be zero. Range(0, 6) takes the draw
    // modulo 7 and so gives 0 to 6.
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // Since Uniform() stays below 1, a chance of 1 always hits and a chance of 0 never does.
  bool Chance(double p) { return Uniform() < p; }
  // A small count with the given mean (geometric), capped.
  std::int64_t Count(double mean, std::int64_t cap) {
    // Counting misses before the first hit has the mean (1 - p) / p, which this p turns back into
    // `mean`: a mean of 1 gives p = 0.5. The cap pulls the real mean slightly lower.
    const double p = 1.0 / (1.0 + mean);
    std::int64_t k = 0;
    while (k < cap && !Chance(p)) ++k;
    return k;
  }

 private:
  std::uint64_t state_;
};

// Folds three numbers into the start of an independent stream. The different multipliers keep b
// and c from being interchangeable, so swapping an id and a battle number gives another result.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  Rng r(a ^ (b * 0xD6E8FEB86659FD93ULL) ^ (c * 0xA0761D6478BD642FULL));
  r.Next();
  return r.Next();
}

// Changes ASCII letters only. The bytes of UTF-8 text such as the Cyrillic clan names pass through
// as they are, so comparisons of those stay case-sensitive.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// ---- the per-battle model, shared by generation (as expectations) and play

double WinChance(double skill) { return 0.43 + 0.15 * skill; }
constexpr double kDrawChance = 0.015;
double SurviveChance(double skill, bool won) { return 0.15 + 0.35 * skill + (won ? 0.12 : 0.0); }
double FragMean(double skill) { return 0.45 + 1.0 * skill; }
double SpotMean(double skill) { return 0.6 + 1.2 * skill; }
// Tier 5 at skill 0.5 gives (100 + 650) * 1.15 = 862.5 damage per battle.
double DamageMean(double skill, int level) { return (100.0 + 130.0 * level) * (0.5 + 1.3 * skill); }
double HitShare(double skill) { return 0.55 + 0.25 * skill; }
std::int64_t ShotsMean(int level) { return 7 + level; }
// The means stand for the draws in PlayBattle, 1 to 100 for capture and 1 to 60 for defense.
// Generation multiplies chance by mean, which comes to 6 points per battle for each of the two.
constexpr double kCaptureChance = 0.12, kCaptureMean = 50.0;
constexpr double kDefenseChance = 0.2, kDefenseMean = 30.0;
// A win raises the earned part by half but not the fixed 20. With 600 damage, one frag and one
// spotted, a loss gives 100 + 40 + 20 + 20 = 180 and a win 160 * 1.5 + 20 = 260.
double BattleXp(double damage, double frags, double spotted, double capture, double defense, bool won) {
  return (damage / 6.0 + frags * 40.0 + spotted * 20.0 + capture / 2.0 + defense / 2.0) * (won ? 1.5 : 1.0) + 20.0;
}

// ---- names

constexpr std::array<std::string_view, 40> kSyllables = {
    "ka",  "ro",  "vex", "tor", "mi",  "lan", "dra", "zu",  "bel", "gor", "fen", "sy",  "quo", "ri",
    "nax", "tul", "ebo", "vy",  "ash", "pel", "kri", "mor", "dun", "hal", "zet", "ops", "ur",  "lix",
    "bra", "ven", "osk", "ta",  "gri", "mul", "ne",  "pax", "ul",  "sor", "ke",  "dov"};
// Suffixes keep to letters, digits, '_' and '-', the set TextField accepts for a nickname, so that
// a generated world can be loaded again.
constexpr std::array<std::string_view, 8> kSuffixes = {"", "_", "_tank", "_ru", "X", "_pro", "_77", "-san"};

// The longest result is three syllables of three letters, a five-character suffix and four digits,
// 18 characters in all. The bounds 39 and 7 below are the last indexes of the two tables and must
// change with them.
std::string Nickname(Rng& rng) {
  std::string name;
  const auto parts = rng.Range(2, 3);
  for (std::int64_t i = 0; i < parts; ++i) name += kSyllables[static_cast<size_t>(rng.Range(0, 39))];
  // Works only because every syllable starts with a lower-case ASCII letter.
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
constexpr std::array<std::string_view, 5> kTypes = {"lightTank", "mediumTank", "heavyTank", "AT-SPG", "SPG"};

struct ClanPlan {
  std::string_view abbreviation;
  std::string_view name;
  std::string_view motto;
  size_t size;
};
// STEEL is a prefix of STEELY, so a search for "steel" finds an exact match and a prefix match.
// VOID has no members at all, and the sizes of the others reach both branches of RoleFor.
constexpr std::array<ClanPlan, 7> kClanPlans = {{
    {"STEEL", "Стальной рассвет", "Броня крепка", 100},
    {"IRONW", "Железный ветер", "Вперёд, только вперёд", 45},
    {"OWLS", "Ночные совы", "Видим всё", 12},
    {"RUST", "Ржавые гусеницы", "Медленно, но верно", 7},
    {"STEELY", "Стальные нервы", "Спокойствие", 5},
    {"TRAK", "Трактористы", "Пашем", 3},
    {"VOID", "Пустой ангар", "Набор закрыт", 0},
}};
// Together with the 172 clan members planned above this makes 400 accounts.
constexpr size_t kClanlessPlayers = 228;

// Roles of a clan's roster by position: one leader, then deputies and
// officers, recruits, and privates for the rest.
std::string RoleFor(size_t position, size_t size) {
  static constexpr std::array<std::string_view, 10> kTop = {"leader",    "vice_leader", "vice_leader", "treasurer",
                                                            "diplomat",  "commander",   "commander",   "commander",
                                                            "recruiter", "recruiter"};
  // In a small clan about half the roster holds an office. With 7 members, positions 0 to 3 are
  // leader, vice_leader, commander and recruiter, 4 and 5 are privates, and 6 is a recruit because
  // it divides by 3.
  if (size <= 12) {
    static constexpr std::array<std::string_view, 6> kSmall = {"leader",    "vice_leader", "commander",
                                                               "recruiter", "diplomat",    "treasurer"};
    if (position < kSmall.size() && position < size / 2 + 1) return std::string(kSmall[position]);
    return position % 3 == 0 ? "recruit" : "private";
  }
  if (position < kTop.size()) return std::string(kTop[position]);
  // A tenth of a large clan are recruits: with 100 members these are positions 10 to 19, with 45
  // members 10 to 13.
  if (position < kTop.size() + size / 10) return "recruit";
  return "private";
}

// Fills an empty garage and the counters for a career of `battles`, which must be above zero. The
// vehicles come first, then the battles are shared among them, and the totals are summed from the
// vehicles. The result has to pass Consistent, which is why several values below are clamped.
void MakeGarageAndHistory(Player& p, Rng& rng, std::int64_t battles) {
  // One more tier for each 1800 battles: 9000 battles reach tier 6, and 16200 or more reach tier
  // 10.
  const int maxTier = static_cast<int>(std::clamp<std::int64_t>(1 + battles / 1800, 1, 10));
  // 8000 battles give 3 + 10 + 0 to 2, so 13 to 15 tries. Repeated names are dropped below, so the
  // garage may end up smaller.
  const auto count = static_cast<size_t>(3 + std::min<std::int64_t>(20, battles / 800) + rng.Range(0, 2));
  std::unordered_set<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    Vehicle v;
    // Higher tiers are where players spend their battles once they get there.
    const double u = std::sqrt(rng.Uniform());
    // With maxTier 10, tier 10 needs u >= 0.9, a uniform draw of 0.81 or more, and so comes up
    // about 19 times in 100, tier 1 about once. The clamp catches a product that rounds up to
    // maxTier itself.
    v.level = std::clamp(1 + static_cast<int>(u * maxTier), 1, maxTier);
    const auto& nation = kNations[static_cast<size_t>(rng.Range(0, 4))];
    v.nation = std::string(nation.nation);
    // Tier 1 picks among the first three types only, so the order of kTypes matters: AT-SPG and
    // SPG must stay last.
    v.type = std::string(kTypes[static_cast<size_t>(rng.Range(0, v.level >= 2 ? 4 : 2))]);
    v.name = std::string(nation.codename) + "-" + std::to_string(v.level) + static_cast<char>('A' + rng.Range(0, 7));
    // A repeated name is skipped without a new try. The first vehicle can never be a repeat, so
    // the garage holds at least one, which the sharing loop below depends on.
    if (!names.insert(v.name).second) continue;
    p.garage.push_back(std::move(v));
  }
  // Split the career's battles over the garage so that they add up exactly.
  std::vector<double> weights;
  double total = 0;
  for (const auto& v : p.garage) {
    // Higher tiers weigh more, and the random factor from 0.2 to 1.2 makes favourites. No weight
    // is zero, so the division by the total is sound.
    weights.push_back(std::pow(v.level, 1.3) * (0.2 + rng.Uniform()));
    total += weights.back();
  }
  std::int64_t given = 0;
  for (size_t i = 0; i < p.garage.size(); ++i) {
    // Rounding down leaves a few battles over, and the next loop hands them out one by one from
    // the front. For 10 battles with shares of 3.7, 3.7 and 2.6, the floors 3, 3 and 2 leave two,
    // giving 4, 4 and 2.
    p.garage[i].battles = static_cast<std::int64_t>(std::floor(static_cast<double>(battles) * weights[i] / total));
    given += p.garage[i].battles;
  }
  for (size_t i = 0; given < battles; i = (i + 1) % p.garage.size()) {
    ++p.garage[i].battles;
    ++given;
  }

  Counters& c = p.counters;
  const double s = p.skill;
  // Each call draws anew and gives a factor from 0.95 to 1.05, so the counters do not all sit
  // exactly on the model's averages.
  auto noise = [&rng] { return 0.95 + 0.1 * rng.Uniform(); };
  c.battles = battles;
  double damage = 0, shots = 0, xp = 0, topXp = 0;
  const double frags = FragMean(s), spots = SpotMean(s);
  const double capture = kCaptureChance * kCaptureMean, defense = kDefenseChance * kDefenseMean;
  const double winShare = std::min(WinChance(s) * noise(), 1.0 - kDrawChance);
  for (auto& v : p.garage) {
    const double b = static_cast<double>(v.battles);
    // The cap matters for vehicles with few battles, where rounding could otherwise give more wins
    // than battles.
    v.wins = std::min(v.battles, static_cast<std::int64_t>(std::llround(b * winShare * noise())));
    c.wins += v.wins;
    const double dmg = DamageMean(s, v.level);
    damage += b * dmg;
    shots += b * static_cast<double>(ShotsMean(v.level));
    const double battleXp = (BattleXp(dmg, frags, spots, capture, defense, false) * (1.0 - winShare) +
                             BattleXp(dmg, frags, spots, capture, defense, true) * winShare);
    xp += b * battleXp;
    // An unusually good battle on the best vehicle that was really used. Vehicles left with no
    // battles cannot hold the record.
    if (v.battles > 0) topXp = std::max(topXp, BattleXp(dmg * 2.6, frags * 3, spots * 2, 100, 60, true));
  }
  const double b = static_cast<double>(battles);
  // What is neither a win nor a draw is a loss: 1000 battles with 520 wins leave 1000 - 520 - 15 =
  // 465. In a very short career the rounded wins and draws can exceed the battles, hence the floor
  // at zero.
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
  // The record may not lie below the average, which Consistent checks.
  c.max_xp = battles > 0 ? std::max(c.AverageXp(), static_cast<std::int64_t>(std::llround(topXp * noise()))) : 0;
}

// ---- loading

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

// Reads a whole number within lo..hi. A missing key and an explicit null count the same: the
// fallback is returned without a range check, or the load fails when there is none. A number
// written as 5.0 is refused, since JSON keeps it as a float.
std::int64_t IntField(const nlohmann::json& obj, const char* key, std::int64_t lo, std::int64_t hi,
                      std::optional<std::int64_t> fallback = std::nullopt) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (fallback) return *fallback;
    Fail(std::string("missing \"") + key + "\"");
  }
  if (!it->is_number_integer()) Fail(std::string("\"") + key + "\" is not an integer");
  const bool isUnsigned = it->is_number_unsigned();
  // Compared before the conversion, because an unsigned value above 2^63 - 1 would not fit the
  // signed type. The cast of hi requires that hi is not negative.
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
  // Written as a negated test so that a NaN, which fails every comparison, is refused too.
  if (!(value >= 0.0 && value <= 1.0)) Fail(std::string("\"") + key + "\" is not between 0 and 1");
  return value;
}

// The limit counts bytes, not letters: 120 bytes hold only 60 Cyrillic letters in UTF-8. A
// fallback is returned as it is, without the length or character checks, and an empty text passes
// unless plainName is set.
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

// The same seed gives the same world as long as the draws here keep their order. Names, id gaps
// and clan dates come from one shared stream, while each player's career comes from a stream of
// its own.
World World::Generate(std::uint64_t seed) {
  World world;
  world.seed_ = seed;
  Rng rng(Mix(seed, 0x6E616D6573ULL, 0));
  std::unordered_set<std::string> taken;
  // Names are compared without regard to case, and digits are added until one is free: if "Karo"
  // and "Karo4" are both taken, a further digit might make it "Karo47".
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
  // Appends a player and returns its position in players_, which is what Clan::members stores. A
  // negative battlesOverride means a random career, and clanId 0 means no clan, in which case
  // clanCreated is not used.
  auto addPlayer = [&](std::string name, std::int64_t clanId, std::string role, std::int64_t battlesOverride,
                       std::int64_t clanCreated) {
    Player p;
    p.id = nextAccountId;
    // Ids rise by 1 to 5, so they have gaps but never repeat.
    nextAccountId += 1 + rng.Range(0, 4);
    p.name = std::move(name);
    p.clan_id = clanId;
    p.role = std::move(role);
    // Seeded by the account id, so the number of draws one career takes cannot shift the next
    // player's name or career.
    Rng pr(Mix(seed, static_cast<std::uint64_t>(p.id), 0x67656EULL));
    // The mean of two draws gathers around 0.5 and makes the extremes rare.
    p.skill = (pr.Uniform() + pr.Uniform()) / 2.0;
    // One account in five has activity 0 and gets no battles from the clock, though Advance can
    // still play them.
    p.activity = pr.Chance(0.2) ? 0.0 : 0.2 + 0.8 * pr.Uniform();
    // Even on a logarithmic scale from 60 to 25000, so short careers are common: the middle draw
    // of 0.5 gives about 1225 battles, not 12530.
    const std::int64_t battles =
        battlesOverride >= 0
            ? battlesOverride
            : static_cast<std::int64_t>(std::exp(std::log(60.0) + pr.Uniform() * (std::log(25000.0) - std::log(60.0))));
    const std::int64_t careerDays = 30 + battles / 8 + pr.Range(0, 300);
    p.created_at = kWorldEpoch - careerDays * 86400 - pr.Range(0, 86399);
    const std::int64_t clanDays = clanId ? (kWorldEpoch - clanCreated) / 86400 : 1;
    // Going back no further than the shorter of the account's age and the clan's age keeps the
    // joining date from preceding either creation date.
    p.joined_at = clanId ? kWorldEpoch - pr.Range(1, std::min(careerDays, clanDays)) * 86400 : 0;
    // An account with no battles gets no garage, and PlayBattle skips it, so it stays at zero
    // however long the server runs.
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
      // The fixed name goes around uniqueName because it is already reserved, and would come back
      // with a digit added. Position 7 of 45 makes this player a commander.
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
  // Must come after the last player is added, since the index stores positions.
  world.Reindex();
  return world;
}

// Clans are read before players so that each clan_id can be checked against the known ids. Any
// broken rule ends the load with std::runtime_error, and no partly filled world is returned. The
// seed does not change what is loaded, only the battles played afterwards.
World World::FromJson(const nlohmann::json& doc, std::uint64_t seed) {
  World world;
  world.seed_ = seed;
  try {
    if (!doc.is_object()) Fail("the world is not a JSON object");
    const auto clans = doc.find("clans");
    if (clans != doc.end() && !clans->is_array()) Fail("\"clans\" is not an array");
    const auto players = doc.find("players");
    if (players == doc.end() || !players->is_array()) Fail("missing \"players\" array");
    std::unordered_set<std::int64_t> clanIds;
    if (clans != doc.end()) {
      for (const auto& c : *clans) {
        if (!c.is_object()) Fail("a clan is not an object");
        Clan clan;
        clan.id = IntField(c, "id", 1, 9999999999);
        clan.abbreviation = TextField(c, "abbreviation", 10, true);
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
      const std::string where = "player " + std::to_string(p.id) + ": ";
      // Puts the account in front of the reason, as in "player 42: hits exceed shots". JSON
      // library exceptions are not runtime_errors and go on to the outer handler.
      try {
        p.name = TextField(j, "name", 24, true);
        p.clan_id = IntField(j, "clan_id", 0, 9999999999, 0);
        if (p.clan_id && !clanIds.count(p.clan_id)) Fail("unknown clan " + std::to_string(p.clan_id));
        // Without a clan, a role or joined_at in the document is ignored, not refused.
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
            v.wins = IntField(vj, "win_count", 0, kMaxBattles, 0);
            p.garage.push_back(std::move(v));
          }
        }
        std::string why;
        // The vehicles' battles must add up to the account's, so a player with battles but no
        // vehicle list is refused. A dump made without vehicles therefore loads only for accounts
        // that have not played.
        if (!Consistent(p, &why)) Fail(why);
      } catch (const std::runtime_error& e) {
        Fail(where + e.what());
      }
      if (!ids.insert(p.id).second) Fail("account id " + std::to_string(p.id) + " occurs twice");
      // Nicknames that differ only in case count as the same.
      if (!names.insert(Lower(p.name)).second) Fail("nickname \"" + p.name + "\" occurs twice");
      world.players_.push_back(std::move(p));
    }
  } catch (const nlohmann::json::exception& e) {
    Fail(std::string("bad world: ") + e.what());
  }
  // Member lists hold positions, so they are built once all players are in place. Members keep the
  // order of the document.
  for (size_t i = 0; i < world.players_.size(); ++i) {
    const auto clanId = world.players_[i].clan_id;
    if (!clanId) continue;
    for (auto& clan : world.clans_) {
      if (clan.id == clanId) clan.members.push_back(i);
    }
  }
  world.Reindex();
  return world;
}

// `only` narrows the players, not the clans, and an unknown id gives an empty players array. The
// keys are those FromJson reads; `played` and `played_timed`, which Resume needs, are not written.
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
      // FromJson reads the null back as clan 0.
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

// UpdatePlaces must have run since the last battle, or the const Places throws std::logic_error.
Json World::ToJsonWithPlaces(bool withVehicles, std::optional<std::int64_t> only) const {
  Json doc = ToJson(withVehicles, only);
  auto& players = doc["players"];
  // Counts only the players that were written. The filter here must match the one in ToJson, in
  // the same order, or ratings would land on the wrong accounts.
  size_t out = 0;
  for (const auto& p : players_) {
    if (only && p.id != *only) continue;
    const RatingPlaces& places = Places(p);
    Json rating = Json::object();
    for (size_t k = 0; k < kRatingKeys.size(); ++k) rating[std::string(kRatingKeys[k])] = places[k];
    players[out++]["rating"] = std::move(rating);
  }
  return doc;
}

// Stops at the first broken rule and puts its reason in `why`, which may be null.
bool World::Consistent(const Player& p, std::string* why) {
  auto fail = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  const Counters& c = p.counters;
  // The sum may fall short of the battles; the rest are draws.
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
  if (sum != c.battles) return fail("vehicle battles do not add up to the account's battles");
  return true;
}

// Needed after any change to the positions or number of players_. Sorting (id, position) pairs is
// what lets FindPlayer search by halves.
void World::Reindex() {
  playerIndex_.clear();
  for (size_t i = 0; i < players_.size(); ++i) playerIndex_.emplace_back(players_[i].id, i);
  std::sort(playerIndex_.begin(), playerIndex_.end());
  placesDirty_ = true;
}

const Player* World::FindPlayer(std::int64_t id) const {
  // Position 0 is the lowest possible, so the search lands on the first entry with this id, or on
  // the next higher id when there is none. The pointer returned goes into players_ and lives only
  // as long as that vector is not resized.
  const auto it = std::lower_bound(playerIndex_.begin(), playerIndex_.end(), std::make_pair(id, size_t{0}));
  return it != playerIndex_.end() && it->first == id ? &players_[it->second] : nullptr;
}

const Clan* World::FindClan(std::int64_t id) const {
  for (const auto& c : clans_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Plays one battle and books it on both the vehicle and the account, which keeps the sums
// Consistent demands. An account with no vehicle or at kMaxBattles is left untouched, and callers
// notice this by a count that did not move.
void World::PlayBattle(Player& p) {
  Counters& c = p.counters;
  if (p.garage.empty() || c.battles >= kMaxBattles) return;
  // The battle number is part of the seed, so an account's next battle does not depend on what
  // other accounts have played or in which order.
  Rng r(Mix(seed_, static_cast<std::uint64_t>(p.id), static_cast<std::uint64_t>(p.played) + 1));
  std::int64_t totalWeight = 0;
  for (const auto& v : p.garage) totalWeight += v.battles + 10;
  // Vehicles are picked by battles + 10, so that one with no battles still gets a turn. With 90
  // and 0 battles the weights are 100 and 10: a pick of 105 passes the first, leaves 5 and lands
  // on the second.
  std::int64_t pick = r.Range(0, totalWeight - 1);
  size_t vi = 0;
  while (pick >= p.garage[vi].battles + 10) pick -= p.garage[vi++].battles + 10;
  Vehicle& v = p.garage[vi];

  // The draws from here on must keep their order and number. Resume stores no results but plays
  // the battles again, so a moved or added draw would change the history of accounts already in
  // use.
  const double s = p.skill;
  // One roll decides all three outcomes. At skill 0.5, below 0.015 is a draw, from there up to
  // 0.52 a win, and the rest a loss.
  const double roll = r.Uniform();
  const bool draw = roll < kDrawChance;
  const bool won = !draw && roll < kDrawChance + WinChance(s);
  const std::int64_t frags = r.Count(FragMean(s), 14);
  const std::int64_t spotted = r.Count(SpotMean(s), 14);
  // The factor runs from 0.2 to 1.8 and averages 1, so the long-run damage agrees with the
  // generated careers.
  const std::int64_t damage = std::llround(DamageMean(s, v.level) * (0.2 + 1.6 * r.Uniform()));
  // Spreads three either way around the mean: tier 1 fires 5 to 11 shots, never zero.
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
  // Comes after battles and total_xp have grown, so the average compared here is the new one.
  c.max_xp = std::max({c.max_xp, xp, c.AverageXp()});
  ++p.played;
  placesDirty_ = true;
}

void World::SyncTo(double elapsedMinutes) {
  elapsedSeconds_ = static_cast<std::int64_t>(elapsedMinutes * 60.0);
  if (battlesPerMinute_ <= 0.0) return;
  for (auto& p : players_) {
    const auto target = static_cast<std::int64_t>(std::floor(battlesPerMinute_ * elapsedMinutes * p.activity));
    while (p.played_timed < target) {
      if (p.garage.empty() || p.counters.battles >= kMaxBattles) {
        // An account that cannot play has its timed count moved up anyway, so no backlog builds up
        // and the loop ends.
        p.played_timed = target;
        break;
      }
      PlayBattle(p);
      ++p.played_timed;
    }
  }
}

// Returns the battles really played, which is fewer than asked when accounts have no vehicle or
// reach the cap, and 0 for an unknown id. played_timed stays as it is, so the clock's battles
// still come on top of these.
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

// Brings an account from its starting state to stored counts by playing its battles again. This
// gives the same counters only with the same seed and the same starting player. `played` covers
// the clock's and the requested battles together; an unknown account is ignored.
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
  // The cast selects the const overload; without it this method would call itself without end.
  return std::as_const(*this).Places(player);
}

const RatingPlaces& World::Places(const Player& player) const {
  if (placesDirty_ || places_.size() != players_.size()) throw std::logic_error("rating places not updated");
  // The position is worked out from the address, so `player` must be an element of this world's
  // players_, not a copy of one.
  return places_[static_cast<size_t>(&player - players_.data())];
}

// The elapsed minute at which SyncTo would next have a battle to play, or infinity when there is
// none. With 10 timed battles behind it, 2 battles a minute and activity 0.5, an account is due at
// 11 / 1 = 11 minutes.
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

// Ranks all players once per rating key, and does so only after something changed, since every key
// costs a full sort.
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
        // The case numbers are positions in kRatingKeys, so the two must be kept in the same
        // order. The -1 for accounts without battles puts them behind everyone who has played,
        // even those with an average of zero.
        switch (k) {
          case 0:  // a rough overall standing: per-battle results and wins
            // Averages of 1000 damage, one destroyed and one detected with half the battles won,
            // over 1000 battles, give 600 + 250 + 150 + 750 + 138 = 1888.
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
          default:
            m = static_cast<double>(c.total_xp);
            break;
        }
        metric[i] = m;
        order[i] = i;
      }
      std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Ties go to the lower id, so no two players share a place and the order is the same on
        // every run.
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

// Shared search over players and clans: collects all matches, orders them, then cuts out the page
// asked for. `keys` gives each item's main text and a second one that only counts for partial
// matches. An empty text matches everything. The pointers returned go into `items`.
template <typename T, typename Key>
std::vector<const T*> Ranked(const std::vector<T>& items, std::string_view text, size_t offset, size_t limit,
                             size_t& total, Key keys) {
  const std::string needle = Lower(text);
  std::vector<std::pair<std::pair<int, std::string>, const T*>> found;
  for (const auto& item : items) {
    const auto [primary, secondary] = keys(item);
    const std::string a = Lower(primary);
    // Exact matches come first, then prefixes, then matches anywhere, alphabetical within each
    // group: "steel" puts STEEL in group 0 and STEELY in group 1.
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
  // Counts all matches before paging, so a caller can tell how many pages there are. An offset
  // past the end gives an empty page with the full total.
  total = found.size();
  std::vector<const T*> out;
  for (size_t i = offset; i < found.size() && out.size() < limit; ++i) out.push_back(found[i].second);
  return out;
}

}  // namespace

std::vector<const Player*> World::SearchPlayers(std::string_view text, size_t offset, size_t limit,
                                                size_t& total) const {
  // Players have no second text, so only the nickname is searched.
  return Ranked(players_, text, offset, limit, total,
                [](const Player& p) { return std::pair<std::string_view, std::string_view>(p.name, {}); });
}

std::vector<const Clan*> World::SearchClans(std::string_view text, size_t offset, size_t limit, size_t& total) const {
  // A match in the clan's full name ranks in the last group, even when the whole name is equal,
  // because only the abbreviation is tested for exact and prefix matches.
  return Ranked(clans_, text, offset, limit, total,
                [](const Clan& c) { return std::pair<std::string_view, std::string_view>(c.abbreviation, c.name); });
}

}  // namespace brontal::statserver
