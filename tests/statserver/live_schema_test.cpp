// The live gateway against a second fake upstream, written from the API's
// published method schema (support/schema_game_api.h): full documented
// replies, not the few fields the gateway asks for. The documents it renders
// are read by the program's own readers into the model's figures; --check
// reports every method.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/locale_text.h"
#include "service/clan.h"
#include "service/extract.h"
#include "service/refresh.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/stat_record.h"
#include "store/text_lines.h"
#include "support/schema_game_api.h"
#include "tests/statserver/layout_check.h"
#include "tests/statserver/server_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_work_dir.h"

namespace brontal::test {
namespace {

namespace fs = std::filesystem;
// The fake upstream is built with this id and the gateway is started with it. The self-check test
// also searches the program's output for it, so it has to be a string that would not turn up there
// by chance.
constexpr const char* kAppId = "5a5a5a5a0b0b0b0b1c1c1c1c2d2d2d2d";

// The record the program must store for a player of the model.
TStatRecord Expected(const SchemaGameApi::Player& p) {
  TStatRecord r;
  // The model counts in 64 bits and the record in 32. The cast does not check the range, so a
  // model figure has to fit in an int32 for the comparison to mean anything.
  const auto n = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
  r.battles = n(p.battles), r.wins = n(p.wins), r.losses = n(p.losses), r.survived = n(p.survived);
  r.destroyed = n(p.frags), r.detected = n(p.spotted), r.hit_percent = static_cast<std::uint8_t>(p.hitsPercents);
  r.damage = n(p.damage), r.capture_points = n(p.capture), r.defense_points = n(p.defense);
  r.total_xp = n(p.xp), r.avg_xp = n(p.avgXp), r.max_xp = n(p.maxXp);
  r.rating_integrated = n(p.globalRating);
  // The win percentage, rounded half up: 2 wins in 3 battles give floor(66.67 + 0.5) = 67, and 1
  // in 8 gives floor(12.5 + 0.5) = 13. Without the test for zero battles, 0.0 / 0 would be NaN,
  // which has no defined conversion to an integer.
  r.rating_battle_avg_performance =
      p.battles == 0 ? 0 : n(static_cast<std::int64_t>(std::floor(100.0 * p.wins / p.battles + 0.5)));
  // The rating fields are expected to repeat the plain counters, so one model figure often fills
  // two fields of the record.
  r.rating_battle_avg_xp = n(p.avgXp), r.rating_battle_wins = n(p.wins), r.rating_battles = n(p.battles);
  r.rating_ctf_points = n(p.capture), r.rating_damage_dealt = n(p.damage), r.rating_dropped_ctf_points = n(p.defense);
  r.rating_frags = n(p.frags), r.rating_spotted = n(p.spotted), r.rating_xp = n(p.xp);
  return r;
}

// Clears the two fields that Expected() leaves unset. The record is taken by value, so the
// caller's copy keeps its stamp and rating.
TStatRecord WithoutStamp(TStatRecord r) {
  r.stamp.clear();
  r.er = 0;
  return r;
}

// Each test has an upstream of its own, so call counts start afresh. The gateway is started only
// by the tests that need it; Check() runs a separate process against the same upstream.
class LiveSchemaTest : public WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    api = std::make_unique<SchemaGameApi>(kAppId);
    // StartGateway() and Check() both pass this address on a command line, so the upstream has to
    // be running before either is called.
    upstream = api->Start();
    SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
    EnsureFolder(kPlayersFolder);
  }
  void TearDown() override {
    // The gateway goes first, while the upstream it calls still exists. Resetting an empty pointer
    // does nothing, which covers the test that starts no gateway.
    gateway.reset();
    api.reset();
    WorkDirTest::TearDown();
  }
  void StartGateway() {
    gateway = std::make_unique<StatServerProcess>(
        std::vector<std::string>{"--live", "asia", "--upstream", upstream, "--application-id", kAppId, "--rate", "100"},
        (fs::current_path() / "gateway.err").string());
    // The client finds its hosts through these variables. They can be set only now, because the
    // port is known once the gateway has been started.
    env.Set("BRONTAL_API_HOST", gateway->hostPort());
    env.Set("BRONTAL_SITE_HOST", gateway->hostPort());
  }
  // brontal-statserver --check with this id: its status and its output.
  std::pair<int, std::string> Check(const std::string& id) {
    const fs::path out = fs::current_path() / "check.out";
    // Both output streams go to the file, so a search for the id covers error messages as well.
    const std::string command = StatServerPath() + " --live eu --check --upstream " + upstream + " --application-id " +
                                id + " --backoff-ms 10 >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    // std::system returns a wait status, not the exit code: on Linux an exit code of 1 arrives as
    // 256. A process ended by a signal becomes -1, which matches neither result the test expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
  }

  std::unique_ptr<SchemaGameApi> api;
  std::unique_ptr<StatServerProcess> gateway;
  std::string upstream;
  ScopedEnv env;
};

TEST_F(LiveSchemaTest, FullRepliesBecomeTheModelsFiguresInTheProgram) {
  StartGateway();
  const std::vector<std::int64_t> ids = {api->Members()[0].id, api->Members()[57].id, SchemaGameApi::kBigAccountId,
                                         SchemaGameApi::kNoBattlesId};
  for (const auto id : ids) {
    SCOPED_TRACE(id);
    const auto& player = api->Find(id);
    const Reply r = HttpGet(gateway->port(), AccountPath(id));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(LayoutProblem(r.body), "");
    const TextLines doc(r.body);
    EXPECT_EQ(WithoutStamp(ExtractCounters(doc)), Expected(player));
    // The mean tier weighted by battles: 30 battles at tier 5 and 10 at tier 8 give (150 + 80) /
    // 40 = 5.75. The divisor is the account's own battle count, and an account without battles is
    // expected to give 0.
    double tierSum = 0;
    for (const auto& t : player.tanks) tierSum += api->TierOfTank(t.tankId) * static_cast<double>(t.battles);
    const double expected = player.battles == 0 ? 0.0 : tierSum / static_cast<double>(player.battles);
    EXPECT_NEAR(AverageTier(doc, static_cast<std::int32_t>(player.battles)), expected, 1e-9);
    // Through the program's own refresh: stored as read.
    ASSERT_TRUE(RefreshPlayerStats(AccountId::Require(std::to_string(id)), 1));
    const auto stored = ReadSnapshots(AccountId::Require(std::to_string(id)));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(WithoutStamp(stored[0]), Expected(player));
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(LiveSchemaTest, AClanWithEveryRoleOpensInOneCallOfEachKindAndADisbandedOneIsNotFound) {
  StartGateway();
  const ClanId clanId = ClanId::Require(std::to_string(SchemaGameApi::kClanId));
  // WriteClanRoster() is given only the clan id, so the document has to be fetched before it.
  ASSERT_TRUE(FetchClanDocument(clanId));
  WriteClanRoster(clanId);
  const auto roster = ReadRoster(clanId);
  ASSERT_EQ(roster.size(), 100u);
  std::set<std::string> titles;
  // Compared index by index: the roster has to keep the order of the model's members, not just
  // hold the same people.
  for (size_t i = 0; i < roster.size(); ++i) {
    EXPECT_EQ(roster[i].name, api->Members()[i].nickname);
    EXPECT_EQ(roster[i].accountId, std::to_string(api->Members()[i].id));
    titles.insert(roster[i].role);
  }
  // Two roles sharing a title would make this set smaller than the list of roles.
  EXPECT_EQ(titles.size(), SchemaGameApi::Roles().size());
  for (const auto& m : api->Members()) ASSERT_TRUE(FetchAccountDocument(AccountId::Require(std::to_string(m.id))));
  // The tiers of the vehicles driven, 100 ids a call.
  std::set<std::int64_t> driven;
  for (const auto& m : api->Members())
    for (const auto& t : m.tanks)
      if (t.battles > 0) driven.insert(t.tankId);
  EXPECT_EQ(api->Calls("clans/info"), 1);
  // The loop above asked for each member separately, yet the upstream may see only one call: the
  // gateway has to answer the members from one batch.
  EXPECT_EQ(api->Calls("account/info"), 1);
  EXPECT_EQ(api->Calls("account/tanks"), 1);
  // Rounded up to whole calls: 100 vehicles need 199 / 100 = 1 call, 101 need 200 / 100 = 2.
  EXPECT_EQ(api->Calls("encyclopedia/vehicles"), static_cast<int>((driven.size() + 99) / 100));

  // Asked after the counts are checked, so this request cannot add to them.
  const Reply gone = HttpGet(gateway->port(), ClanPath(SchemaGameApi::kDisbandedClanId));
  EXPECT_EQ(gone.status, 404) << gone.body;
  EXPECT_NE(gone.body.find("clan disbanded"), std::string::npos) << gone.body;
}

TEST_F(LiveSchemaTest, TheSelfCheckReportsEveryMethodAndNeverTheId) {
  const auto [good, goodOutput] = Check(kAppId);
  EXPECT_EQ(good, 0) << goodOutput;
  for (const char* method :
       {"account/list", "account/info", "account/tanks", "encyclopedia/vehicles", "clans/list", "clans/info"})
    EXPECT_NE(goodOutput.find(std::string(method) + ": ok"), std::string::npos) << method << "\n" << goodOutput;
  EXPECT_EQ(goodOutput.find(kAppId), std::string::npos);

  // As long as the accepted id and also hexadecimal, so it is refused for being unknown rather
  // than for its form.
  const std::string wrong = "ffffffff00000000eeeeeeee11111111";
  const auto [bad, badOutput] = Check(wrong);
  EXPECT_EQ(bad, 1) << badOutput;
  EXPECT_NE(badOutput.find("account/list: FAILED: upstream error 407 INVALID_APPLICATION_ID"), std::string::npos)
      << badOutput;
  EXPECT_EQ(badOutput.find(wrong), std::string::npos) << badOutput;
  // No method may report success once the id is refused.
  EXPECT_EQ(badOutput.find(" ok"), std::string::npos) << badOutput;
}

}  // namespace
}  // namespace brontal::test
