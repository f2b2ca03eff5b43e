// --state FILE: the simulated world resumes where the last run left it (its
// clock and every /_sim/advance), saved atomically on stop.
#include "statserver/world_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/statserver/server_fixture.h"
#include "tests/support/temp_work_dir.h"

namespace brontal::test {
namespace {

namespace fs = std::filesystem;
using statserver::ServerOptions;
using statserver::WorldState;

// Every account's career battles as the server's world shows them.
std::map<std::int64_t, std::int64_t> Battles(const StatServerProcess& server) {
  std::map<std::int64_t, std::int64_t> battles;
  const nlohmann::json world = server.World();
  for (const auto& p : world["players"])
    battles[p["id"].get<std::int64_t>()] = p["counters"]["battles"].get<std::int64_t>();
  return battles;
}

std::int64_t DocumentBattles(const StatServerProcess& server, std::int64_t id) {
  const std::string doc = HttpGet(server.port(), AccountPath(id)).body;
  const auto at = doc.find("Проведено боёв:");
  EXPECT_NE(at, std::string::npos);
  const auto digits = doc.find_first_of("0123456789", at);
  return std::stoll(doc.substr(digits, doc.find_first_not_of("0123456789", digits) - digits));
}

class WorldStateTest : public WorkDirTest {
 protected:
  std::string State() const { return (fs::current_path() / "world.state").string(); }
};

TEST_F(WorldStateTest, TwoRunsWithTheSameStateNeverLoseBattles) {
  const std::vector<std::string> args = {"--seed", "5", "--state", State()};
  std::map<std::int64_t, std::int64_t> first;
  std::int64_t player = 0, playerBattles = 0;
  {
    StatServerProcess run(args);
    first = Battles(run);
    for (const auto& [id, battles] : first)  // one who plays (has vehicles)
      if (battles > playerBattles) player = id, playerBattles = battles;
    run.Advance(player, 7);
    ASSERT_EQ(HttpPost(run.port(), "/_sim/advance?battles=2").status, 200);
    first = Battles(run);
    playerBattles = DocumentBattles(run, player);
    EXPECT_EQ(run.Stop(), 0);
  }
  ASSERT_TRUE(fs::is_regular_file(State()));
  EXPECT_FALSE(fs::exists(State() + ".tmp"));
  {
    StatServerProcess run(args);
    // Exactly where the first run left it (its clock was stopped).
    EXPECT_EQ(Battles(run), first);
    EXPECT_EQ(DocumentBattles(run, player), playerBattles);
    run.Advance(player, 3);
    first = Battles(run);
    EXPECT_EQ(run.Stop(), 0);
  }
  {
    StatServerProcess run(args);
    EXPECT_EQ(Battles(run), first);
    EXPECT_EQ(DocumentBattles(run, player), playerBattles + 3);
  }
  // Without --state nothing is kept: the same seed starts from zero.
  StatServerProcess fresh({"--seed", "5"});
  EXPECT_LT(DocumentBattles(fresh, player), playerBattles);
}

TEST_F(WorldStateTest, TheClockGoesOnFromWhereItStood) {
  std::map<std::int64_t, std::int64_t> zero;
  {
    StatServerProcess stopped({"--seed", "6"});
    zero = Battles(stopped);
  }
  auto sum = [](const std::map<std::int64_t, std::int64_t>& battles) {
    std::int64_t total = 0;
    for (const auto& [id, n] : battles) total += n;
    return total;
  };
  ServerOptions options;
  options.seed = 6;
  std::map<std::int64_t, std::int64_t> first;
  {
    StatServerProcess run({"--seed", "6", "--battles-per-minute", "100", "--state", State()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      first = Battles(run);
    } while (sum(first) == sum(zero) && std::chrono::steady_clock::now() < deadline);
    ASSERT_GT(sum(first), sum(zero)) << "the first run's clock played";
    EXPECT_EQ(run.Stop(), 0);
  }
  const auto stood = statserver::LoadWorldState(State(), options);
  ASSERT_TRUE(stood.has_value());
  EXPECT_GT(stood->elapsedMinutes, 0);
  {
    // With its clock stopped, the next run shows exactly the battles the
    // first one's clock had brought when it stopped: replayed, not lost and
    // not drawn again.
    StatServerProcess run({"--seed", "6", "--state", State()});
    std::map<std::int64_t, std::int64_t> expected = zero;
    for (const auto& a : stood->accounts) expected[a.id] += a.played;
    const auto second = Battles(run);
    EXPECT_EQ(second, expected);
    for (const auto& [id, battles] : first) EXPECT_GE(second.at(id), battles) << "account " << id;
    EXPECT_EQ(run.Stop(), 0);
  }
  const auto after = statserver::LoadWorldState(State(), options);
  ASSERT_TRUE(after.has_value());
  EXPECT_GE(after->elapsedMinutes, stood->elapsedMinutes) << "the clock went on from where it stood";
  EXPECT_EQ(after->accounts, stood->accounts);
}

TEST_F(WorldStateTest, SaveAndLoadRoundTripAndRefuseAnotherWorld) {
  ServerOptions options;
  options.seed = 9;
  EXPECT_FALSE(statserver::LoadWorldState(State(), options).has_value()) << "no file: a first run";
  WorldState state;
  state.seed = 9;
  state.elapsedMinutes = 12.5;
  state.accounts = {{101, 7, 2}, {205, 3, 3}};
  statserver::SaveWorldState(State(), state);
  EXPECT_FALSE(fs::exists(State() + ".tmp"));
  EXPECT_EQ(statserver::LoadWorldState(State(), options), state);

  ServerOptions other = options;
  other.seed = 10;
  EXPECT_THROW(statserver::LoadWorldState(State(), other), std::runtime_error);
  other = options;
  other.dataFile = "world.json";
  EXPECT_THROW(statserver::LoadWorldState(State(), other), std::runtime_error);
  for (const char* bad : {"", "{", "[]", "{\"format\": 1}", "{\"format\": 2, \"seed\": 9}",
                          "{\"format\":1,\"seed\":9,\"data\":\"\",\"elapsed_minutes\":-1,\"accounts\":[]}",
                          "{\"format\":1,\"seed\":9,\"data\":\"\",\"elapsed_minutes\":1,\"accounts\":[[1,-5,0]]}"}) {
    WriteBytes(State(), bad);
    EXPECT_THROW(statserver::LoadWorldState(State(), options), std::runtime_error) << bad;
  }
  // A state file that cannot be read ends the server with an error.
  WriteBytes(State(), "{");
  EXPECT_NE(RunStatServerToEnd({"--port", "0", "--seed", "9", "--state", State()}), 0);
  // The live gateway has no simulated world to keep.
  const int live =
      RunStatServerToEnd({"--port", "0", "--live", "eu", "--application-id", "0123456789abcdef", "--state", State()});
  EXPECT_TRUE(WIFEXITED(live) && WEXITSTATUS(live) == 2) << live;
}

// The state is rewritten by the program's atomic writer: a state file kept
// elsewhere through a link stays a link, and a failure is told in the
// server's English, naming the file, with nothing left beside it.
TEST_F(WorldStateTest, SavingKeepsALinkAndAFailureSaysWhyInTheServersWords) {
  WorldState state;
  state.seed = 4;
  state.accounts = {{101, 7, 2}};
  fs::create_directories("kept");
  fs::create_symlink("kept/world.state", State());
  statserver::SaveWorldState(State(), state);
  EXPECT_TRUE(fs::is_symlink(State()));
  ServerOptions options;
  options.seed = 4;
  EXPECT_EQ(statserver::LoadWorldState("kept/world.state", options), state);

  const std::string folder = (fs::current_path() / "a folder").string();
  fs::create_directories(folder);
  try {
    statserver::SaveWorldState(folder, state);
    ADD_FAILURE() << "a folder in the state's place was written over";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_EQ(what, folder + ": not a regular file but a directory");
  }
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3)
      << "only kept, the link, the folder";
}

// The running server's state is written on a period (a minute's half in the
// program), not only on stop: a killed server loses at most that.
TEST_F(WorldStateTest, TheStateIsSavedOnAPeriodWhileServing) {
  ServerOptions options;
  options.seed = 3;
  options.battlesPerMinute = 0;
  options.stateFile = State();
  statserver::StatServer server(statserver::World::Generate(3), options);
  statserver::WorldStateSaver saver(server, options, std::chrono::milliseconds(50));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(State()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(State()));
  const auto state = statserver::LoadWorldState(State(), options);
  ASSERT_TRUE(state.has_value());
  EXPECT_TRUE(state->accounts.empty()) << "nothing played yet";
  EXPECT_TRUE(saver.Stop());
}

}  // namespace
}  // namespace brontal::test
