// The program's own client against the real server: refresh, clan roster,
// both searches and the version check, checked against the server's world.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "service/clan.h"
#include "service/extract.h"
#include "service/refresh.h"
#include "service/search.h"
#include "service/version.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/stat_record.h"
#include "store/text_lines.h"
#include "tests/statserver/server_fixture.h"
#include "tests/support/temp_work_dir.h"

namespace brontal::test {
namespace {

// Reads one figure from the account's "counters". The key must exist: operator[] on a const json
// object does not insert a missing key, and looking one up that way is undefined.
std::int64_t C(const nlohmann::json& p, const char* key) { return p["counters"][key].get<std::int64_t>(); }
// The same for the separate "rating" block. Both blocks have a "battles" key, so the choice of
// helper decides which figure is read.
std::int64_t R(const nlohmann::json& p, const char* key) { return p["rating"][key].get<std::int64_t>(); }

// The 24 counters as the world holds them.
TStatRecord Expected(const nlohmann::json& p) {
  TStatRecord r;
  const auto battles = C(p, "battles");
  const auto shots = C(p, "shots");
  r.battles = static_cast<std::int32_t>(battles);
  r.wins = static_cast<std::int32_t>(C(p, "wins"));
  r.losses = static_cast<std::int32_t>(C(p, "losses"));
  r.survived = static_cast<std::int32_t>(C(p, "survived"));
  r.destroyed = static_cast<std::int32_t>(C(p, "destroyed"));
  r.detected = static_cast<std::int32_t>(C(p, "detected"));
  // Integer rounding to the nearest percent: 2 hits from 3 shots give (200 + 1) / 3 = 67, and 1
  // from 3 gives (100 + 1) / 3 = 33. No shots give 0 instead of a division by zero.
  r.hit_percent = static_cast<std::uint8_t>(shots > 0 ? (C(p, "hits") * 100 + shots / 2) / shots : 0);
  r.damage = static_cast<std::int32_t>(C(p, "damage"));
  r.capture_points = static_cast<std::int32_t>(C(p, "capture_points"));
  r.defense_points = static_cast<std::int32_t>(C(p, "defense_points"));
  r.total_xp = static_cast<std::int32_t>(C(p, "total_xp"));
  // Unlike the hit percentage this is cut off, not rounded: 1999 experience in 2 battles gives
  // 999.
  r.avg_xp = static_cast<std::int32_t>(battles > 0 ? C(p, "total_xp") / battles : 0);
  r.max_xp = static_cast<std::int32_t>(C(p, "max_xp"));
  // From here on the figures come from the world's rating block and are not derived from the
  // counters above.
  r.rating_integrated = static_cast<std::int32_t>(R(p, "integrated_rating"));
  r.rating_battle_avg_performance = static_cast<std::int32_t>(R(p, "battle_avg_performance"));
  r.rating_battle_avg_xp = static_cast<std::int32_t>(R(p, "battle_avg_xp"));
  r.rating_battle_wins = static_cast<std::int32_t>(R(p, "battle_wins"));
  r.rating_battles = static_cast<std::int32_t>(R(p, "battles"));
  r.rating_ctf_points = static_cast<std::int32_t>(R(p, "ctf_points"));
  r.rating_damage_dealt = static_cast<std::int32_t>(R(p, "damage_dealt"));
  r.rating_dropped_ctf_points = static_cast<std::int32_t>(R(p, "dropped_ctf_points"));
  r.rating_frags = static_cast<std::int32_t>(R(p, "frags"));
  r.rating_spotted = static_cast<std::int32_t>(R(p, "spotted"));
  r.rating_xp = static_cast<std::int32_t>(R(p, "xp"));
  return r;
}

// Adds up each vehicle's level times its share of the account's battles: level 5 for 30 of 40
// battles and level 8 for 10 give 3.75 + 2 = 5.75. The account must have battles, since each term
// divides by them; the callers check that first. It also needs the vehicles, so the entry has to
// come from a dump that holds them.
double ExpectedAverageTier(const nlohmann::json& p) {
  double sum = 0;
  for (const auto& v : p["vehicles"]) {
    sum += v["level"].get<double>() * v["battle_count"].get<double>() / static_cast<double>(C(p, "battles"));
  }
  return sum;
}

// The efficiency rating of the world's counters, worked out here on its own.
double ExpectedRating(const nlohmann::json& p) {
  const double b = static_cast<double>(C(p, "battles"));
  // Returns before any division, including those in ExpectedAverageTier().
  if (b == 0) return 0;
  const double tier = ExpectedAverageTier(p);
  // Capture points count through a logarithm to base 1.732, so 0.732 points a battle add 150.
  // Damage is weighted by tier: at tier 8 the factor is 10 / 10 * (0.23 + 0.16) = 0.39, so 1000
  // damage a battle adds 390. The other terms are plain averages per battle times a weight.
  return std::log(static_cast<double>(C(p, "capture_points")) / b + 1) / std::log(1.732) * 150 +
         static_cast<double>(C(p, "damage")) / b * (10 / (tier + 2)) * (0.23 + 2 * tier / 100) +
         static_cast<double>(C(p, "destroyed")) / b * 250 + static_cast<double>(C(p, "detected")) / b * 150 +
         static_cast<double>(C(p, "defense_points")) / b * 150;
}

// Works on copies with the stamp and efficiency rating cleared, because the world's expected
// record has neither. Tests that care about those two fields check them separately. The single
// fields are compared again so that a failure shows their numbers.
void ExpectCountersEqual(const TStatRecord& got, const TStatRecord& want, const std::string& who) {
  TStatRecord a = got, b = want;
  a.stamp.clear();
  a.er = 0;
  b.stamp.clear();
  b.er = 0;
  EXPECT_EQ(a, b) << who;
  EXPECT_EQ(got.battles, want.battles) << who;
  EXPECT_EQ(got.damage, want.damage) << who;
  EXPECT_EQ(got.rating_xp, want.rating_xp) << who;
}

// One server serves the whole suite, because starting it for each test would be wasteful. Its
// world therefore keeps what earlier tests played, so a test has to read the world itself and not
// rely on fixed counters.
class RoundTripTest : public WorkDirTest {
 protected:
  static void SetUpTestSuite() { server_ = new StatServerProcess(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    WorkDirTest::SetUp();
    // Done for each test, because TearDown() removes the variables and a test may have pointed the
    // client at another server.
    PointClientAt(server_->hostPort());
    SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
    clock_ = QDateTime(QDate(2013, 3, 24), QTime(9, 5, 3));
    // The clock reads the member at each call, so a test moves the program's time just by
    // assigning to clock_.
    SetClock([this] { return clock_; });
    EnsureFolder(kPlayersFolder);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so variables left set would reach tests
    // outside this suite.
    unsetenv("BRONTAL_API_HOST");
    unsetenv("BRONTAL_SITE_HOST");
    unsetenv("BRONTAL_FORUM_HOST");
    WorkDirTest::TearDown();
  }
  // One server plays all three hosts. The last argument of setenv makes it replace an existing
  // value, which lets a test switch servers halfway through.
  static void PointClientAt(const std::string& hostPort) {
    setenv("BRONTAL_API_HOST", hostPort.c_str(), 1);
    setenv("BRONTAL_SITE_HOST", hostPort.c_str(), 1);
    setenv("BRONTAL_FORUM_HOST", hostPort.c_str(), 1);
  }
  static int port() { return server_->port(); }

  QDateTime clock_;
  static StatServerProcess* server_;
};
StatServerProcess* RoundTripTest::server_ = nullptr;

TEST_F(RoundTripTest, TheClientsExtractionReadsEveryAccountDocumentAsTheWorldHoldsIt) {
  const auto world = WorldOf(port());
  // Counts skipped accounts too, since the increment comes first in the condition. Indexes 2, 6,
  // 10 and so on are taken whatever their battles.
  size_t index = 0;
  for (const auto& p : world["players"]) {
    // Every fourth account, other ones than the document test's, and every
    // account without battles.
    if (index++ % 4 != 2 && C(p, "battles") != 0) continue;
    const Reply r = HttpGet(port(), AccountPath(p["id"].get<std::int64_t>()));
    ASSERT_EQ(r.status, 200);
    const TextLines doc(r.body);
    const std::string who = p["name"].get<std::string>();
    ExpectCountersEqual(ExtractCounters(doc), Expected(p), who);
    // ExpectedAverageTier() divides by the battles, so it cannot be asked about an account without
    // any.
    if (C(p, "battles") > 0) {
      EXPECT_NEAR(AverageTier(doc, static_cast<std::int32_t>(C(p, "battles"))), ExpectedAverageTier(p), 1e-9) << who;
    }
    // Stops at the first account that differs, so one mistake in the extraction is not reported
    // again for each account after it.
    if (HasFailure()) return;
  }
}

TEST_F(RoundTripTest, RefreshStoresTheWorldsCountersAndAfterAdvanceASecondSnapshot) {
  const auto summary = WorldOf(port(), "?vehicles=0");
  const std::string idText = std::to_string(PlayerNamed(summary, "XNICKX")["id"].get<std::int64_t>());
  const AccountId id = AccountId::Require(idText);
  // A second request for this account alone, without vehicles=0: the expected rating needs its
  // vehicles to work out the tier.
  const auto player = WorldOf(port(), "?account_id=" + idText)["players"][0];

  ASSERT_TRUE(RefreshPlayerStats(id, 1));
  auto snapshots = ReadSnapshots(id);
  ASSERT_EQ(snapshots.size(), 1u);
  ExpectCountersEqual(snapshots[0], Expected(player), "first refresh");
  // The margin leaves room for a rating rounded to two decimals: 1234.567 stored as 1234.57 is off
  // by 0.003. The 1e-9 covers floating point error at the edge.
  EXPECT_NEAR(snapshots[0].er, ExpectedRating(player), 0.005 + 1e-9);
  EXPECT_FALSE(snapshots[0].stamp.empty());

  // Nothing played: nothing stored, and the player is told.
  EXPECT_FALSE(RefreshPlayerStats(id, 1));
  EXPECT_EQ(messages, (std::vector<std::string>{"Количество боев не изменилось"}));
  // The refused refresh must leave the file as it was, without a second copy of the same counters.
  EXPECT_EQ(ReadSnapshots(id).size(), 1u);

  ASSERT_EQ(HttpPost(port(), "/_sim/advance?battles=5&account_id=" + idText).status, 200);
  // Moves the program's time on by a minute; otherwise the second snapshot could carry the same
  // stamp as the first, and the last check would fail.
  clock_ = clock_.addSecs(60);
  ASSERT_TRUE(RefreshPlayerStats(id, 1));
  snapshots = ReadSnapshots(id);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[1].battles, snapshots[0].battles + 5);
  // Not tied to the five battles: the check leaves room for a battle that ends as neither a win
  // nor a loss.
  EXPECT_GE(snapshots[1].wins + snapshots[1].losses, snapshots[0].wins + snapshots[0].losses);
  EXPECT_GT(snapshots[1].damage, snapshots[0].damage);
  // The entry read earlier holds the counters from before the advance, so the world has to be
  // asked again.
  const auto after = WorldOf(port(), "?account_id=" + idText)["players"][0];
  ExpectCountersEqual(snapshots[1], Expected(after), "second refresh");
  EXPECT_NEAR(snapshots[1].er, ExpectedRating(after), 0.005 + 1e-9);
  EXPECT_NE(snapshots[1].stamp, snapshots[0].stamp);
}

TEST_F(RoundTripTest, RosterMembersAndRolesAreTheWorldsClanAndEveryMemberRefreshes) {
  const auto world = WorldOf(port(), "?vehicles=0");
  // The expected title for each role name in the world. The lookup below uses at(), which throws
  // on a role missing here, so a new role fails the test instead of passing unnoticed.
  const std::map<std::string, std::string> titles = {{"vice_leader", "Заместитель командир"},
                                                     {"private", "Солдат"},
                                                     {"recruiter", "Вербовщик"},
                                                     {"recruit", "Новобранец"},
                                                     {"leader", "Командир"},
                                                     {"diplomat", "Дипломат"},
                                                     {"treasurer", "Казначей"},
                                                     {"commander", "Полевой командир"}};
  for (const auto& clan : world["clans"]) {
    const ClanId clanId = ClanId::Require(std::to_string(clan["id"].get<std::int64_t>()));
    std::vector<TRosterRecord> expected;
    for (const auto& p : world["players"]) {
      if (p["clan_id"] != clan["id"]) continue;
      // Members are collected in the world's order, and the vectors are compared whole, so the
      // roster's order is checked too. The titles here are UTF-8 while the roster holds code page
      // 1251, hence the conversion.
      expected.push_back({p["name"].get<std::string>(), std::to_string(p["id"].get<std::int64_t>()),
                          Utf8ToCp1251(titles.at(p["role"].get<std::string>()))});
    }
    ASSERT_TRUE(FetchClanDocument(clanId));
    // The value is asked for without a clan id, so it has to be read after this clan's document is
    // fetched and before the next one replaces it.
    EXPECT_EQ(ExtractClanValue(kMembersCountKey), std::to_string(expected.size()));
    WriteClanRoster(clanId);
    EXPECT_EQ(ReadRoster(clanId), expected) << clan["abbreviation"];
  }

  // The clan-wide refresh of the 100-member clan: each member stores the
  // world's counters.
  const auto big = std::find_if(world["clans"].begin(), world["clans"].end(),
                                [](const auto& c) { return c["abbreviation"] == "STEEL"; });
  // Checked before the iterator is dereferenced below.
  ASSERT_NE(big, world["clans"].end());
  const auto players = PlayersById(world);
  int refreshed = 0;
  // Reads back the roster that the loop above wrote for this clan, so this part depends on that
  // loop having run.
  for (const auto& member : ReadRoster(ClanId::Require(std::to_string((*big)["id"].get<std::int64_t>())))) {
    const AccountId memberId = AccountId::Require(member.accountId);
    ASSERT_TRUE(RefreshPlayerStats(memberId, 0)) << member.name;
    const auto snapshots = ReadSnapshots(memberId);
    ASSERT_EQ(snapshots.size(), 1u);
    ExpectCountersEqual(snapshots[0], Expected(players.at(std::stoll(member.accountId))), member.name);
    ++refreshed;
  }
  // An empty or short roster would let the loop pass without testing much; the count rules that
  // out.
  EXPECT_EQ(refreshed, 100);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RoundTripTest, BothSearchesFindTheWorldsNamesAndTheirIds) {
  const auto world = WorldOf(port(), "?vehicles=0");
  // Both the names and their order are compared. The searched name is also the beginning of the
  // second hit, so the id lookups that follow have to tell the two apart.
  EXPECT_EQ(RunSearch(SearchKind::Player, "XNICKX"), (std::vector<std::string>{"XNICKX", "XNICKX_Junior"}));
  EXPECT_EQ(FindFoundId(SearchKind::Player, "XNICKX"),
            std::to_string(PlayerNamed(world, "XNICKX")["id"].get<std::int64_t>()));
  // The windows hand the entry over upper-cased.
  EXPECT_EQ(FindFoundId(SearchKind::Player, "XNICKX_JUNIOR"),
            std::to_string(PlayerNamed(world, "XNICKX_Junior")["id"].get<std::int64_t>()));
  // A search without hits gives an empty list.
  EXPECT_TRUE(RunSearch(SearchKind::Player, "QQQQQQQQ").empty());

  // Again one abbreviation is the beginning of another. The id is then asked for the longer one,
  // so taking the first hit would be noticed.
  EXPECT_EQ(RunSearch(SearchKind::Clan, "STEEL"), (std::vector<std::string>{"STEEL", "STEELY"}));
  for (const auto& clan : world["clans"]) {
    if (clan["abbreviation"] == "STEELY") {
      EXPECT_EQ(FindFoundId(SearchKind::Clan, "STEELY"), std::to_string(clan["id"].get<std::int64_t>()));
    }
  }
  EXPECT_EQ(RunSearch(SearchKind::Clan, "IRONW"), (std::vector<std::string>{"IRONW"}));
  EXPECT_TRUE(RunSearch(SearchKind::Clan, "NOSUCHCLAN").empty());
}

TEST_F(RoundTripTest, TheVersionCheckReadsThePublishedTitle) {
  EXPECT_EQ(CheckNewVersion(), kOwnVersionTitle) << "the default announces nothing";

  // The title is set on the command line, so another one needs a second server. It ends with this
  // test, and SetUp() points the client back at the shared server for the next one.
  StatServerProcess newer({"--published-version", "Бронтал 1.3 [01.05.2013]"});
  PointClientAt(newer.hostPort());
  // The title has to come back unchanged, Cyrillic letters included.
  EXPECT_EQ(CheckNewVersion(), "Бронтал 1.3 [01.05.2013]");
}

}  // namespace
}  // namespace brontal::test
