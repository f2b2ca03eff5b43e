// brontal-statserver --live against a fake of the public game API on
// 127.0.0.1: the documents it renders, read by the program's own readers;
// what it costs upstream; and every failure an HTTP error, never made-up data.
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "service/clan.h"
#include "service/extract.h"
#include "service/refresh.h"
#include "service/search.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/stat_record.h"
#include "store/text_lines.h"
#include "support/fake_game_api.h"
#include "tests/statserver/layout_check.h"
#include "tests/statserver/server_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_work_dir.h"

namespace brontal::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppId = "d7f1c0a9b2e34f5687a9bc0de1f23456";
constexpr std::int64_t kTester = 500100;        // 1000 battles, average tier 5.0
constexpr std::int64_t kFresh = 500200;         // no battles, owns two vehicles
constexpr std::int64_t kUnknown = 500300;       // data: {"500300": null}
constexpr std::int64_t kNeverHeardOf = 500999;  // not in the model either
constexpr std::int64_t kClan100 = 700100;
constexpr std::int64_t kClan150 = 700200;

// The fixture account's figures as the program must store them.
TStatRecord TesterRecord() {
  TStatRecord r;
  r.battles = 1000, r.wins = 525, r.losses = 465, r.survived = 300;
  r.destroyed = 800, r.detected = 1200, r.hit_percent = 67, r.damage = 500000;
  r.capture_points = 732, r.defense_points = 500, r.total_xp = 600000, r.avg_xp = 600, r.max_xp = 2000;
  r.rating_integrated = 4321;
  r.rating_battle_avg_performance = 53;  // 52.5 rounds up
  r.rating_battle_avg_xp = 600, r.rating_battle_wins = 525, r.rating_battles = 1000;
  r.rating_ctf_points = 732, r.rating_damage_dealt = 500000, r.rating_dropped_ctf_points = 500;
  r.rating_frags = 800, r.rating_spotted = 1200, r.rating_xp = 600000;
  return r;
}

TStatRecord WithoutStamp(TStatRecord r) {
  r.stamp.clear();
  r.er = 0;
  return r;
}

// The program's title of each API role (Windows-1251, cut to the roster's 20).
std::string TitleOf(const std::string& apiRole) {
  static const std::map<std::string, std::string> titles = {{"commander", "Командир"},
                                                            {"executive_officer", "Заместитель командир"},
                                                            {"personnel_officer", "Офицер штаба"},
                                                            {"combat_officer", "Полевой командир"},
                                                            {"intelligence_officer", "Офицер разведки"},
                                                            {"quartermaster", "Казначей"},
                                                            {"recruitment_officer", "Вербовщик"},
                                                            {"junior_officer", "Младший офицер"},
                                                            {"private", "Солдат"},
                                                            {"recruit", "Новобранец"},
                                                            {"reservist", "Резервист"}};
  return Utf8ToCp1251(titles.at(apiRole));
}

AccountId Id(std::int64_t id) { return AccountId::Require(std::to_string(id)); }

std::string ErrorCode(const Reply& r) {
  const auto body = nlohmann::json::parse(r.body, nullptr, false);
  if (body.is_discarded() || !body.contains("status_code")) return "<no error body: " + r.body + ">";
  return body["status_code"].get<std::string>();
}

class LiveGatewayTest : public WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    api = std::make_unique<FakeGameApi>(kAppId);
    api->LoadFixtures(BRONTAL_FIXTURES_DIR);
    clan100 = AddGeneratedClan(*api, kClan100, "STEEL", 100, 600000);
    AddGeneratedClan(*api, kClan150, "HUGE", 150, 610000);
    upstream = api->Start();
    SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
    clock_ = QDateTime(QDate(2013, 3, 24), QTime(9, 5, 3));
    SetClock([this] { return clock_; });
    EnsureFolder(kPlayersFolder);
  }
  void TearDown() override {
    // Whatever happened, the application id left the gateway only upstream.
    std::string seen;
    if (gateway) {
      gateway->Stop();
      for (std::string line; !(line = gateway->ReadLine(std::chrono::milliseconds(200))).empty();) seen += line + "\n";
    }
    seen += ReadBytes(errPath());
    for (const auto& body : bodies) seen += body;
    for (const auto& entry : fs::recursive_directory_iterator(fs::current_path()))
      if (entry.is_regular_file()) seen += ReadBytes(entry.path());
    EXPECT_EQ(seen.find(kAppId), std::string::npos) << "the application id leaked";
    gateway.reset();
    api.reset();
    unsetenv("BRONTAL_API_HOST");
    unsetenv("BRONTAL_SITE_HOST");
    WorkDirTest::TearDown();
  }

  static fs::path errPath() { return fs::current_path() / "gateway.err"; }

  void StartGateway(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--live", "eu",  "--upstream",   upstream, "--application-id",      kAppId,
                                     "--rate", "100", "--backoff-ms", "10",     "--upstream-timeout-ms", "600"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The old gateway goes first: a call of its own could not reach the fake
    // once the next one's counts begin.
    gateway.reset();
    gateway = std::make_unique<StatServerProcess>(args, errPath().string());
    setenv("BRONTAL_API_HOST", gateway->hostPort().c_str(), 1);
    setenv("BRONTAL_SITE_HOST", gateway->hostPort().c_str(), 1);
  }
  Reply Get(const std::string& path) {
    Reply r = HttpGet(gateway->port(), path);
    bodies.push_back(r.body);
    return r;
  }
  // The program's double fetch and refresh of every member of the roster.
  void RefreshAllMembers(const ClanId& clanId, int expectedStored) {
    int stored = 0;
    for (const auto& member : ReadRoster(clanId)) {
      const AccountId id = AccountId::Require(member.accountId);
      ASSERT_TRUE(FetchAccountDocument(id)) << member.name;
      if (RefreshPlayerStats(id, 0)) ++stored;
    }
    EXPECT_EQ(stored, expectedStored);
  }

  std::unique_ptr<FakeGameApi> api;
  std::unique_ptr<StatServerProcess> gateway;
  std::string upstream;
  nlohmann::json clan100;
  std::vector<std::string> bodies;
  QDateTime clock_;
};

TEST_F(LiveGatewayTest, AccountDocumentsKeepTheLayoutAndCarryTheFixturesFigures) {
  StartGateway();
  const Reply tester = Get(AccountPath(kTester));
  ASSERT_EQ(tester.status, 200) << tester.body;
  EXPECT_EQ(LayoutProblem(tester.body), "");
  const TextLines doc(tester.body);
  EXPECT_EQ(WithoutStamp(ExtractCounters(doc)), TesterRecord());
  // Tiers 5, 6 and 4 over 400, 300 and 300 battles; the tier-8 vehicle
  // without battles is left out.
  EXPECT_DOUBLE_EQ(AverageTier(doc, 1000), 5.0);
  EXPECT_EQ(tester.body.find("\"level\": 8"), std::string::npos);

  // No battles: no vehicle lines at all, so the program never divides by 0.
  const Reply fresh = Get(AccountPath(kFresh));
  ASSERT_EQ(fresh.status, 200) << fresh.body;
  EXPECT_EQ(LayoutProblem(fresh.body), "");
  EXPECT_EQ(WithoutStamp(ExtractCounters(TextLines(fresh.body))), TStatRecord{});
  EXPECT_EQ(fresh.body.find("\"level\""), std::string::npos);
  EXPECT_EQ(AverageTier(TextLines(fresh.body), 0), 0.0);

  // Unknown or hidden accounts: 404 with a small error body, in either form.
  for (const auto id : {kUnknown, kNeverHeardOf}) {
    const Reply r = Get(AccountPath(id));
    EXPECT_EQ(r.status, 404) << id;
    EXPECT_EQ(ErrorCode(r), "ACCOUNT_NOT_FOUND") << id;
    EXPECT_EQ(LayoutProblem(r.body), "") << id;
  }
  EXPECT_EQ(api->WrongApplicationIds(), 0);
}

TEST_F(LiveGatewayTest, ARefreshStoresTheFiguresAndAFailedOneStoresNothing) {
  StartGateway();
  const AccountId id = Id(kTester);
  ASSERT_TRUE(RefreshPlayerStats(id, 1));
  const auto snapshots = ReadSnapshots(id);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(WithoutStamp(snapshots[0]), TesterRecord());
  // The worked example's figures: 150 + 235.714 + 200 + 180 + 75.
  EXPECT_DOUBLE_EQ(snapshots[0].er, 840.71);
  EXPECT_FALSE(snapshots[0].stamp.empty());

  ASSERT_TRUE(RefreshPlayerStats(Id(kFresh), 1));
  EXPECT_EQ(WithoutStamp(ReadSnapshots(Id(kFresh)).at(0)), TStatRecord{});

  EXPECT_FALSE(RefreshPlayerStats(Id(kUnknown), 1));
  EXPECT_FALSE(fs::exists("players/500300.pst"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(LiveGatewayTest, AHundredMemberClanWithEveryRoleCostsOneCallOfEachKind) {
  // Room for a busy machine's slow 100-id replies, which would be retried and
  // counted twice.
  StartGateway({"--cache-seconds", "600", "--upstream-timeout-ms", "5000"});
  const ClanId clanId = ClanId::Require(std::to_string(kClan100));
  // The main menu's fetch, then the clan window's.
  ASSERT_TRUE(FetchClanDocument(clanId));
  ASSERT_TRUE(FetchClanDocument(clanId));
  EXPECT_EQ(LayoutProblem(ReadBytes("klans/kl_html.tmp")), "");
  EXPECT_EQ(ExtractClanValue(kMembersCountKey), "100");
  WriteClanRoster(clanId);
  std::vector<TRosterRecord> expected;
  for (const auto& m : clan100["members"]) {
    expected.push_back({m["account_name"].get<std::string>(), std::to_string(m["account_id"].get<std::int64_t>()),
                        TitleOf(m["role"].get<std::string>())});
  }
  EXPECT_EQ(ReadRoster(clanId), expected);

  RefreshAllMembers(clanId, 100);
  // Every member stored its own figures (member i has 100 + i battles).
  const auto first = ReadSnapshots("600000");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].battles, 100);
  EXPECT_EQ(first[0].rating_integrated, 3000);
  EXPECT_EQ(ReadSnapshots("600099").at(0).battles, 199);

  const std::map<std::string, int> once = {
      {"clans/info", 1}, {"account/info", 1}, {"account/tanks", 1}, {"encyclopedia/vehicles", 1}};
  EXPECT_EQ(api->CallsByMethod(), once);
  EXPECT_LE(api->MostCallsAtOnce(), 2);

  // Refresh-all again within the cache time: nothing upstream.
  clock_ = clock_.addSecs(60);
  api->ResetCounts();
  ASSERT_TRUE(FetchClanDocument(clanId));
  RefreshAllMembers(clanId, 0);
  EXPECT_EQ(api->TotalCalls(), 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(LiveGatewayTest, AHundredAndFiftyMembersAreFetchedInTwoBatchesAndTiersAreAskedForByTankId) {
  // One vehicle a page: the two vehicles the members own take two pages,
  // found by meta.total even when the reply has no page_total.
  for (const bool pageTotal : {true, false}) {
    SCOPED_TRACE(pageTotal ? "with page_total" : "without page_total");
    api->SetVehiclePageSize(1);
    if (!pageTotal) api->OmitPageTotal();
    // Room for a busy machine's slow 100-id replies, as above.
    StartGateway({"--upstream-timeout-ms", "5000"});
    api->ResetCounts();
    // A working folder as new, so that every member stores again.
    fs::remove_all(kPlayersFolder);
    fs::remove_all(kKlansFolder);
    EnsureFolder(kPlayersFolder);
    const ClanId clanId = ClanId::Require(std::to_string(kClan150));
    ASSERT_TRUE(FetchClanDocument(clanId));
    WriteClanRoster(clanId);
    ASSERT_EQ(ReadRoster(clanId).size(), 150u);
    RefreshAllMembers(clanId, 150);
    const std::map<std::string, int> calls = {
        {"clans/info", 1}, {"account/info", 2}, {"account/tanks", 2}, {"encyclopedia/vehicles", 2}};
    EXPECT_EQ(api->CallsByMethod(), calls);
    EXPECT_EQ(api->MostIdsInOneCall(), 100u);
    // Only the vehicles owned, each once.
    auto asked = api->TankIdsAsked();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"1", "1", "4097", "4097"}));  // the same list on both pages
    // Member 120 (second batch): tiers 5 and 8 over 180 and 40 of 220 battles.
    const auto doc = Get(AccountPath(610120));
    EXPECT_NEAR(AverageTier(TextLines(doc.body), 220), (5.0 * 180 + 8.0 * 40) / 220, 1e-12);
  }
}

TEST_F(LiveGatewayTest, AMemberAskedForDuringThePrefetchWaitsForIt) {
  api->SetLatency(std::chrono::milliseconds(300));
  // Room for the batch's slowest reply (the sanitizer build is slow), so that
  // no try of it times out and is sent again.
  StartGateway({"--upstream-timeout-ms", "5000"});
  ASSERT_EQ(Get(ClanPath(kClan100)).status, 200);
  // The batch is still on its way: this request must not call on its own.
  const Reply member = Get(AccountPath(600042));
  ASSERT_EQ(member.status, 200) << member.body;
  EXPECT_EQ(WithoutStamp(ExtractCounters(TextLines(member.body))).battles, 142);
  EXPECT_EQ(api->Calls("account/info"), 1);
  EXPECT_EQ(api->Calls("account/tanks"), 1);
}

TEST_F(LiveGatewayTest, TheRequestLimitIsRetriedAndOtherErrorsAreAnsweredAtOnce) {
  StartGateway();
  const std::string limit = ReadBytes(FixturePath("live_error_request_limit.json"));
  const std::string unavailable = ReadBytes(FixturePath("live_error_source_not_available.json"));

  // 407 REQUEST_LIMIT_EXCEEDED twice, then the answer.
  api->Script("account/info", {{limit}, {limit}});
  const Reply retried = Get(AccountPath(kTester));
  EXPECT_EQ(retried.status, 200) << retried.body;
  EXPECT_EQ(api->Calls("account/info"), 3);

  struct Case {
    const char* what;
    std::string reply;
    int status;
    const char* code;
    int calls;  // of account/info
  };
  const std::vector<Case> cases = {
      {"504 until the five tries are used up", unavailable, 502, "UPSTREAM_UNAVAILABLE", 5},
      {"the request limit past the five tries", limit, 503, "UPSTREAM_RATE_LIMITED", 5},
      {"another 407 is final", ApiError(407, "ACCOUNT_ID_LIST_LIMIT_EXCEEDED", "account_id"), 502, "UPSTREAM_ERROR", 1},
      {"a 402 is final", ApiError(402, "ACCOUNT_ID_NOT_SPECIFIED", "account_id"), 502, "UPSTREAM_ERROR", 1},
      {"malformed JSON", "{\"status\": \"ok\", \"data\": {", 502, "UPSTREAM_MALFORMED", 1},
      {"an ok envelope without statistics",
       nlohmann::json{{"status", "ok"}, {"meta", {{"count", 1}}}, {"data", {{"500100", {{"nickname", "X"}}}}}}.dump(),
       502, "UPSTREAM_MALFORMED", 1},
      {"an HTML error page", "<html><body>502 Bad Gateway</body></html>", 502, "UPSTREAM_MALFORMED", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh gateway each time, so nothing comes from its cache.
    StartGateway();
    api->ResetCounts();
    api->Script("account/info", std::vector<FakeGameApi::Scripted>(static_cast<size_t>(c.calls), {c.reply}));
    const Reply r = Get(AccountPath(kTester));
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_EQ(ErrorCode(r), c.code);
    EXPECT_EQ(LayoutProblem(r.body), "");
    EXPECT_EQ(api->Calls("account/info"), c.calls);
  }

  // A reply that stalls past the time-out on every try.
  StartGateway();
  api->ResetCounts();
  api->Script("clans/info", std::vector<FakeGameApi::Scripted>(5, {"", 3000}));
  const auto start = std::chrono::steady_clock::now();
  const Reply stalled = Get(ClanPath(kClan100));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5 * 600 + 1500));
  EXPECT_EQ(stalled.status, 502);
  EXPECT_EQ(ErrorCode(stalled), "UPSTREAM_TIMEOUT");
  EXPECT_EQ(api->Calls("clans/info"), 5);

  // Through the program: a failed download, nothing stored.
  api->Script("account/info", std::vector<FakeGameApi::Scripted>(5, {unavailable}));
  EXPECT_FALSE(RefreshPlayerStats(Id(kTester), 1));
  EXPECT_FALSE(fs::exists("players/500100.pst"));
}

TEST_F(LiveGatewayTest, ARequestWaitingOnTheApiHoldsUpNoOtherRequest) {
  // One event loop: a request that waits on a slow upstream call must not
  // keep the loop from answering the next connection.
  StartGateway({"--threads", "1", "--upstream-timeout-ms", "5000"});
  api->Script("clans/info", {{"", 1500}});
  std::atomic<bool> clanDone{false};
  std::thread clan([&] {
    EXPECT_EQ(HttpGet(gateway->port(), ClanPath(kClan100)).status, 200);
    clanDone = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Reply topic = HttpGet(gateway->port(), "/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB");
  EXPECT_EQ(topic.status, 200);
  EXPECT_FALSE(clanDone) << "the topic waited for the slow clan request";
  clan.join();
  EXPECT_TRUE(clanDone);
}

TEST_F(LiveGatewayTest, RetriesStopBeforeTheRequestsDeadlineOfTwentyFiveSeconds) {
  // Waits of 8 s, then 16 s: a third try at 24 s, and the 32 s wait after it
  // would pass the 25 s deadline, so the answer is a 503 before 25 s.
  StartGateway({"--backoff-ms", "8000"});
  api->Script("account/info",
              std::vector<FakeGameApi::Scripted>(5, {ReadBytes(FixturePath("live_error_source_not_available.json"))}));
  httplib::Client client("127.0.0.1", gateway->port());
  client.set_read_timeout(40);
  const auto start = std::chrono::steady_clock::now();
  const auto res = client.Get(AccountPath(kTester));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(res);
  bodies.push_back(res->body);
  EXPECT_EQ(res->status, 503) << res->body;
  EXPECT_EQ(ErrorCode(Reply{res->status, res->body}), "DEADLINE_EXCEEDED");
  EXPECT_NE(res->body.find("25000 ms"), std::string::npos) << res->body;
  EXPECT_EQ(api->Calls("account/info"), 3);
  EXPECT_GE(took, std::chrono::seconds(24));
  EXPECT_LT(took, std::chrono::seconds(25));
}

TEST_F(LiveGatewayTest, UnknownClansAreNotFoundAndARefusedApplicationIdIsNotRepeated) {
  StartGateway();
  const Reply clan = Get(ClanPath(999));
  EXPECT_EQ(clan.status, 404);
  EXPECT_EQ(ErrorCode(clan), "CLAN_NOT_FOUND");

  // The API echoes a refused id in its "value": the gateway's answer (and the
  // leak check in TearDown) must not.
  api->ResetCounts();
  StartGateway({"--application-id", "0123456789abcdef0123456789abcdef"});
  const Reply refused = Get(AccountPath(kTester));
  EXPECT_EQ(refused.status, 502);
  EXPECT_NE(refused.body.find("INVALID_APPLICATION_ID"), std::string::npos) << refused.body;
  EXPECT_EQ(refused.body.find("0123456789abcdef0123456789abcdef"), std::string::npos) << refused.body;
  EXPECT_EQ(ReadBytes(errPath()).find("0123456789abcdef0123456789abcdef"), std::string::npos);
  EXPECT_EQ(api->WrongApplicationIds(), 2);  // account/info and account/tanks
}

TEST_F(LiveGatewayTest, SearchesGoToTheListMethodsAndShortTextsFindNothing) {
  StartGateway();
  EXPECT_EQ(RunSearch(SearchKind::Player, "TESTER"), (std::vector<std::string>{"Tester_One", "Tester_Fresh"}));
  EXPECT_EQ(FindFoundId(SearchKind::Player, "TESTER_ONE"), std::to_string(kTester));
  EXPECT_EQ(RunSearch(SearchKind::Clan, "STE"), (std::vector<std::string>{"STEEL"}));
  EXPECT_EQ(FindFoundId(SearchKind::Clan, "STEEL"), std::to_string(kClan100));
  EXPECT_EQ(api->Calls("account/list"), 1);
  EXPECT_EQ(api->Calls("clans/list"), 1);

  // No match: a 200 with no results.
  const Reply none = Get(SearchPath(false, "QQQQQ"));
  EXPECT_EQ(none.status, 200);
  EXPECT_EQ(LayoutProblem(none.body), "");
  EXPECT_TRUE(nlohmann::json::parse(none.body)["data"]["items"].empty());
  EXPECT_TRUE(RunSearch(SearchKind::Clan, "NOSUCH").empty());

  // Too short for the API: nothing found, nothing asked.
  api->ResetCounts();
  EXPECT_TRUE(RunSearch(SearchKind::Player, "TE").empty());
  EXPECT_TRUE(RunSearch(SearchKind::Clan, "S").empty());
  EXPECT_EQ(api->TotalCalls(), 0);
  const Reply shortOne = Get(SearchPath(false, "ab"));
  EXPECT_EQ(shortOne.status, 200);
  EXPECT_TRUE(nlohmann::json::parse(shortOne.body)["data"]["items"].empty());
  // Two letters are enough for clans.
  EXPECT_EQ(RunSearch(SearchKind::Clan, "HU"), (std::vector<std::string>{"HUGE"}));

  // An API that still finds the text too short answers at once, no retry.
  api->ResetCounts();
  api->Script("account/list", {{ReadBytes(FixturePath("live_error_search_length.json"))}});
  EXPECT_TRUE(RunSearch(SearchKind::Player, "ABC").empty());
  EXPECT_EQ(api->Calls("account/list"), 1);
}

TEST_F(LiveGatewayTest, ProfilePagesRedirectToTheRealmsSiteAndTheTopicIsOurs) {
  const std::vector<std::pair<std::string, std::string>> realms = {{"eu", "https://worldoftanks.eu"},
                                                                   {"na", "https://worldoftanks.com"},
                                                                   {"asia", "https://worldoftanks.asia"},
                                                                   {"su", "https://tanki.su"}};
  for (const auto& [realm, site] : realms) {
    StartGateway({"--live", realm});
    httplib::Client client("127.0.0.1", gateway->port());
    const auto res = client.Get("/community/accounts/500100");
    ASSERT_TRUE(res) << realm;
    EXPECT_EQ(res->status, 302) << realm;
    EXPECT_EQ(res->get_header_value("Location"), site + "/community/accounts/500100/") << realm;
  }
  const Reply topic = Get("/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB");
  EXPECT_EQ(topic.status, 200);
  EXPECT_NE(topic.body.find("<title>Бронтал 1.2 [24.03.2013]"), std::string::npos);
  // No simulated world to steer.
  EXPECT_EQ(Get("/_sim/world").status, 404);
  EXPECT_EQ(HttpPost(gateway->port(), "/_sim/advance?battles=1").status, 404);
  EXPECT_EQ(api->TotalCalls(), 0);
}

// The executable run to its end with its output in a file: exit status, output.
std::pair<int, std::string> RunToEnd(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
  const fs::path out = fs::current_path() / "run.out";
  args.insert(args.begin(), StatServerPath());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("BRONTAL_APPLICATION_ID=", 0) != 0) envStrings.emplace_back(*e);
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return {-1, ""};
  int status = 0;
  waitpid(pid, &status, 0);
  std::string text = ReadBytes(out);
  fs::remove(out);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST_F(LiveGatewayTest, BadLiveOptionsStopItAtStartWithStatus2) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--live", "ru", "--application-id", kAppId}, {}, "bad --live ru (one of eu, na, asia, su)"},
      {{"--live", "EU", "--application-id", kAppId}, {}, "bad --live EU"},
      {{"--live", "eu"}, {}, "--live needs an application id"},
      {{"--live", "eu"}, {"BRONTAL_APPLICATION_ID="}, "--live needs an application id"},
      {{"--live", "eu", "--application-id", kAppId, "--upstream", "ftp://127.0.0.1:1"},
       {},
       "--upstream must be an http:// or https:// address"},
      {{"--live", "eu", "--application-id", kAppId, "--upstream", "file:///etc/passwd"},
       {},
       "--upstream must be an http:// or https:// address"},
      {{"--live", "eu", "--application-id", kAppId, "--upstream", "http://127.0.0.1:1/wot/"},
       {},
       "--upstream takes a scheme and a host[:port] only"},
      {{"--live", "eu", "--application-id", std::string(kAppId) + "&x=1"}, {}, "--application-id: the application id"},
      {{"--upstream", "http://127.0.0.1:1", "--application-id", kAppId}, {}, "--upstream needs --live REALM"},
      {{"--live", "eu", "--application-id", kAppId, "--rate", "0"}, {}, "bad --rate 0"},
      // The program stops waiting after 30 s: a longer deadline would be no deadline.
      {{"--live", "eu", "--application-id", kAppId, "--request-deadline-ms", "30000"},
       {},
       "bad --request-deadline-ms 30000 (100 to 29000)"},
      {{"--live", "eu", "--application-id", kAppId, "--player-cache-seconds", "-1"},
       {},
       "bad --player-cache-seconds -1"},
      {{"--live", "eu", "--application-id", kAppId, "--cache-dir", ""}, {}, "empty --cache-dir"},
      {{"--check", "--application-id", kAppId}, {}, "--check needs --live REALM"},
      {{"--live", "eu", "--check"}, {"BRONTAL_APPLICATION_ID="}, "--live needs an application id"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const auto [status, output] = RunToEnd(c.args, c.env);
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find(std::string("brontal-statserver: ") + c.message), std::string::npos) << output;
    EXPECT_EQ(output.find(kAppId), std::string::npos) << output;
  }

  // The id from the environment is enough.
  ScopedEnv env;
  env.Set("BRONTAL_APPLICATION_ID", kAppId);
  StatServerProcess fromEnvironment({"--live", "na", "--upstream", upstream}, errPath().string());
  EXPECT_EQ(HttpGet(fromEnvironment.port(), AccountPath(kTester)).status, 200);
  EXPECT_EQ(api->WrongApplicationIds(), 0);
}

}  // namespace
}  // namespace brontal::test
