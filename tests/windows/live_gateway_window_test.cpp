// The program's own windows against brontal-statserver --live and a fake of
// the public game API: the player window's opening stores the fixture's
// figures, and the clan window's opening with its refresh of every member
// costs one upstream call of each kind.
#include <QCoreApplication>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/message.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "support/fake_game_api.h"
#include "support/statserver_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_work_dir.h"
#include "windows/clan_window.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/player_window.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
// The fake API is built with this id and the gateway is started with the same one, so both ends
// take it from here.
constexpr const char* kAppId = "5a5a5a5a0b0b0b0b1c1c1c1c2d2d2d2d";

// Requests travel from the window to the gateway and from there to the fake API, each at its own
// address. The windows learn the gateway's address from the environment, and the gateway learns
// the fake's from its command line.
class LiveGatewayWindowTest : public test::WorkDirTest {
 protected:
  // The order follows the addresses: the fake is filled and started first because its address is
  // an argument of the gateway, and the environment comes last because it needs the gateway's
  // port.
  void SetUp() override {
    WorkDirTest::SetUp();
    api = std::make_unique<test::FakeGameApi>(kAppId);
    api->LoadFixtures(BRONTAL_FIXTURES_DIR);
    // The 100 is the number of members, which the clan test relies on for its roster, its
    // snapshots and the "99\\100" of the message.
    test::AddGeneratedClan(*api, 700100, "STEEL", 100, 600000);
    gateway = std::make_unique<test::StatServerProcess>(
        std::vector<std::string>{"--live", "eu", "--upstream", api->Start(), "--application-id", kAppId});
    env.Set("BRONTAL_API_HOST", gateway->hostPort());
    env.Set("BRONTAL_SITE_HOST", gateway->hostPort());
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    SetQuitter([] {});
    fs::create_directory("players");
  }
  // The gateway forwards to the fake, so it goes first; the other order would leave it running
  // with a dead upstream.
  void TearDown() override {
    gateway.reset();
    api.reset();
    WorkDirTest::TearDown();
  }
  // Handling one event can post another, so one pass may not be enough. Three passes are a fixed
  // number, not a wait for some condition.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  std::unique_ptr<test::FakeGameApi> api;
  std::unique_ptr<test::StatServerProcess> gateway;
  test::ScopedEnv env;
  std::vector<std::string> errorBoxes;
};

// The fifth setting names the player, and the saved list turns that name into the id 500100 under
// which the snapshot is read back. Nothing is clicked: showing the window is enough to fetch and
// store.
TEST_F(LiveGatewayWindowTest, ThePlayerWindowsOpeningStoresTheAccountsFigures) {
  test::WriteBytes(kPlayerListFile, "");
  AppendListRecord(kPlayerListFile, "Tester_One", "500100");
  WriteAllSettings({"0", "0", "0", "0", "Tester_One", "-", "0"});
  MainMenuWindow menu;
  PlayerWindow window(&menu);
  window.show();
  Settle();
  // The streamed text is evaluated only when the assertion fails, so front() is not reached on an
  // empty list.
  ASSERT_TRUE(errorBoxes.empty()) << errorBoxes.front();
  EXPECT_EQ(messages, std::vector<std::string>{"Статистика игрока Tester_One обновлена и сохраненна!"});
  const auto snapshots = ReadSnapshots("500100");
  ASSERT_EQ(snapshots.size(), 1u);
  const TStatRecord& s = snapshots[0];
  EXPECT_EQ(s.battles, 1000);
  EXPECT_EQ(s.wins, 525);
  EXPECT_EQ(s.hit_percent, 67);
  EXPECT_EQ(s.damage, 500000);
  EXPECT_EQ(s.max_xp, 2000);
  EXPECT_EQ(s.rating_integrated, 4321);
  EXPECT_EQ(s.rating_battle_avg_performance, 53);
  EXPECT_EQ(s.rating_xp, 600000);
  // EXPECT_DOUBLE_EQ allows a difference of 4 units in the last place, so the stored value has to
  // be 840.71 itself and not a longer fraction near it.
  EXPECT_DOUBLE_EQ(s.er, 840.71);
}

TEST_F(LiveGatewayWindowTest, TheClanWindowsOpeningWithRefreshAllCostsOneCallOfEachKind) {
  test::WriteBytes(kClanListFile, "");
  AppendListRecord(kClanListFile, "STEEL", "700100");
  WriteAllSettings({"0", "1", "0", "0", "", "STEEL", "0"});
  ClanWindow window(nullptr);
  window.show();
  Settle();
  ASSERT_TRUE(errorBoxes.empty()) << errorBoxes.front();
  // The member shown first was refreshed by its showing already, so the
  // refresh of all stores 99 new snapshots.
  EXPECT_EQ(messages, std::vector<std::string>{"Статистика 99\\100 игроков клана STEEL\n\rобновлена и сохраненна!"});
  const auto roster = ReadRoster("700100");
  ASSERT_EQ(roster.size(), 100u);
  // The member shown first has one snapshot from the showing and the other 99 have one from the
  // refresh. A second snapshot for the first member would mean that it was refreshed twice.
  for (const auto& member : roster)
    EXPECT_EQ(ReadSnapshots(AccountId::Require(member.accountId)).size(), 1u) << member.name;
  // The whole map is compared, so a repeated call fails the test, and so does a call to a further
  // method. One account/info call has to serve all 100 members.
  const std::map<std::string, int> once = {
      {"clans/info", 1}, {"account/info", 1}, {"account/tanks", 1}, {"encyclopedia/vehicles", 1}};
  EXPECT_EQ(api->CallsByMethod(), once);
}

}  // namespace
}  // namespace brontal
