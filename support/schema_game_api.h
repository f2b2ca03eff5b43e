/*
 * Answers HTTP requests from a fixed set of players, one clan and a generated encyclopedia. The
 * constructor builds the model and adds the route; nothing changes the model afterwards, so
 * handler threads read it without a lock, and the mutex guards just the call counts. Serve()
 * counts a request, checks the application id and hands over to Answer(), which reads the
 * parameters, picks records, shapes them with Fields() and wraps them with Ok() or Error().
 * Expected figures can be read from the same model through Members(), Find() and TierOfTank().
 */
#pragma once
// A second stand-in for the public game API, written from the API's
// published method schema rather than from the gateway's needs: full replies
// with every documented block of account/info (statistics.all, clan,
// company, historical, team, regular_team, stronghold_skirmish,
// stronghold_defense, trees_cut, frags; private: null for others), the
// documented "fields" rules (dots for embedded fields, "-" to leave one
// out), 100-id and 100-item limits with the documented error codes, an
// 861-vehicle encyclopedia paged by 100, clans with all eleven roles and a
// disbanded clan whose only valid fields are clan_id, is_clan_disbanded and
// updated_at. Accounts above 2^31 exist, as on the asian realm.
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/http_test_server.h"

namespace brontal::test {

class SchemaGameApi {
 public:
  struct Tank {
    std::int64_t tankId;
    std::int64_t battles;
  };
  // What one account's statistics.all holds, and what it owns.
  struct Player {
    // The order of these members matters, because MakePlayer() initialises them by position.
    std::int64_t id;
    std::string nickname;
    std::int64_t battles, wins, losses, draws, survived, frags, spotted, hitsPercents, damage, capture, defense, xp,
        avgXp, maxXp, globalRating;
    std::vector<Tank> tanks;
  };
  // At 100 a page this makes 9 pages, the last holding 61 vehicles, so a client has to follow the
  // paging to its end.
  static constexpr int kVehicleCount = 861;
  static constexpr std::int64_t kClanId = 500012345;
  static constexpr std::int64_t kDisbandedClanId = 500099999;
  static constexpr std::int64_t kBigAccountId = 3000000123LL;  // above 2^31
  // An account that exists but has zero battles, the case where an average per battle would divide
  // by zero.
  static constexpr std::int64_t kNoBattlesId = 500000777;

  static const std::vector<std::string>& Roles() {
    // Clan() deals roles by index, so the first entry goes to the first member, who is also given
    // as the leader.
    static const std::vector<std::string> roles = {
        "commander",     "executive_officer",   "personnel_officer", "combat_officer", "intelligence_officer",
        "quartermaster", "recruitment_officer", "junior_officer",    "private",        "recruit",
        "reservist"};
    return roles;
  }
  // The tier the encyclopedia gives vehicle number i (0-based), and its id:
  // nation in bits 4-7, type in 0-3, number from bit 8, as the game's ids.
  static int TierOf(int i) { return 1 + i % 10; }
  // The number starts above the lower eight bits, so no two vehicles share an id. For i = 3: 768 |
  // 48 | 1 = 817. The i % 11 is also the index Vehicle() uses for the nation, and the two must
  // stay in step.
  static std::int64_t TankIdOf(int i) { return (static_cast<std::int64_t>(i) << 8) | ((i % 11) << 4) | 1; }

  explicit SchemaGameApi(std::string applicationId) : applicationId_(std::move(applicationId)) {
    for (int i = 0; i < kVehicleCount; ++i) tierById_[TankIdOf(i)] = TierOf(i);
    // Exactly 100 members, ids 500010000 to 500010099, so the whole clan just fits into one call
    // of 100 ids.
    for (int i = 0; i < 100; ++i)
      members_.push_back(MakePlayer(500010000 + i, "Schema_Member_" + std::to_string(i), i));
    // Players in this second list are outside the clan, and account/info gives them a null
    // clan_id.
    players_.push_back(MakePlayer(kBigAccountId, "Schema_Big", 7));
    players_.push_back(MakePlayer(500000100, "Tester_Of_Schema", 3));
    // Made as an ordinary player first, so that it owns four vehicles, and then its battle figures
    // are cleared. The global rating stays at 4000.
    Player none = MakePlayer(kNoBattlesId, "Schema_Newcomer", 0);
    none.battles = none.wins = none.losses = none.draws = none.survived = none.frags = none.spotted = 0;
    none.hitsPercents = none.damage = none.capture = none.defense = none.xp = none.avgXp = none.maxXp = 0;
    for (auto& t : none.tanks) t.battles = 0;
    players_.push_back(none);
    // The server owns this pool; up to eight handlers can run side by side.
    server_.server().new_task_queue = [] { return new httplib::ThreadPool(8); };
    // Both parts accept lower-case letters only. A path that does not match gets httplib's plain
    // 404 instead of the API's error envelope.
    server_.server().Get(R"(/wot/([a-z]+)/([a-z]+)/)",
                         [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
  }
  // The mutex and the call counts are declared after server_ and would be destroyed before it, so
  // serving has to end here first.
  ~SchemaGameApi() { server_.Stop(); }

  std::string Start() { return "http://" + server_.Start(); }
  const std::vector<Player>& Members() const { return members_; }
  // The reference is good for the life of this object, since neither list changes after
  // construction. An unknown id throws, whereas Lookup() returns null for it.
  const Player& Find(std::int64_t id) const {
    for (const auto& p : members_)
      if (p.id == id) return p;
    for (const auto& p : players_)
      if (p.id == id) return p;
    throw std::runtime_error("no such player");
  }
  // at() throws std::out_of_range for an id that is not in the encyclopedia.
  int TierOfTank(std::int64_t tankId) const { return tierById_.at(tankId); }
  int Calls(const std::string& method) const {
    std::lock_guard lock(mutex_);
    const auto it = calls_.find(method);
    return it == calls_.end() ? 0 : it->second;
  }

 private:
  using json = nlohmann::json;

  static Player MakePlayer(std::int64_t id, std::string nickname, int i) {
    // The zeros fill the counters by position. A counter added to Player needs its own zero here,
    // in the same place.
    Player p{id, std::move(nickname), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}};
    // The figures depend on i alone. For i = 7: 2000 + 259 = 2259 battles, 1129 + 7 = 1136 wins,
    // 10 + 2 = 12 draws and 1111 losses; taking the losses as the remainder makes the three add up
    // exactly.
    p.battles = 2000 + 37 * i;
    p.wins = p.battles / 2 + i;
    p.draws = 10 + i % 5;
    p.losses = p.battles - p.wins - p.draws;
    p.survived = p.battles / 4;
    p.frags = p.battles + 3 * i;
    p.spotted = 2 * p.battles;
    p.hitsPercents = 60 + i % 30;
    p.damage = 900 * p.battles + i;
    p.capture = 3 * p.battles;
    p.defense = 2 * p.battles;
    p.xp = 600 * p.battles;
    p.avgXp = 600;
    p.maxXp = 2500 + i;
    p.globalRating = 4000 + i;
    // Three vehicles share the battles; a fourth was never driven.
    const std::int64_t a = p.battles / 2, b = p.battles / 3;
    // The third vehicle takes what the two divisions leave, so the sum is exact: 2259 battles
    // split into 1129, 753 and 377. The modulo keeps each number inside the encyclopedia, so
    // TierOfTank() knows every vehicle a player owns.
    p.tanks = {{TankIdOf(i % kVehicleCount), a},
               {TankIdOf((i * 7 + 3) % kVehicleCount), b},
               {TankIdOf((i * 13 + 5) % kVehicleCount), p.battles - a - b},
               {TankIdOf((i + 400) % kVehicleCount), 0}};
    return p;
  }

  static json Block(const Player& p, bool all) {
    // Every block of the schema carries the same counters; only "all" holds
    // the account's totals here, the others a share of them.
    const std::int64_t d = all ? 1 : 10;
    json b = {{"battles", p.battles / d},
              {"wins", p.wins / d},
              {"losses", p.losses / d},
              {"draws", p.draws / d},
              {"survived_battles", p.survived / d},
              {"frags", p.frags / d},
              {"spotted", p.spotted / d},
              {"hits_percents", p.hitsPercents},
              {"damage_dealt", p.damage / d},
              {"damage_received", p.damage / d / 2},
              {"capture_points", p.capture / d},
              {"dropped_capture_points", p.defense / d},
              {"xp", p.xp / d},
              {"battle_avg_xp", p.avgXp},
              {"max_xp", p.maxXp},
              {"max_damage", 5000},
              {"max_frags", 7},
              {"shots", p.battles * 8 / d},
              {"hits", p.battles * 6 / d},
              {"piercings", p.battles * 4 / d},
              {"avg_damage_blocked", 210.5},
              {"avg_damage_assisted", 300.25},
              {"tanking_factor", 0.4},
              {"stun_number", 0},
              {"battles_on_stunning_vehicles", 0}};
    // A player without battles has no best vehicle, so the three ids are null. Both branches are
    // wrapped in json because the conditional needs one common type.
    const bool played = p.battles > 0;
    b["max_xp_tank_id"] = played ? json(p.tanks[0].tankId) : json(nullptr);
    b["max_damage_tank_id"] = played ? json(p.tanks[1].tankId) : json(nullptr);
    b["max_frags_tank_id"] = played ? json(p.tanks[2].tankId) : json(nullptr);
    return b;
  }

  json AccountInfo(const Player& p, std::int64_t clanId) const {
    json frags = json::object();
    // JSON object keys are text, hence to_string. The vehicle that was never driven appears with
    // 0.
    for (const auto& t : p.tanks) frags[std::to_string(t.tankId)] = t.battles / 5;
    // A clanId of 0 means no clan and is answered as null, so a reader must accept both a number
    // and null.
    return {{"account_id", p.id},
            {"nickname", p.nickname},
            {"created_at", 1300000000},
            {"updated_at", 1700000000},
            {"last_battle_time", 1699990000},
            {"logout_at", 1699999000},
            {"global_rating", p.globalRating},
            {"clan_id", clanId == 0 ? json(nullptr) : json(clanId)},
            {"client_language", "ru"},
            {"private", nullptr},  // only for the account's own access token
            {"statistics",
             {{"all", Block(p, true)},
              {"clan", Block(p, false)},
              {"company", Block(p, false)},
              {"historical", Block(p, false)},
              {"team", Block(p, false)},
              {"regular_team", Block(p, false)},
              {"stronghold_skirmish", Block(p, false)},
              {"stronghold_defense", Block(p, false)},
              {"trees_cut", 1234},
              {"frags", frags}}}};
  }

  static json Vehicle(int i) {
    static const char* const kNations[] = {"ussr",  "germany", "usa",    "china",  "france", "uk",
                                           "japan", "czech",   "sweden", "poland", "italy"};
    static const char* const kTypes[] = {"lightTank", "mediumTank", "heavyTank", "AT-SPG", "SPG"};
    // Nation, type and tier cycle with different lengths, which mixes them. Vehicle 9 is
    // "poland:V9", an SPG of tier 10, premium, with id 2304 | 144 | 1 = 2449.
    const std::string tag = std::string(kNations[i % 11]) + ":V" + std::to_string(i);
    return {
        {"tank_id", TankIdOf(i)},
        {"tier", TierOf(i)},
        {"name", "Vehicle " + std::to_string(i)},
        {"short_name", "V" + std::to_string(i)},
        {"tag", tag},
        {"nation", kNations[i % 11]},
        {"type", kTypes[i % 5]},
        {"is_premium", i % 9 == 0},
        {"is_gift", false},
        {"is_premium_igr", false},
        {"is_wheeled", false},
        {"description", "A vehicle of the encyclopedia."},
        {"price_credit", 1000 * TierOf(i)},
        {"price_gold", nullptr},
        {"images", {{"small_icon", "https://example.invalid/s.png"}, {"big_icon", "https://example.invalid/b.png"}}},
        {"crew", json::array({{{"member_id", "commander"}, {"roles", {{"commander", "Commander"}}}}})},
        {"default_profile", {{"hp", 100 * TierOf(i)}, {"weight", 20000}}}};
  }

  static std::vector<std::string> List(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    // Dropping empty items matters beyond tidiness: Fields() looks at the first character of each
    // item.
    for (std::string item; std::getline(in, item, ',');)
      if (!item.empty()) out.push_back(item);
    return out;
  }

  // The schema's "fields": a comma list; embedded fields with dots; a "-"
  // before a name leaves that field out and keeps the rest.
  static json Fields(const json& value, const std::vector<std::string>& fields) {
    std::vector<std::string> keep, drop;
    // Sorts the names into those to keep and those to leave out, with the "-" removed.
    for (const auto& f : fields) (f[0] == '-' ? drop : keep).push_back(f[0] == '-' ? f.substr(1) : f);
    // With exclusions alone, everything is kept to begin with. Leaving out comes second and so
    // wins: "statistics,-statistics.clan" gives the statistics without the clan block.
    json out = keep.empty() ? value : Keep(value, keep, "");
    for (const auto& d : drop) Drop(out, d);
    return out;
  }
  static json Keep(const json& value, const std::vector<std::string>& keep, const std::string& prefix) {
    if (value.is_array()) {
      json out = json::array();
      // Elements get the same prefix as their list, so a field names a member of the elements
      // without any index.
      for (const auto& e : value) out.push_back(Keep(e, keep, prefix));
      return out;
    }
    if (!value.is_object()) return value;
    json out = json::object();
    for (const auto& [key, child] : value.items()) {
      const std::string path = prefix + key;
      const bool whole = std::find(keep.begin(), keep.end(), path) != keep.end();
      // The dot after the path stops a match in the middle of a name: "clan_id" does not lead into
      // "clan".
      const bool inside =
          std::any_of(keep.begin(), keep.end(), [&](const std::string& f) { return f.rfind(path + ".", 0) == 0; });
      // A name given whole wins over its own embedded fields, so "statistics,statistics.all" keeps
      // the full block.
      if (whole) {
        out[key] = child;
      } else if (inside) {
        out[key] = child.is_null() ? child : Keep(child, keep, path + ".");
      }
    }
    return out;
  }
  static void Drop(json& value, const std::string& path) {
    // Removes one step of the path per call: "statistics.clan" first finds "statistics", then
    // erases "clan" inside it. Nulls and scalars on the way end the walk.
    const auto dot = path.find('.');
    if (value.is_array()) {
      for (auto& e : value) Drop(e, path);
      return;
    }
    if (!value.is_object()) return;
    if (dot == std::string::npos) {
      // Erasing a key that is not there does nothing, so unknown names are ignored.
      value.erase(path);
    } else if (value.contains(path.substr(0, dot))) {
      // Reached only after contains(), because [] would add a missing key as null.
      Drop(value[path.substr(0, dot)], path.substr(dot + 1));
    }
  }

  // The "value" of the envelope is always null here; the refused input is not echoed.
  static std::string Error(int code, const std::string& message, const json& field = nullptr) {
    return json{{"status", "error"},
                {"error", {{"code", code}, {"message", message}, {"field", field}, {"value", nullptr}}}}
        .dump();
  }
  static std::string Ok(json meta, json data) { return json{{"status", "ok"}, {"meta", meta}, {"data", data}}.dump(); }

  // Returns null for an unknown id, which Answer() turns into a null entry. Members are searched
  // before the other players.
  const Player* Lookup(std::int64_t id) const {
    for (const auto& p : members_)
      if (p.id == id) return &p;
    for (const auto& p : players_)
      if (p.id == id) return &p;
    return nullptr;
  }

  json Clan() const {
    json members = json::array();
    // With 100 members and 11 roles the cycle runs nine times and starts a tenth, so there are ten
    // commanders and nine of each other role. Joining times are one second apart.
    for (size_t i = 0; i < members_.size(); ++i) {
      members.push_back({{"role", Roles()[i % Roles().size()]},
                         {"role_i18n", "Role " + std::to_string(i % Roles().size())},
                         {"joined_at", 1500000000 + static_cast<std::int64_t>(i)},
                         {"account_id", members_[i].id},
                         {"account_name", members_[i].nickname}});
    }
    return {{"clan_id", kClanId},
            {"tag", "SCHEM"},
            {"name", "Schema Clan"},
            {"members_count", members.size()},
            {"color", "#A52A2A"},
            {"created_at", 1400000000},
            {"updated_at", 1700000000},
            {"leader_id", members_[0].id},
            {"leader_name", members_[0].nickname},
            {"creator_id", members_[0].id},
            {"creator_name", members_[0].nickname},
            {"description", "Every role there is."},
            {"description_html", "<p>Every role there is.</p>"},
            {"motto", "Schema"},
            {"is_clan_disbanded", false},
            {"accepts_join_requests", true},
            {"old_tag", nullptr},
            {"old_name", nullptr},
            {"renamed_at", nullptr},
            {"emblems", {{"x32", {{"portal", "https://example.invalid/32.png"}}}}},
            {"private", nullptr},
            {"members", members}};
  }
  static json Disbanded() {
    // Only clan_id, is_clan_disbanded and updated_at are valid; the rest
    // comes as null.
    return {{"clan_id", kDisbandedClanId},
            {"is_clan_disbanded", true},
            {"updated_at", 1650000000},
            {"tag", nullptr},
            {"name", nullptr},
            {"members_count", nullptr},
            {"members", nullptr},
            {"leader_id", nullptr},
            {"emblems", nullptr}};
  }

  // Reads just the request and the fixed model, so it runs without mutex_. Failures are returned
  // as a finished error body.
  std::string Answer(const std::string& method, const httplib::Request& req) const {
    const auto fields = List(req.get_param_value("fields"));
    // Null entries skip the filter and stay null, so an unknown id looks the same with and without
    // "fields".
    auto filtered = [&](const json& v) { return fields.empty() || v.is_null() ? v : Fields(v, fields); };
    // Returns an error body, or empty text when `out` holds the ids. The parameter name supplies
    // the codes: "account_id" gives ACCOUNT_ID_NOT_SPECIFIED. On an error `out` may be partly
    // filled, so callers return at once.
    auto ids = [&](const char* name, std::vector<std::int64_t>& out) -> std::string {
      const auto items = List(req.get_param_value(name));
      std::string upper = name;
      std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
      if (items.empty()) return Error(402, upper + "_NOT_SPECIFIED", name);
      if (items.size() > 100) return Error(407, upper + "_LIST_LIMIT_EXCEEDED", name);
      for (const auto& s : items) {
        // Checked before std::stoll, which would read "12x" as 12. A minus sign is refused as
        // well.
        if (s.find_first_not_of("0123456789") != std::string::npos) return Error(407, "INVALID_" + upper, name);
        out.push_back(std::stoll(s));
      }
      return {};
    };
    auto limit = [&]() -> long {
      if (!req.has_param("limit")) return 100;
      const long n = std::stol(req.get_param_value("limit"));
      // A request for 0 gives 1 and one for 500 gives 100. The lower bound also keeps the page
      // count from dividing by zero.
      return std::clamp(n, 1L, 100L);  // the schema: at most 100, more gives 100
    };
    if (method == "account/list") {
      const std::string search = req.get_param_value("search");
      // Missing and too short are different errors: no text gives 402, "ab" gives 407 and "abc" is
      // searched.
      if (search.empty()) return Error(402, "SEARCH_NOT_SPECIFIED", "search");
      if (search.size() < 3) return Error(407, "NOT_ENOUGH_SEARCH_LENGTH", "search");
      json data = json::array();
      auto starts = [&](const std::string& name) {
        if (name.size() < search.size()) return false;
        for (size_t i = 0; i < search.size(); ++i)
          if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(search[i])))
            return false;
        return true;
      };
      // Members come first, so a search for "schema" fills its 100 places with them and leaves out
      // "Schema_Big", which a longer search such as "schema_b" finds.
      for (const auto* group : {&members_, &players_})
        for (const auto& p : *group)
          if (starts(p.nickname) && static_cast<long>(data.size()) < limit())
            data.push_back(filtered(json{{"nickname", p.nickname}, {"account_id", p.id}}));
      return Ok({{"count", data.size()}}, data);
    }
    if (method == "account/info" || method == "account/tanks") {
      std::vector<std::int64_t> asked;
      if (auto e = ids("account_id", asked); !e.empty()) return e;
      json data = json::object();
      for (const auto id : asked) {
        const Player* p = Lookup(id);
        if (!p) {
          // An unknown id does not fail the call: it keeps its key with null, next to the accounts
          // that were found.
          data[std::to_string(id)] = nullptr;
        } else if (method == "account/info") {
          // Clan membership is not stored in Player; it follows from which list holds the id.
          const bool member =
              std::any_of(members_.begin(), members_.end(), [&](const Player& m) { return m.id == id; });
          data[std::to_string(id)] = filtered(AccountInfo(*p, member ? kClanId : 0));
        } else {
          json tanks = json::array();
          // The filter is applied to each vehicle, so "fields" names members of the vehicle entry,
          // such as "tank_id".
          for (const auto& t : p->tanks)
            tanks.push_back(filtered(json{{"statistics", {{"wins", t.battles / 2}, {"battles", t.battles}}},
                                          {"mark_of_mastery", t.battles > 100 ? 2 : 0},
                                          {"tank_id", t.tankId}}));
          data[std::to_string(id)] = tanks;
        }
      }
      // Counts the ids asked, unknown and repeated ones included, so it can be larger than the
      // number of entries in data.
      return Ok({{"count", asked.size()}}, data);
    }
    if (method == "encyclopedia/vehicles") {
      std::vector<int> chosen;
      if (req.has_param("tank_id")) {
        std::vector<std::int64_t> asked;
        if (auto e = ids("tank_id", asked); !e.empty()) return e;
        // Walking the encyclopedia instead of the asked ids drops unknown ids, merges repeats and
        // keeps the order by vehicle number.
        for (int i = 0; i < kVehicleCount; ++i)
          if (std::find(asked.begin(), asked.end(), TankIdOf(i)) != asked.end()) chosen.push_back(i);
      } else {
        for (int i = 0; i < kVehicleCount; ++i) chosen.push_back(i);
      }
      const long perPage = limit();
      const long page = req.has_param("page_no") ? std::stol(req.get_param_value("page_no")) : 1;
      const long total = static_cast<long>(chosen.size());
      // Rounds up: 861 vehicles at 100 a page give 960 / 100 = 9. If nothing was chosen there is
      // still page 1, which comes back empty.
      const long pages = std::max(1L, (total + perPage - 1) / perPage);
      if (page < 1 || page > pages) return Error(407, "INVALID_PAGE_NO", "page_no");
      json data = json::object();
      // Page 9 at 100 runs from 800 to 860; the minimum with total stops the last page at the end
      // of the list.
      for (long k = (page - 1) * perPage; k < std::min(total, page * perPage); ++k)
        data[std::to_string(TankIdOf(chosen[static_cast<size_t>(k)]))] =
            filtered(Vehicle(chosen[static_cast<size_t>(k)]));
      return Ok({{"count", data.size()}, {"page_total", pages}, {"total", total}, {"limit", perPage}, {"page", page}},
                data);
    }
    if (method == "clans/list") {
      const std::string search = req.get_param_value("search");
      // An empty search is allowed here and lists the clan, unlike in account/list; a single
      // character is refused.
      if (!search.empty() && search.size() < 2) return Error(407, "NOT_ENOUGH_SEARCH_LENGTH", "search");
      const json clan = Clan();
      json data = json::array();
      // A prefix match in which case counts: "SC" finds the clan and "sc" does not. The disbanded
      // clan is not listed, though clans/info knows it.
      if (search.empty() || std::string("SCHEM").rfind(search, 0) == 0)
        data.push_back(filtered(json{{"clan_id", kClanId},
                                     {"tag", "SCHEM"},
                                     {"name", "Schema Clan"},
                                     {"members_count", clan["members_count"]},
                                     {"color", "#A52A2A"},
                                     {"created_at", 1400000000},
                                     {"emblems", clan["emblems"]}}));
      return Ok({{"count", data.size()}, {"total", data.size()}}, data);
    }
    if (method == "clans/info") {
      std::vector<std::int64_t> asked;
      if (auto e = ids("clan_id", asked); !e.empty()) return e;
      json data = json::object();
      for (const auto id : asked) {
        // Each branch has to yield json, which is why the null is wrapped.
        data[std::to_string(id)] = id == kClanId            ? filtered(Clan())
                                   : id == kDisbandedClanId ? filtered(Disbanded())
                                                            : json(nullptr);
      }
      return Ok({{"count", asked.size()}}, data);
    }
    return Error(404, "METHOD_NOT_FOUND", "method");
  }

  void Serve(const httplib::Request& req, httplib::Response& res) {
    const std::string method = std::string(req.matches[1]) + "/" + std::string(req.matches[2]);
    {
      // Held for the count alone, so replies are built in parallel. A call with a wrong
      // application id is counted too.
      std::lock_guard lock(mutex_);
      ++calls_[method];
    }
    const std::string body = req.get_param_value("application_id") != applicationId_
                                 ? Error(407, "INVALID_APPLICATION_ID", "application_id")
                                 : Answer(method, req);
    // Errors travel in the body's envelope; no HTTP status is set here.
    res.set_content(body, "application/json; charset=utf-8");
  }

  std::string applicationId_;
  HttpTestServer server_;
  std::map<std::int64_t, int> tierById_;
  // The clan's members in clan order: the position decides role and joining time, and the first is
  // leader and creator.
  std::vector<Player> members_;
  // Accounts outside the clan: the one with the large id, an ordinary one and the one without
  // battles.
  std::vector<Player> players_;
  // Guards calls_ alone; mutable so that the const Calls() can lock it.
  mutable std::mutex mutex_;
  std::map<std::string, int> calls_;
};

}  // namespace brontal::test
