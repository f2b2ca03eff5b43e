// The gateway's pure parts: the token bucket's arithmetic (with the clock
// passed in, so no test waits), the win percentage, the role keys and the
// renderers' refusal of shapes that are not the API's.
#include <gtest/gtest.h>

#include "statserver/live_limiter.h"
#include "statserver/live_render.h"

namespace brontal::statserver {
namespace {

using std::chrono::milliseconds;

double SecondsAfter(SteadyClock::time_point t, SteadyClock::time_point origin) {
  return std::chrono::duration<double>(t - origin).count();
}

TEST(TokenBucketTest, ABurstOfRateThenRateCallsASecond) {
  const auto t0 = SteadyClock::time_point{} + std::chrono::hours(1);
  TokenBucket bucket(3.0, t0);
  EXPECT_EQ(bucket.burst(), 3.0);
  // Fifteen calls asked for at once: three now, then one every third of a
  // second, so the fifteenth starts (15 - 3) / 3 = 4 s later.
  std::vector<double> starts;
  for (int i = 0; i < 15; ++i) starts.push_back(SecondsAfter(bucket.Reserve(t0), t0));
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(starts[static_cast<size_t>(i)], 0.0) << i;
  for (int i = 3; i < 15; ++i) EXPECT_NEAR(starts[static_cast<size_t>(i)], (i - 2) / 3.0, 1e-6) << i;

  // Idle long enough, the bucket is full again, but never fuller than 3.
  const auto later = t0 + std::chrono::seconds(60);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bucket.Reserve(later), later) << i;
  EXPECT_NEAR(SecondsAfter(bucket.Reserve(later), later), 1 / 3.0, 1e-6);
}

TEST(TokenBucketTest, CallsSpreadOutInTimeWaitOnlyForTheirShare) {
  const auto t0 = SteadyClock::time_point{} + std::chrono::hours(1);
  TokenBucket bucket(2.0, t0);  // burst 2
  EXPECT_EQ(bucket.Reserve(t0), t0);
  EXPECT_EQ(bucket.Reserve(t0), t0);
  // Half a second later one token has come back.
  EXPECT_EQ(bucket.Reserve(t0 + milliseconds(500)), t0 + milliseconds(500));
  // The next one waits for the token after it.
  EXPECT_NEAR(SecondsAfter(bucket.Reserve(t0 + milliseconds(500)), t0), 1.0, 1e-6);
  // A slow rate still lets one call through at once.
  TokenBucket slow(0.5, t0);
  EXPECT_EQ(slow.burst(), 1.0);
  EXPECT_EQ(slow.Reserve(t0), t0);
  EXPECT_NEAR(SecondsAfter(slow.Reserve(t0), t0), 2.0, 1e-6);
}

TEST(LiveRenderTest, WinPercentRoundsHalvesUp) {
  struct Case {
    std::int64_t wins, battles, percent;
  };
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

TEST(LiveRenderTest, ShapesThatAreNotTheApisAreRefused) {
  const nlohmann::json all = {{"battles", 10},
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
  const nlohmann::json good = {{"statistics", {{"all", all}}}, {"global_rating", 1}, {"nickname", "A"}};
  const nlohmann::json tanks = nlohmann::json::array({{{"tank_id", 1}, {"statistics", {{"battles", 10}}}}});
  const TierTable tiers = {{1, 3}};
  EXPECT_NO_THROW(RenderAccountDocument(1, good, tanks, tiers));

  auto without = [&](const char* key) {
    nlohmann::json bad = good;
    bad["statistics"]["all"].erase(key);
    return bad;
  };
  auto with = [&](const char* key, nlohmann::json value) {
    nlohmann::json bad = good;
    bad["statistics"]["all"][key] = std::move(value);
    return bad;
  };
  nlohmann::json noRating = good;
  noRating.erase("global_rating");
  const std::vector<std::pair<const char*, nlohmann::json>> badInfo = {
      {"no battles", without("battles")},
      {"no max_xp", without("max_xp")},
      {"a negative count", with("wins", -1)},
      {"a text for a count", with("frags", "12")},
      {"null for a count", with("xp", nullptr)},
      {"no global_rating", noRating},
      {"no statistics", nlohmann::json{{"nickname", "A"}, {"global_rating", 1}}},
      {"a list for the account", nlohmann::json::array()},
  };
  for (const auto& [what, info] : badInfo) {
    EXPECT_THROW(RenderAccountDocument(1, info, tanks, tiers), LiveError) << what;
  }
  // Battles but no vehicle list: no average tier to be had.
  EXPECT_THROW(RenderAccountDocument(1, good, nullptr, tiers), LiveError);
  EXPECT_THROW(RenderAccountDocument(1, good, nlohmann::json::object(), tiers), LiveError);
  EXPECT_THROW(RenderClanDocument(1, nlohmann::json{{"members_count", 1}}), LiveError);
  EXPECT_THROW(RenderClanDocument(
                   1, nlohmann::json{{"members_count", 1}, {"members", {{{"account_id", 1}, {"role", "private"}}}}}),
               LiveError);
  TierTable table;
  EXPECT_THROW(AddTiers(nlohmann::json{{"1", {{"tank_id", 1}, {"tier", 0}}}}, table), LiveError);
  EXPECT_THROW(AddTiers(nlohmann::json::array(), table), LiveError);
  try {
    RenderAccountDocument(1, without("battles"), tanks, tiers);
  } catch (const LiveError& e) {
    EXPECT_EQ(e.status(), 502);
    EXPECT_EQ(e.code(), "UPSTREAM_MALFORMED");
    EXPECT_NE(std::string(e.what()).find("statistics.all.battles"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace brontal::statserver
