/*
 * Serves a small game model over HTTP and records how it is called. A request passes from the
 * route into Answer(), which counts it, applies the call limit, takes the next scripted reply,
 * waits, checks the application id and sends the scripted body or what ModelAnswer() builds. The
 * model, scripts and counters share one mutex, which is not held during the wait, so slow calls
 * can overlap. Fill the model, call Start(), then read the counters; ResetCounts() begins a new
 * measurement.
 */
#pragma once
// A stand-in for the public game API on 127.0.0.1, for the live gateway's
// tests and benchmarks: GET /wot/<section>/<method>/ answers in the API's
// envelope ({"status": "ok", "meta", "data"} or {"status": "error", "error":
// {field, message, code, value}}) from a small model of accounts, clans and
// vehicles, honours "fields" like the API, and counts its calls. Replies can
// be scripted per method (errors, garbage, a stall) and every call delayed.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/http_test_server.h"

namespace brontal::test {

using nlohmann::json;

// A file that cannot be opened leaves the text empty, and json::parse then throws, so a wrong path
// shows up as an exception and not as an empty model.
inline json ReadJsonFixture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The API's error envelope.
inline std::string ApiError(int code, const std::string& message, const json& field = nullptr,
                            const json& value = nullptr) {
  return json{{"status", "error"},
              {"error", {{"field", field}, {"message", message}, {"code", code}, {"value", value}}}}
      .dump();
}

// mutex_ is not recursive: a method that holds it must not call another that takes it. The counter
// getters return copies, so a test can read them while handlers still run.
class FakeGameApi {
 public:
  // A default entry lets one call pass normally, so an error, a default and another error fail the
  // first and third calls. delayMs is added to the general latency. With cut set, body and
  // httpStatus are ignored.
  struct Scripted {
    std::string body;  // empty: the model's own answer
    int delayMs = 0;
    int httpStatus = 200;
    bool cut = false;  // the connection dropped before any byte of the reply
  };

  explicit FakeGameApi(std::string applicationId) : applicationId_(std::move(applicationId)) {
    // The server owns the pool it gets here. Sixteen threads cap the handlers running together,
    // and with them the highest value MostCallsAtOnce() can reach.
    server_.server().new_task_queue = [] { return new httplib::ThreadPool(16); };
    // The closing slash is required. For /wot/account/info/ the groups are "account" and "info",
    // which Answer() joins into "account/info", the key for scripts and counts.
    server_.server().Get(R"(/wot/([a-z_]+)/([a-z_]+)/)",
                         [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
  }

  // Handlers still running use the model: stop serving before it goes.
  ~FakeGameApi() { server_.Stop(); }
  FakeGameApi(const FakeGameApi&) = delete;
  FakeGameApi& operator=(const FakeGameApi&) = delete;

  // The accounts, tanks and vehicles of the fixture replies in tests/fixtures.
  void LoadFixtures(const std::string& folder) {
    const json info = ReadJsonFixture(folder + "/live_account_info.json")["data"];
    const json tanks = ReadJsonFixture(folder + "/live_account_tanks.json")["data"];
    // The info reply decides which accounts exist: an id missing from the tanks reply gets null
    // tanks, and one found only there is left out.
    for (const auto& [id, entry] : info.items()) AddAccount(std::stoll(id), entry, tanks.value(id, json(nullptr)));
    // Replaces the table without taking the lock, so load fixtures before Start().
    vehicles_ = ReadJsonFixture(folder + "/live_encyclopedia_vehicles.json")["data"];
  }

  void AddAccount(std::int64_t id, json info, json tanks) {
    std::lock_guard lock(mutex_);
    // An id already present is overwritten. Null info or tanks are answered as null, just like an
    // unknown id.
    accounts_[id] = {std::move(info), std::move(tanks)};
  }
  void AddClan(std::int64_t id, json info) {
    std::lock_guard lock(mutex_);
    clans_[id] = std::move(info);
  }
  // encyclopedia/vehicles' data: {"tank_id": {"tier": N, "tank_id": id}, ...}.
  void SetVehicles(json data) {
    std::lock_guard lock(mutex_);
    vehicles_ = std::move(data);
  }
  // A request's "limit" can go below this size but not above it. It must be greater than zero,
  // because the page count divides by it.
  void SetVehiclePageSize(size_t size) { pageSize_ = size; }
  void SetLatency(std::chrono::milliseconds latency) { latency_ = latency; }
  // The next calls of `method` ("account/info") get these replies in turn.
  void Script(const std::string& method, std::vector<Scripted> replies) {
    std::lock_guard lock(mutex_);
    // Appends, so a second call adds to what is still queued. Once the queue runs out, the method
    // answers from the model again.
    for (auto& r : replies) scripts_[method].push_back(std::move(r));
  }

  // Port 0 takes a free one. The returned base URL has no closing slash, and the server is already
  // running by then.
  std::string Start(int port = 0) { return "http://" + server_.Start(port); }
  // encyclopedia/vehicles' meta without "page_total", as some replies come.
  void OmitPageTotal() { omitPageTotal_ = true; }
  // More calls than this within one second are refused with the API's
  // REQUEST_LIMIT_EXCEEDED (0: no limit).
  void LimitCallsPerSecond(int calls) {
    std::lock_guard lock(mutex_);
    perSecond_ = calls;
  }
  int RefusedForTheLimit() const {
    std::lock_guard lock(mutex_);
    return refusedForLimit_;
  }
  // The most call arrivals within any one second.
  size_t MostCallsInASecond() const {
    std::lock_guard lock(mutex_);
    size_t most = 0;
    // Opens a one-second window at each arrival, since a busiest window can always be moved to
    // begin at one. Arrivals at 0, 0.6, 1.2 and 1.5 s give windows of 2, 3, 2 and 1, so the result
    // is 3. Ending the inner loop at the first late arrival relies on arrivals_ being in time
    // order.
    for (size_t i = 0; i < arrivals_.size(); ++i) {
      size_t n = 0;
      for (size_t j = i; j < arrivals_.size() && arrivals_[j] - arrivals_[i] < std::chrono::seconds(1); ++j) ++n;
      most = std::max(most, n);
    }
    return most;
  }
  // The tank ids asked for by id in encyclopedia/vehicles, all calls together.
  std::vector<std::string> TankIdsAsked() const {
    std::lock_guard lock(mutex_);
    return tankIdsAsked_;
  }
  void Stop() { server_.Stop(); }

  int Calls(const std::string& method) const {
    std::lock_guard lock(mutex_);
    const auto it = calls_.find(method);
    return it == calls_.end() ? 0 : it->second;
  }
  int TotalCalls() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [method, count] : calls_) n += count;
    return n;
  }
  std::map<std::string, int> CallsByMethod() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // When each call arrived, in order.
  std::vector<std::chrono::steady_clock::time_point> Arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }
  size_t MostIdsInOneCall() const {
    std::lock_guard lock(mutex_);
    return mostIds_;
  }
  int MostCallsAtOnce() const {
    std::lock_guard lock(mutex_);
    return mostAtOnce_;
  }
  int WrongApplicationIds() const {
    std::lock_guard lock(mutex_);
    return wrongIds_;
  }
  void ResetCounts() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    // This also empties the window of the call limit. atOnce_ is left alone, because calls still
    // running will each lower it as they leave; scripts and the count of wrong application ids
    // carry on too.
    arrivals_.clear();
    mostIds_ = 0;
    mostAtOnce_ = 0;
    refusedForLimit_ = 0;
    tankIdsAsked_.clear();
  }

 private:
  struct Account {
    json info;
    json tanks;
  };

  static std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    // Empty items are skipped and nothing is trimmed: "1,,2," gives "1" and "2". An absent
    // parameter reads as empty text and so gives an empty list.
    for (std::string item; std::getline(in, item, ',');)
      if (!item.empty()) out.push_back(item);
    return out;
  }

  // Keeps what "fields" names, as the API does ("statistics.all.wins" keeps
  // that one counter of its objects; a list's elements are filtered alike).
  static json Filter(const json& value, const std::vector<std::string>& fields, const std::string& prefix) {
    if (value.is_array()) {
      json out = json::array();
      for (const auto& element : value) out.push_back(Filter(element, fields, prefix));
      return out;
    }
    // Scalars and nulls come back unchanged, also when a dotted field leads into a null child.
    if (!value.is_object()) return value;
    json out = json::object();
    for (const auto& [key, child] : value.items()) {
      const std::string path = prefix + key;
      bool whole = false, part = false;
      for (const auto& f : fields) {
        whole = whole || f == path;
        // The added dot makes the match end at a whole name, so "clan_id" does not count as a part
        // of "clan". For "statistics.all.wins", the keys "statistics" and "all" are descended into
        // and "wins" is taken whole. A field that matches no key is ignored.
        part = part || f.rfind(path + ".", 0) == 0;
      }
      if (whole) {
        out[key] = child;
      } else if (part) {
        out[key] = Filter(child, fields, path + ".");
      }
    }
    return out;
  }

  static json Envelope(json meta, json data) { return json{{"status", "ok"}, {"meta", meta}, {"data", data}}; }

  static bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    // std::tolower needs a value in the range of unsigned char, and bytes of a UTF-8 name can be
    // negative as char, hence the casts.
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
        return false;
    return true;
  }

  // Holds mutex_ throughout, so Answer() must have released it before calling. Calls with a
  // scripted body do not come here and leave mostIds_ and tankIdsAsked_ unchanged.
  std::string ModelAnswer(const std::string& method, const httplib::Request& req) {
    const auto fields = Split(req.get_param_value("fields"));
    auto filtered = [&](const json& v) { return fields.empty() || v.is_null() ? v : Filter(v, fields, ""); };
    std::lock_guard lock(mutex_);
    if (method == "account/info" || method == "account/tanks" || method == "clans/info") {
      const bool clans = method == "clans/info";
      const auto ids = Split(req.get_param_value(clans ? "clan_id" : "account_id"));
      if (ids.empty())
        return ApiError(402, clans ? "CLAN_ID_NOT_SPECIFIED" : "ACCOUNT_ID_NOT_SPECIFIED",
                        clans ? "clan_id" : "account_id");
      // Exactly 100 ids still pass. The refusal comes before mostIds_ is raised, so
      // MostIdsInOneCall() never exceeds 100.
      if (ids.size() > 100)
        return ApiError(407, clans ? "CLAN_ID_LIST_LIMIT_EXCEEDED" : "ACCOUNT_ID_LIST_LIMIT_EXCEEDED",
                        clans ? "clan_id" : "account_id");
      mostIds_ = std::max(mostIds_, ids.size());
      json data = json::object();
      for (const auto& id : ids) {
        std::int64_t n = 0;
        // std::stoll throws for text that does not begin with a number and for one too large for
        // 64 bits. Either refuses the whole call and echoes the offending id.
        try {
          n = std::stoll(id);
        } catch (...) {
          return ApiError(407, clans ? "INVALID_CLAN_ID" : "INVALID_ACCOUNT_ID", clans ? "clan_id" : "account_id", id);
        }
        if (clans) {
          const auto it = clans_.find(n);
          data[id] = it == clans_.end() ? json(nullptr) : filtered(it->second);
        } else {
          const auto it = accounts_.find(n);
          data[id] = it == accounts_.end() ? json(nullptr)
                                           : filtered(method == "account/info" ? it->second.info : it->second.tanks);
        }
      }
      // The count is of ids asked, nulls and repeats included: "5,5" gives a count of 2 but one
      // entry, as data is keyed by id.
      return Envelope({{"count", ids.size()}}, data).dump();
    }
    if (method == "account/list" || method == "clans/list") {
      const std::string search = req.get_param_value("search");
      const bool clans = method == "clans/list";
      // Lengths are in bytes: "ab" is enough for clans and too short for accounts.
      if (search.size() < (clans ? 2u : 3u)) return ApiError(407, "NOT_ENOUGH_SEARCH_LENGTH", "search", search);
      json data = json::array();
      if (clans) {
        for (const auto& [id, clan] : clans_)
          if (!clan.is_null() && StartsWithNoCase(clan.value("tag", ""), search))
            data.push_back(filtered(json{{"members_count", clan.value("members_count", 0)},
                                         {"name", clan.value("name", "")},
                                         {"color", "#B6A987"},
                                         {"created_at", 1400000000},
                                         {"tag", clan.value("tag", "")},
                                         {"emblems", json::object()},
                                         {"clan_id", id}}));
      } else {
        for (const auto& [id, account] : accounts_)
          if (!account.info.is_null() && StartsWithNoCase(account.info.value("nickname", ""), search))
            data.push_back(filtered(json{{"nickname", account.info.value("nickname", "")}, {"account_id", id}}));
      }
      return Envelope({{"count", data.size()}}, data).dump();
    }
    if (method == "encyclopedia/vehicles") {
      const size_t page = req.has_param("page_no") ? std::stoul(req.get_param_value("page_no")) : 1;
      const size_t limit = std::min(pageSize_, req.has_param("limit") ? std::stoul(req.get_param_value("limit")) : 100);
      // tank_id narrows the table to those vehicles (the ones it knows).
      json table = vehicles_;
      if (req.has_param("tank_id")) {
        const auto ids = Split(req.get_param_value("tank_id"));
        if (ids.size() > 100) return ApiError(407, "TANK_ID_LIST_LIMIT_EXCEEDED", "tank_id");
        // Recorded before the lookup, so repeats and ids the table does not know are listed as
        // well.
        tankIdsAsked_.insert(tankIdsAsked_.end(), ids.begin(), ids.end());
        table = json::object();
        for (const auto& id : ids)
          if (vehicles_.contains(id)) table[id] = vehicles_[id];
      }
      const size_t total = table.size();
      // Rounds up: 250 vehicles at limit 100 give (250 + 99) / 100 = 3 pages. An empty table still
      // has one page, so page 1 returns empty data and no error.
      const size_t pages = std::max<size_t>(1, (total + limit - 1) / limit);
      if (page < 1 || page > pages) return ApiError(407, "INVALID_PAGE_NO", "page_no", page);
      json data = json::object();
      size_t index = 0;
      for (const auto& [id, vehicle] : table.items()) {
        // Slices by position: page 3 at limit 100 covers indexes 200 to 299. Keys are sorted as
        // text, so an unchanged table gives pages that neither overlap nor leave gaps.
        if (index >= (page - 1) * limit && index < page * limit) data[id] = filtered(vehicle);
        ++index;
      }
      json meta = {{"count", data.size()}, {"page_total", pages}, {"total", total}, {"limit", limit}, {"page", page}};
      if (omitPageTotal_) meta.erase("page_total");
      return Envelope(meta, data).dump();
    }
    return ApiError(404, "METHOD_NOT_FOUND", "method", method);
  }

  void Answer(const httplib::Request& req, httplib::Response& res) {
    const std::string method = std::string(req.matches[1]) + "/" + std::string(req.matches[2]);
    Scripted scripted;
    {
      std::lock_guard lock(mutex_);
      // Counted before any refusal, so Calls() includes limited, cut and wrongly identified calls.
      ++calls_[method];
      // Read under the lock, which keeps arrivals_ in time order.
      const auto now = std::chrono::steady_clock::now();
      if (perSecond_ > 0) {
        const auto recent = std::count_if(arrivals_.begin(), arrivals_.end(),
                                          [&](auto t) { return now - t < std::chrono::seconds(1); });
        // Refused calls fill the window too. With a limit of 2 and calls at 0, 0.1 and 0.2 s the
        // third is refused, and so is a fourth at 1.05 s, as those at 0.1 and 0.2 still count. A
        // refused call skips the delay and leaves the script queue untouched.
        if (recent >= perSecond_) {
          ++refusedForLimit_;
          arrivals_.push_back(now);
          res.set_content(ApiError(407, "REQUEST_LIMIT_EXCEEDED"), "application/json; charset=utf-8");
          return;
        }
      }
      arrivals_.push_back(now);
      // Paired with Leave below: a return placed between the two would keep the count too high for
      // good.
      mostAtOnce_ = std::max(mostAtOnce_, ++atOnce_);
      auto& queue = scripts_[method];
      if (!queue.empty()) {
        scripted = queue.front();
        queue.pop_front();
      }
    }
    // The destructor runs on each way out, exceptions from ModelAnswer() included. It locks
    // mutex_, so the object has to live outside the locked block above.
    struct Leave {
      FakeGameApi* api;
      ~Leave() {
        std::lock_guard lock(api->mutex_);
        --api->atOnce_;
      }
    } leave{this};
    std::this_thread::sleep_for(latency_ + std::chrono::milliseconds(scripted.delayMs));
    if (scripted.cut) {
      // A provider that gives up: the connection closes with no reply.
      res.set_content_provider(100, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    // Set before the id check, so a scripted status also goes out with INVALID_APPLICATION_ID,
    // whereas a scripted body does not.
    res.status = scripted.httpStatus;
    if (req.get_param_value("application_id") != applicationId_) {
      {
        std::lock_guard lock(mutex_);
        ++wrongIds_;
      }
      // The API echoes the value it refused.
      res.set_content(ApiError(407, "INVALID_APPLICATION_ID", "application_id", req.get_param_value("application_id")),
                      "application/json; charset=utf-8");
      return;
    }
    res.set_content(scripted.body.empty() ? ModelAnswer(method, req) : scripted.body,
                    "application/json; charset=utf-8");
  }

  std::string applicationId_;
  // Declared before the mutex and the counters, so it would be destroyed after them; the
  // destructor therefore stops it by hand.
  HttpTestServer server_;
  mutable std::mutex mutex_;
  std::map<std::int64_t, Account> accounts_;
  std::map<std::int64_t, json> clans_;
  json vehicles_ = json::object();
  size_t pageSize_ = 100;
  bool omitPageTotal_ = false;
  int perSecond_ = 0;
  int refusedForLimit_ = 0;
  std::vector<std::string> tankIdsAsked_;
  std::chrono::milliseconds latency_{0};
  std::map<std::string, std::deque<Scripted>> scripts_;
  std::map<std::string, int> calls_;
  std::vector<std::chrono::steady_clock::time_point> arrivals_;
  size_t mostIds_ = 0;
  int atOnce_ = 0;
  int mostAtOnce_ = 0;
  int wrongIds_ = 0;
};

// A clan of `size` members in clans/info's shape, whose members cycle
// through every role the API knows; each member also becomes an account
// with figures of its own (battles 100 + i, ...) and two vehicles.
inline const std::vector<std::string>& ApiRoles() {
  // The order counts: AddGeneratedClan() deals roles by index, so the first member is the
  // commander and member 11 is one again.
  static const std::vector<std::string> roles = {
      "commander",     "executive_officer",   "personnel_officer", "combat_officer", "intelligence_officer",
      "quartermaster", "recruitment_officer", "junior_officer",    "private",        "recruit",
      "reservist"};
  return roles;
}

inline json MemberInfo(std::int64_t id, const std::string& nickname, int i) {
  const int battles = 100 + i;
  // The figures follow from i, so a test can work them out. For i = 9: 109 battles, 54 + 2 = 56
  // wins and 109 - 56 - 1 = 52 losses, which leaves one draw.
  const int wins = battles / 2 + i % 7;
  return json{{"statistics",
               {{"all",
                 {{"battles", battles},
                  {"wins", wins},
                  {"losses", battles - wins - 1},
                  {"survived_battles", battles / 3},
                  {"frags", battles + i},
                  {"spotted", 2 * battles},
                  {"hits_percents", 50 + i % 40},
                  {"damage_dealt", 700 * battles + i},
                  {"capture_points", i % 50},
                  {"dropped_capture_points", (3 * i) % 70},
                  {"xp", 500 * battles + i},
                  {"battle_avg_xp", 500},
                  {"max_xp", 1500 + i}}}}},
              {"nickname", nickname},
              {"global_rating", 3000 + i},
              {"account_id", id}};
}

inline json MemberTanks(int i) {
  // The two vehicles add up to the battles of MemberInfo(): i = 9 gives 69 + 40 = 109.
  const int battles = 100 + i;
  return json::array({json{{"statistics", {{"wins", 10}, {"battles", battles - 40}}}, {"tank_id", 1}},
                      json{{"statistics", {{"wins", 20}, {"battles", 40}}}, {"tank_id", 4097}}});
}

// Account ids run on from firstAccountId, so a range overlapping another clan's overwrites its
// accounts. The returned object equals the stored one and can be compared with replies. Vehicles
// are not added to the encyclopedia here.
inline json AddGeneratedClan(FakeGameApi& api, std::int64_t clanId, const std::string& tag, int size,
                             std::int64_t firstAccountId) {
  json members = json::array();
  for (int i = 0; i < size; ++i) {
    const std::int64_t id = firstAccountId + i;
    // Holds 31 characters: "_Member_" and three digits take 11, so a tag of up to 20 fits, and
    // snprintf cuts anything longer.
    char name[32];
    std::snprintf(name, sizeof(name), "%s_Member_%03d", tag.c_str(), i);
    members.push_back(json{{"role", ApiRoles()[static_cast<size_t>(i) % ApiRoles().size()]},
                           {"role_i18n", "Role"},
                           {"joined_at", 1500000000 + i},
                           {"account_id", id},
                           {"account_name", name}});
    api.AddAccount(id, MemberInfo(id, name, i), MemberTanks(i));
  }
  json clan{{"members_count", size}, {"name", tag + " clan"}, {"creator_name", "Founder"}, {"tag", tag},
            {"clan_id", clanId},     {"members", members}};
  api.AddClan(clanId, clan);
  return clan;
}

}  // namespace brontal::test
