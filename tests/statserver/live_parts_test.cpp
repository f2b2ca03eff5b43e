// The gateway's pure parts: the token bucket's arithmetic (with the clock
// passed in, so no test waits), the win percentage, the role keys and the
// renderers' refusal of shapes that are not the API's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "statserver/live_limiter.h"
#include "statserver/live_render.h"

namespace brontal::statserver {
namespace {

using std::chrono::milliseconds;

// Signed seconds as a double: negative when t lies before origin, so a start that came too early
// would show up in the comparison and not wrap round.
double SecondsAfter(SteadyClock::time_point t, SteadyClock::time_point origin) {
  return std::chrono::duration<double>(t - origin).count();
}

// How many of `starts` fall in the busiest half-open window of `width`.
size_t MostInAWindow(const std::vector<SteadyClock::time_point>& starts, SteadyClock::duration width) {
  // Needs `starts` in ascending order, since the inner loop stops at the first start outside the
  // window. Only windows that open on a start are tried: a busiest window can be slid forward to
  // its first start without losing one. The end is exclusive, so a start exactly `width` later
  // belongs to the next window.
  size_t most = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    size_t n = 0;
    for (size_t j = i; j < starts.size() && starts[j] < starts[i] + width; ++j) ++n;
    most = std::max(most, n);
  }
  return most;
}

TEST(StartWindowTest, NoSecondEverHoldsMoreThanRateStarts) {
  // A made-up time point, so the results depend on the arithmetic alone and not on when the test
  // runs.
  const auto t0 = SteadyClock::time_point{} + std::chrono::hours(1);
  struct Case {
    double rate;
    size_t perWindow;      // starts let through at once
    double windowSeconds;  // before the margin
  };
  // A fractional rate is cut down to whole starts: 2.5 a second lets 2 through each second. Below
  // one a second the window grows instead, so 0.5 becomes one start every 2 s.
  for (const Case& c : std::vector<Case>{{3.0, 3, 1.0}, {10.0, 10, 1.0}, {2.5, 2, 1.0}, {0.5, 1, 2.0}, {1.0, 1, 1.0}}) {
    SCOPED_TRACE(c.rate);
    StartWindow window(c.rate, milliseconds(50));
    EXPECT_EQ(window.perWindow(), c.perWindow);
    // Forty calls asked for at once, then ten more asked for later, one by one.
    std::vector<SteadyClock::time_point> starts;
    // The time passed in stays at t0, so each reservation has to queue behind those already handed
    // out. Without a latest time Reserve must give a start, hence the plain dereference.
    for (int i = 0; i < 40; ++i) starts.push_back(*window.Reserve(t0));
    for (size_t i = 0; i < c.perWindow; ++i) EXPECT_EQ(starts[i], t0) << i;
    // Three seconds is more than the longest window here, 2 s plus the 50 ms margin, so the burst
    // no longer holds back the first late call. The calls then come 37 ms apart, which tests
    // reservations made with a moving clock.
    auto now = starts.back() + std::chrono::seconds(3);
    for (int i = 0; i < 10; ++i) {
      starts.push_back(*window.Reserve(now));
      now += milliseconds(37);
    }
    // Starts must be handed out in the order asked for, and the window count below relies on that
    // order too.
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
    // The promise, with the margin to spare, and not much slower than it.
    EXPECT_LE(MostInAWindow(starts, std::chrono::seconds(1) + milliseconds(40)), std::max<size_t>(1, c.perWindow));
    const double span = SecondsAfter(starts[39], t0);
    const size_t wholeWindows = 39 / c.perWindow;  // the 40th start opens the last window
    // At rate 3 the index 39 is 13 full windows of 3, so the last start lies 13 x 1.05 = 13.65 s
    // after t0. At rate 10, 39 / 10 gives 3 windows and 3.15 s, as starts 30 to 39 share the
    // fourth window. A larger span would mean wasted capacity.
    EXPECT_NEAR(span, static_cast<double>(wholeWindows) * (c.windowSeconds + 0.05), 1e-6);
  }
}

TEST(StartWindowTest, AStartPastTheLatestIsRefusedAndNotKept) {
  const auto t0 = SteadyClock::time_point{} + std::chrono::hours(1);
  // Rate 2 without a margin makes the times exact: two starts at t0 fill the first second, and the
  // next place is at t0 + 1 s.
  StartWindow window(2.0, milliseconds(0));
  EXPECT_EQ(window.Reserve(t0), t0);
  EXPECT_EQ(window.Reserve(t0), t0);
  // The third would start a second later: past a latest of half a second.
  EXPECT_EQ(window.Reserve(t0 + milliseconds(100), t0 + milliseconds(500)), std::nullopt);
  // Refused starts take no place: the next caller still starts at t0 + 1 s.
  EXPECT_EQ(window.Reserve(t0 + milliseconds(100)), t0 + std::chrono::seconds(1));
}

TEST(LiveRenderTest, WinPercentRoundsHalvesUp) {
  struct Case {
    std::int64_t wins, battles, percent;
  };
  // No battles gives 0 whatever the wins, so nothing is divided by zero. Exact halves go up (1/8
  // is 12.5, so 13), but 52.45 must stay 52: rounding it first to 52.5 would give 53. In the last
  // case wins times 100 no longer fits 32 bits.
  for (const Case& c : std::vector<Case>{{0, 0, 0},
                                         {5, 0, 0},
                                         {1, 3, 33},
                                         {2, 3, 67},
                                         {1, 8, 13},
                                         {525, 1000, 53},
                                         {5245, 10000, 52},
                                         {7, 7, 100},
                                         {1000000000, 2000000000, 50}}) {
    EXPECT_EQ(WinPercent(c.wins, c.battles), c.percent) << c.wins << "/" << c.battles;
  }
}

TEST(LiveRenderTest, RoleKeysForTheProgramsRoleTable) {
  // The names overlap: the API's "combat_officer" becomes "commander", while its own "commander"
  // becomes "leader". The table must therefore be applied once; a second pass would turn a combat
  // officer into the leader. Names without an entry come back unchanged, and the match is
  // case-sensitive, as "Commander" shows.
  const std::vector<std::pair<std::string, std::string>> roles = {{"commander", "leader"},
                                                                  {"executive_officer", "vice_leader"},
                                                                  {"combat_officer", "commander"},
                                                                  {"recruitment_officer", "recruiter"},
                                                                  {"quartermaster", "treasurer"},
                                                                  {"private", "private"},
                                                                  {"recruit", "recruit"},
                                                                  {"personnel_officer", "personnel_officer"},
                                                                  {"intelligence_officer", "intelligence_officer"},
                                                                  {"junior_officer", "junior_officer"},
                                                                  {"reservist", "reservist"},
                                                                  {"Commander", "Commander"}};
  for (const auto& [api, key] : roles) EXPECT_EQ(RoleKey(api), key) << api;
}

nlohmann::json GoodAll() {
  // The figures sit on the edge of what is plausible: 5 wins and 5 losses make up all 10 battles,
  // so one more of either is refused. Tests that change a single key depend on the rest staying
  // consistent.
  return {{"battles", 10},
          {"wins", 5},
          {"losses", 5},
          {"survived_battles", 1},
          {"frags", 1},
          {"spotted", 1},
          {"hits_percents", 50},
          {"damage_dealt", 1},
          {"capture_points", 0},
          {"dropped_capture_points", 0},
          {"xp", 1},
          {"battle_avg_xp", 1},
          {"max_xp", 1}};
}
// The object of one account as ReadAccountInfo takes it, without the reply's envelope around it.
nlohmann::json GoodInfo() { return {{"statistics", {{"all", GoodAll()}}}, {"global_rating", 1}, {"nickname", "A"}}; }

// The error a render or read throws, as "status code cause".
template <typename F>
std::string Thrown(F f) {
  // Only LiveError is turned into text; another kind of exception escapes and fails the test.
  try {
    f();
  } catch (const LiveError& e) {
    return std::to_string(e.status()) + " " + e.code() + " " + e.what();
  }
  // Matches none of the expected error texts, so a missing refusal fails the comparison.
  return "nothing thrown";
}

TEST(LiveRenderTest, ShapesThatAreNotTheApisAndImplausibleFiguresAreRefused) {
  const std::vector<OwnedTank> tanks = {{1, 10}};
  const TierTable tiers = {{1, 3}};
  // The unchanged figures must pass first; otherwise the refusals below could come from something
  // other than the one key each case alters. The single tank's 10 battles match the account's 10.
  EXPECT_NO_THROW(RenderAccountDocument(1, ReadAccountInfo(GoodInfo()), tanks, tiers));

  // Both helpers start from a new GoodInfo, so each case differs from the accepted figures in one
  // key only.
  auto without = [&](const char* key) {
    nlohmann::json bad = GoodInfo();
    bad["statistics"]["all"].erase(key);
    return bad;
  };
  auto with = [&](const char* key, nlohmann::json value) {
    nlohmann::json bad = GoodInfo();
    bad["statistics"]["all"][key] = std::move(value);
    return bad;
  };
  nlohmann::json noRating = GoodInfo();
  noRating.erase("global_rating");
  struct Case {
    const char* what;
    nlohmann::json info;
    const char* error;  // the start of what is thrown
  };
  // A missing key or a wrong type is MALFORMED, a number that cannot be true is IMPLAUSIBLE. The
  // large values cover three ways to overflow: an integer too big to be believed, an unsigned one
  // beyond the signed 64-bit range, and a float no integer can hold. With 5 wins, 6 losses make 11
  // of 10 battles, and the error names the wins.
  const std::vector<Case> badInfo = {
      {"no battles", without("battles"), "502 UPSTREAM_MALFORMED the API's reply lacks statistics.all.battles"},
      {"no max_xp", without("max_xp"), "502 UPSTREAM_MALFORMED the API's reply lacks statistics.all.max_xp"},
      {"a negative count", with("frags", -1),
       "502 UPSTREAM_IMPLAUSIBLE the API's reply has an implausible statistics.all.frags"},
      {"a text for a count", with("frags", "12"),
       "502 UPSTREAM_MALFORMED the API's reply has no number in statistics.all.frags"},
      {"no global_rating", noRating, "502 UPSTREAM_MALFORMED the API's reply lacks global_rating"},
      {"no statistics", nlohmann::json{{"nickname", "A"}, {"global_rating", 1}}, "502 UPSTREAM_MALFORMED"},
      {"a list for the account", nlohmann::json::array(), "502 UPSTREAM_MALFORMED"},
      {"1e17 wins", with("wins", 100000000000000000LL),
       "502 UPSTREAM_IMPLAUSIBLE the API's reply has an implausible statistics.all.wins (too large)"},
      {"2^63 - 1 damage", with("damage_dealt", INT64_MAX),
       "502 UPSTREAM_IMPLAUSIBLE the API's reply has an implausible statistics.all.damage_dealt"},
      {"2^64 - 1 xp", with("xp", UINT64_MAX),
       "502 UPSTREAM_IMPLAUSIBLE the API's reply has an implausible statistics.all.xp"},
      {"1e300 as a float", with("spotted", 1e300),
       "502 UPSTREAM_IMPLAUSIBLE the API's reply has an implausible statistics.all.spotted"},
      {"wins over battles", with("wins", 11),
       "502 UPSTREAM_IMPLAUSIBLE the API's reply has an implausible statistics.all.wins"},
      {"wins and losses over battles", with("losses", 6),
       "502 UPSTREAM_IMPLAUSIBLE the API's reply has an implausible statistics.all.wins"},
      {"survived over battles", with("survived_battles", 11),
       "502 UPSTREAM_IMPLAUSIBLE the API's reply has an implausible statistics.all.survived_battles"},
      {"hits over 100 %", with("hits_percents", 101),
       "502 UPSTREAM_IMPLAUSIBLE the API's reply has an implausible statistics.all.hits_percents"},
  };
  for (const Case& c : badInfo) {
    // rfind from position 0 finds the text only at the very start, so this checks a prefix and
    // lets the cases leave out the end of a message.
    EXPECT_EQ(Thrown([&] { ReadAccountInfo(c.info); }).rfind(c.error, 0), 0u)
        << c.what << ": " << Thrown([&] { ReadAccountInfo(c.info); });
  }
  // Battles but no vehicle list: no average tier to be had.
  EXPECT_THROW(RenderAccountDocument(1, ReadAccountInfo(GoodInfo()), std::nullopt, tiers), LiveError);
  // An empty object is an error, not an account without vehicles.
  EXPECT_THROW(ReadAccountTanks(nlohmann::json::object()), LiveError);
  EXPECT_THROW(ReadClanInfo(nlohmann::json{{"members_count", 1}}), LiveError);
  // The member has an id and a role but no account_name.
  EXPECT_THROW(
      ReadClanInfo(nlohmann::json{{"members_count", 1}, {"members", {{{"account_id", 1}, {"role", "private"}}}}}),
      LiveError);
  TierTable table;
  // Tier 0 is refused even though the entry is otherwise complete.
  EXPECT_THROW(AddTiers(nlohmann::json{{"1", {{"tank_id", 1}, {"tier", 0}}}}, table), LiveError);
  EXPECT_THROW(AddTiers(nlohmann::json::array(), table), LiveError);
}

TEST(LiveRenderTest, NullsHiddenStatisticsAndDisbandedClans) {
  // A null counter is the API's "no data": 0, and named for the log.
  nlohmann::json info = GoodInfo();
  // Null differs from absent: erasing a counter makes the whole reply malformed, while a null one
  // is read as 0 and leaves the other counters usable.
  info["statistics"]["all"]["hits_percents"] = nullptr;
  const AccountFigures f = ReadAccountInfo(info);
  EXPECT_EQ(f.values.hitPercent, 0);
  EXPECT_EQ(f.values.battles, 10);
  EXPECT_EQ(f.nullCounters, std::vector<std::string>{"statistics.all.hits_percents"});
  EXPECT_TRUE(ReadAccountInfo(GoodInfo()).nullCounters.empty());

  nlohmann::json hidden = GoodInfo();
  hidden["statistics"] = nullptr;
  // Reading hidden statistics succeeds and only sets the flag; the 404 comes from the renderer. It
  // must look at the flag before the vehicle list, because a missing list is an error of its own
  // for an account with battles.
  EXPECT_TRUE(ReadAccountInfo(hidden).hidden);
  EXPECT_EQ(Thrown([&] { RenderAccountDocument(1, ReadAccountInfo(hidden), std::nullopt, {}); }),
            "404 STATISTICS_HIDDEN statistics hidden");

  // Of a disbanded clan nothing but the flag is valid: no members needed.
  const ClanFacts gone =
      ReadClanInfo(nlohmann::json{{"clan_id", 5}, {"is_clan_disbanded", true}, {"members", nullptr}});
  EXPECT_TRUE(gone.disbanded);
  // As with hidden statistics, the reader accepts the reply and the renderer answers 404.
  EXPECT_EQ(Thrown([&] { RenderClanDocument(5, gone); }), "404 CLAN_DISBANDED clan disbanded");
  const ClanFacts alive = ReadClanInfo(
      nlohmann::json{{"is_clan_disbanded", false},
                     {"members_count", 1},
                     {"members", {{{"account_id", 3000000001LL}, {"account_name", "Big"}, {"role", "commander"}}}}});
  EXPECT_FALSE(alive.disbanded);
  ASSERT_EQ(alive.members.size(), 1u);
  // The id is above 2147483647, so it would not survive a signed 32-bit integer.
  EXPECT_EQ(alive.members[0].accountId, 3000000001LL);
}

// The average tier the program computes from the document's vehicle lines:
// sum of level x battle_count over the account's battles.
double ProgramsAverageTier(const std::string& document, std::int64_t battles) {
  const auto doc = nlohmann::json::parse(document);
  double sum = 0;
  for (const auto& v : doc["data"]["vehicles"]) sum += v["level"].get<double>() * v["battle_count"].get<double>();
  // Divides by the account's battles, not by the sum of the lines, so battles left out of the
  // document pull the average down. `battles` must not be 0.
  return sum / static_cast<double>(battles);
}

TEST(LiveRenderTest, VehiclesOfNoKnownTierCountAtTheKnownAverageUpToATenth) {
  nlohmann::json info = GoodInfo();
  // Each tank list below adds up to these 1000 battles, so a tenth is exactly 100.
  info["statistics"]["all"]["battles"] = 1000;
  const AccountFigures f = ReadAccountInfo(info);
  const TierTable tiers = {{1, 5}, {2, 8}};  // 63505 is not in the encyclopedia
  struct Case {
    const char* what;
    std::vector<OwnedTank> tanks;
    double average;  // nan: refused
  };
  const double refused = std::nan("");
  // Leaving out the 100 unknown battles would give 5400 / 1000 = 5.4. Counting them at the known
  // average keeps it at 6.0.
  const double known = (5.0 * 600 + 8.0 * 300) / 900;  // 6.0
  // 100 unknown battles pass and 101 do not; a vehicle without battles has no weight. In the
  // fractional case the known average is 5100 / 900, about 5.667, which no single whole tier
  // gives: 33 battles at tier 5 and 67 at tier 6 add 567, for 5.667 over all 1000.
  const std::vector<Case> cases = {
      {"all known", {{1, 600}, {2, 400}}, (5.0 * 600 + 8.0 * 400) / 1000},
      {"a tenth unknown", {{1, 600}, {2, 300}, {63505, 100}}, known},
      {"just over a tenth", {{1, 600}, {2, 299}, {63505, 101}}, refused},
      {"unknown without battles", {{1, 600}, {2, 400}, {63505, 0}}, (5.0 * 600 + 8.0 * 400) / 1000},
      {"a tenth unknown at a fractional average",
       {{1, 700}, {2, 200}, {63505, 60}, {70001, 40}},
       (5.0 * 700 + 8.0 * 200) / 900},
      {"nothing known", {{63505, 1000}}, refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int64_t> unknown;
    // NaN never equals itself, so the marker has to be tested with isnan.
    if (std::isnan(c.average)) {
      EXPECT_EQ(Thrown([&] { RenderAccountDocument(1, f, c.tanks, tiers, &unknown); }),
                "502 UPSTREAM_MALFORMED unknown vehicle tier");
      // The unknown ids are handed back even when the render throws.
      EXPECT_FALSE(unknown.empty());
      continue;
    }
    const std::string doc = RenderAccountDocument(1, f, c.tanks, tiers, &unknown);
    // Within the rounding of one battle spread over two lines.
    EXPECT_NEAR(ProgramsAverageTier(doc, 1000), c.average, 0.5 / 1000 + 1e-12);
    size_t battlesListed = 0;
    const auto parsed = nlohmann::json::parse(doc);
    for (const auto& v : parsed["data"]["vehicles"]) battlesListed += v["battle_count"].get<size_t>();
    size_t battlesOwned = 0;
    for (const auto& t : c.tanks) battlesOwned += static_cast<size_t>(t.battles);
    // Spreading the unknown battles over other tiers must neither lose nor double any.
    EXPECT_EQ(battlesListed, battlesOwned);
  }
  std::vector<std::int64_t> unknown;
  // 60 of 1000 battles are unknown, so the document is accepted, and the ids are still reported,
  // in the order of the tank list.
  RenderAccountDocument(1, f, std::vector<OwnedTank>{{1, 600}, {2, 340}, {63505, 30}, {70001, 30}}, tiers, &unknown);
  EXPECT_EQ(unknown, (std::vector<std::int64_t>{63505, 70001}));
}

TEST(LiveUpstreamTest, NestingIsMeasuredWithoutParsingAndStringsDoNotCount) {
  // The brackets open four levels: object, list, object, list. The limit itself is allowed, so 4
  // passes and 3 does not.
  EXPECT_FALSE(NestsDeeperThan(R"({"a": [1, {"b": []}]})", 4));
  EXPECT_TRUE(NestsDeeperThan(R"({"a": [1, {"b": []}]})", 3));
  // The escaped quote must not end the string; if it did, the four brackets after it would count
  // as nesting.
  EXPECT_FALSE(NestsDeeperThan(R"({"a": "[[[[[[[[\"[[[["})", 1));
  EXPECT_TRUE(NestsDeeperThan(std::string(200000, '[') + std::string(200000, ']'), kMaxReplyDepth));
  // Together with the line above this places kMaxReplyDepth at 64 or more and below 200000.
  EXPECT_FALSE(NestsDeeperThan(std::string(64, '[') + std::string(64, ']'), kMaxReplyDepth));
}

TEST(LiveUpstreamTest, TheApplicationIdIsScrubbedInAnyLetterCase) {
  LiveOptions o;
  o.realm = "eu";
  o.applicationId = "d7f1c0a9b2e34f5687a9bc0de1f23456";
  const ApiClient api(o);
  // The id is replaced even with letters directly around it, so no word boundary is needed.
  EXPECT_EQ(api.Scrub("x" + o.applicationId + "y"), "x***y");
  // Each occurrence goes, in upper or mixed case, and the text around it stays as it was.
  EXPECT_EQ(api.Scrub("value D7F1C0A9B2E34F5687A9BC0DE1F23456, again d7f1c0a9B2E34F5687a9bc0de1f23456."),
            "value ***, again ***.");
  EXPECT_EQ(api.Scrub("d7f1c0a9b2e3"), "d7f1c0a9b2e3");  // too short to be the id
}

}  // namespace
}  // namespace brontal::statserver
