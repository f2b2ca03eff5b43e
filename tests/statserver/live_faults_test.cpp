// The live gateway against a fake upstream that fails the way the real
// service does (proxy pages, resets, refusals, stalls, gaps in the vehicle
// table), and what each fault costs: the upstream calls counted and the
// answer the program gets. Also the limiter's promise, the two cache times,
// the tier table on disk and replies built to hurt.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "service/refresh.h"
#include "statserver/live_source.h"
#include "store/text_lines.h"
#include "support/fake_game_api.h"
#include "tests/statserver/server_fixture.h"
#include "tests/support/temp_work_dir.h"

namespace brontal::test {
namespace {

namespace fs = std::filesystem;
using statserver::LiveSource;
using std::chrono::milliseconds;

constexpr const char* kAppId = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
constexpr std::int64_t kTester = 500100;  // fixture: tiers 5, 6, 4 over 400, 300, 300 battles
constexpr std::int64_t kClan = 700100;    // 100 members from 600000, tanks 1 and 4097

std::string CodeOf(const std::string& body) {
  const auto j = nlohmann::json::parse(body, nullptr, false);
  return j.is_object() && j.contains("status_code") ? j["status_code"].get<std::string>() : "<" + body + ">";
}

// The gateway's resident memory in KiB, from /proc.
long ResidentKib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A port nothing listens on (bound, then let go).
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0) << "no port to be had";
  socklen_t n = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

class LiveFaultsTest : public WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    api = std::make_unique<FakeGameApi>(kAppId);
    api->LoadFixtures(BRONTAL_FIXTURES_DIR);
    AddGeneratedClan(*api, kClan, "STEEL", 100, 600000);
  }
  void TearDown() override {
    // Whatever happened, the id left the gateway only upstream, whole or in
    // any piece of 8 characters, in any letter case.
    std::string seen = Log();
    for (const auto& b : bodies) seen += b;
    std::transform(seen.begin(), seen.end(), seen.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string id = kAppId;
    for (size_t i = 0; i + 8 <= id.size(); ++i)
      EXPECT_EQ(seen.find(id.substr(i, 8)), std::string::npos) << "a piece of the id leaked: " << id.substr(i, 8);
    gateway.reset();
    api.reset();
    WorkDirTest::TearDown();
  }
  static fs::path ErrPath() { return fs::current_path() / "gateway.err"; }
  std::string Log() const {
    std::ifstream in(ErrPath());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void StartGateway(std::vector<std::string> extra = {}, std::string upstream = {}) {
    if (upstream.empty()) {
      if (started.empty()) started = api->Start();
      upstream = started;
    }
    std::vector<std::string> args = {"--live", "eu",  "--upstream",   upstream, "--application-id",      kAppId,
                                     "--rate", "100", "--backoff-ms", "10",     "--upstream-timeout-ms", "1500"};
    args.insert(args.end(), extra.begin(), extra.end());
    gateway.reset();
    gateway = std::make_unique<StatServerProcess>(args, ErrPath().string());
  }
  Reply Get(const std::string& path, int readTimeoutS = 10) {
    httplib::Client client("127.0.0.1", gateway->port());
    client.set_read_timeout(readTimeoutS);
    const auto res = client.Get(path);
    Reply r = res ? Reply{res->status, res->body} : Reply{};
    bodies.push_back(r.body);
    return r;
  }
  // The program's opening of the clan: its document, then every member's.
  int OpenClan() {
    int ok = Get(ClanPath(kClan)).status == 200 ? 1 : 0;
    for (int i = 0; i < 100; ++i) ok += Get(AccountPath(600000 + i)).status == 200 ? 1 : 0;
    return ok;
  }

  std::unique_ptr<FakeGameApi> api;
  std::unique_ptr<StatServerProcess> gateway;
  std::vector<std::string> bodies;
  std::string started;  // the fake's address once it serves
};

const std::string kHtml504 =
    "<html><head><title>504 Gateway Time-out</title></head><body><center><h1>504 Gateway Time-out</h1></center>"
    "</body></html>";

TEST_F(LiveFaultsTest, PassingFaultsAreRetriedAndFinalOnesAnsweredAtOnce) {
  struct Case {
    const char* what;
    std::vector<FakeGameApi::Scripted> replies;  // of account/info, in turn
    int status;
    const char* code;
    int calls;  // of account/info
  };
  const std::vector<Case> cases = {
      {"an HTML 504 page", {{kHtml504, 0, 504}}, 200, "NO_ERROR", 2},
      {"a 502 and a 503 page",
       {{"<html>502 Bad Gateway</html>", 0, 502}, {"Service Unavailable", 0, 503}},
       200,
       "NO_ERROR",
       3},
      {"an empty 500", {{" ", 0, 500}}, 200, "NO_ERROR", 2},
      {"a connection cut before the reply", {{"", 0, 200, true}}, 200, "NO_ERROR", 2},
      {"a stall past the time-out", {{"", 3000}}, 200, "NO_ERROR", 2},
      {"HTML 504 pages on every try", std::vector<FakeGameApi::Scripted>(5, {kHtml504, 0, 504}), 502, "UPSTREAM_ERROR",
       5},
      {"a 404 page is final", {{"<html>Not Found</html>", 0, 404}}, 502, "UPSTREAM_ERROR", 1},
      {"INVALID_APPLICATION_ID is final",
       {{ApiError(407, "INVALID_APPLICATION_ID", "application_id")}},
       502,
       "UPSTREAM_ERROR",
       1},
      {"APPLICATION_IS_BLOCKED is final", {{ApiError(407, "APPLICATION_IS_BLOCKED")}}, 502, "UPSTREAM_ERROR", 1},
      {"INVALID_IP_ADDRESS is final", {{ApiError(407, "INVALID_IP_ADDRESS")}}, 502, "UPSTREAM_ERROR", 1},
      {"METHOD_DISABLED is final", {{ApiError(405, "METHOD_DISABLED", "method")}}, 502, "UPSTREAM_ERROR", 1},
      {"METHOD_NOT_FOUND is final", {{ApiError(404, "METHOD_NOT_FOUND", "method")}}, 502, "UPSTREAM_ERROR", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartGateway();
    api->ResetCounts();
    api->Script("account/info", c.replies);
    const Reply r = Get(AccountPath(kTester));
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_EQ(CodeOf(r.body), c.code);
    EXPECT_EQ(api->Calls("account/info"), c.calls);
    if (std::string(c.code) != "NO_ERROR") {
      EXPECT_NE(r.body.find("account/info"), std::string::npos) << r.body;
    }
  }
}

TEST_F(LiveFaultsTest, AConnectionRefusedIsRetriedUntilTheServiceListens) {
  const int port = FreePort();
  StartGateway({"--backoff-ms", "200"}, "http://127.0.0.1:" + std::to_string(port));
  std::thread late([&] {
    std::this_thread::sleep_for(milliseconds(300));
    api->Start(port);
  });
  const Reply r = Get(AccountPath(kTester));
  late.join();
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(api->Calls("account/info"), 1);  // the refused tries never arrived
}

TEST_F(LiveFaultsTest, OneFaultInABatchCostsAtMostThreeCallsMore) {
  struct Case {
    const char* what;
    const char* method;
    FakeGameApi::Scripted reply;
  };
  const std::vector<Case> cases = {
      {"a 502 page on the batch's account/tanks", "account/tanks", {"<html>502 Bad Gateway</html>", 0, 502}},
      {"a 502 page on the batch's account/info", "account/info", {"<html>502 Bad Gateway</html>", 0, 502}},
      {"the request limit on the batch's account/tanks", "account/tanks", {ApiError(407, "REQUEST_LIMIT_EXCEEDED")}},
      {"a stall past the time-out on the batch's account/info", "account/info", {"", 3000}},
      {"a cut connection on the tiers", "encyclopedia/vehicles", {"", 0, 200, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartGateway();
    api->ResetCounts();
    api->Script(c.method, {c.reply});
    EXPECT_EQ(OpenClan(), 101);
    // Without a fault: clans/info, account/info, account/tanks, the tiers.
    EXPECT_LE(api->TotalCalls(), 4 + 3) << testing::PrintToString(api->CallsByMethod());
    EXPECT_GE(api->TotalCalls(), 5);
  }
}

TEST_F(LiveFaultsTest, AnAccountsTwoCallsGoOutTogetherAndEachIsRetriedOnItsOwn) {
  // Slow enough that calls made one after the other could not meet.
  api->SetLatency(milliseconds(300));
  struct Case {
    const char* what;
    const char* failing;  // the method whose first try fails, or none
    int infoCalls, tanksCalls;
  };
  const std::vector<Case> cases = {
      {"both answer at once", nullptr, 1, 1},
      {"account/tanks fails once", "account/tanks", 1, 2},
      {"account/info fails once", "account/info", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartGateway();
    api->ResetCounts();
    if (c.failing) api->Script(c.failing, {{"<html>502 Bad Gateway</html>", 0, 502}});
    const Reply r = Get(AccountPath(kTester));
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(api->Calls("account/info"), c.infoCalls);
    EXPECT_EQ(api->Calls("account/tanks"), c.tanksCalls);
    // Side by side, and never more than the gate's two.
    EXPECT_EQ(api->MostCallsAtOnce(), 2);
  }
}

TEST_F(LiveFaultsTest, ABatchThatFailedForGoodKeepsItsGoodHalfAndEachMemberAsksOnce) {
  StartGateway();
  api->Script("account/tanks", std::vector<FakeGameApi::Scripted>(5, {"<html>502 Bad Gateway</html>", 0, 502}));
  ASSERT_EQ(Get(ClanPath(kClan)).status, 200);
  // Member by member, only the half that failed, once each.
  for (int i = 0; i < 3; ++i) {
    const Reply r = Get(AccountPath(600000 + i));
    EXPECT_EQ(r.status, 200) << r.body;
  }
  EXPECT_EQ(api->Calls("account/info"), 1);
  EXPECT_EQ(api->Calls("account/tanks"), 5 + 3);
  EXPECT_NE(Log().find("prefetch of 100 accounts"), std::string::npos) << Log();
}

TEST_F(LiveFaultsTest, ADeadlineBoundsEveryWaitOfARequest) {
  // A silent upstream: the request ends with a 503 by its deadline, however
  // long a single call may take.
  StartGateway({"--request-deadline-ms", "1500", "--upstream-timeout-ms", "10000"});
  api->Script("account/info", {{"", 5000}});
  auto start = std::chrono::steady_clock::now();
  Reply r = Get(AccountPath(kTester));
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 503) << r.body;
  EXPECT_EQ(CodeOf(r.body), "DEADLINE_EXCEEDED");
  EXPECT_GE(took, milliseconds(1400));
  EXPECT_LT(took, milliseconds(3000));

  // A member waiting for a slow clan batch gives up by its own deadline too.
  StartGateway({"--request-deadline-ms", "1500", "--upstream-timeout-ms", "10000"});
  api->ResetCounts();
  api->Script("account/info", std::vector<FakeGameApi::Scripted>(3, {"", 4000}));
  ASSERT_EQ(Get(ClanPath(kClan)).status, 200);
  start = std::chrono::steady_clock::now();
  r = Get(AccountPath(600007));
  took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 503) << r.body;
  EXPECT_LT(took, milliseconds(3000));
  // The batch's call, and at most one of the member's own if the batch gave
  // up (its deadline began a little earlier) while the member still had time.
  EXPECT_LE(api->Calls("account/info"), 2);
}

TEST_F(LiveFaultsTest, VehiclesTheEncyclopediaLacksAreAskedForByIdThenCountedAtTheAverageOrRefused) {
  // 2% of the battles in a vehicle no longer listed: the known average.
  nlohmann::json info = MemberInfo(800001, "Owner_Small", 0);  // 100 battles
  api->AddAccount(800001, info,
                  nlohmann::json::array({{{"tank_id", 1}, {"statistics", {{"battles", 98}}}},
                                         {{"tank_id", 63505}, {"statistics", {{"battles", 2}}}}}));
  // 40%: no average tier to be had.
  api->AddAccount(800002, MemberInfo(800002, "Owner_Large", 0),
                  nlohmann::json::array({{{"tank_id", 1}, {"statistics", {{"battles", 60}}}},
                                         {{"tank_id", 63505}, {"statistics", {{"battles", 40}}}}}));
  StartGateway();
  const Reply small = Get(AccountPath(800001));
  ASSERT_EQ(small.status, 200) << small.body;
  const auto doc = nlohmann::json::parse(small.body);
  double tierSum = 0;
  for (const auto& v : doc["data"]["vehicles"]) tierSum += v["level"].get<double>() * v["battle_count"].get<double>();
  EXPECT_DOUBLE_EQ(tierSum / 100, 5.0);
  auto asked = api->TankIdsAsked();
  EXPECT_NE(std::find(asked.begin(), asked.end(), "63505"), asked.end());
  EXPECT_NE(Log().find("63505"), std::string::npos) << Log();

  const Reply large = Get(AccountPath(800002));
  EXPECT_EQ(large.status, 502) << large.body;
  EXPECT_NE(large.body.find("unknown vehicle tier"), std::string::npos) << large.body;
  // The unknown vehicle was remembered: not asked for again.
  EXPECT_EQ(api->Calls("encyclopedia/vehicles"), 1);
}

TEST_F(LiveFaultsTest, DisbandedClansHiddenStatisticsAndNullCounters) {
  api->AddClan(700900, {{"clan_id", 700900},
                        {"is_clan_disbanded", true},
                        {"updated_at", 1700000000},
                        {"members", nullptr},
                        {"members_count", nullptr},
                        {"tag", nullptr}});
  nlohmann::json hidden = MemberInfo(800010, "Hidden_One", 1);
  hidden["statistics"] = nullptr;
  api->AddAccount(800010, hidden, nullptr);
  nlohmann::json noHits = MemberInfo(800011, "No_Hits", 2);
  noHits["statistics"]["all"]["hits_percents"] = nullptr;
  api->AddAccount(800011, noHits, MemberTanks(2));
  StartGateway();

  const Reply clan = Get(ClanPath(700900));
  EXPECT_EQ(clan.status, 404) << clan.body;
  EXPECT_EQ(CodeOf(clan.body), "CLAN_DISBANDED");
  const Reply account = Get(AccountPath(800010));
  EXPECT_EQ(account.status, 404) << account.body;
  EXPECT_EQ(CodeOf(account.body), "STATISTICS_HIDDEN");
  for (int i = 0; i < 2; ++i) {
    const Reply nulls = Get(AccountPath(800011));
    ASSERT_EQ(nulls.status, 200) << nulls.body;
    const TStatRecord read = ExtractCounters(TextLines(nulls.body));
    EXPECT_EQ(read.hit_percent, 0);
    EXPECT_EQ(read.battles, 102);
  }
  // Logged once for the account, however often it is asked for.
  const std::string log = Log();
  const auto first = log.find("account 800011: no data (null) in statistics.all.hits_percents");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("account 800011: no data", first + 1), std::string::npos) << log;
}

TEST_F(LiveFaultsTest, TheLimiterStartsAtMostRateCallsInAnySecond) {
  // Distinct searches asked for at once, each one upstream call.
  auto burst = [&](int n) {
    std::vector<std::thread> clients;
    std::atomic<int> ok{0};
    for (int i = 0; i < n; ++i) {
      clients.emplace_back([&, i] {
        httplib::Client client("127.0.0.1", gateway->port());
        client.set_read_timeout(30);
        const auto res = client.Get(SearchPath(false, "PLAYER" + std::to_string(i)));
        if (res && res->status == 200) ++ok;
      });
    }
    for (auto& c : clients) c.join();
    return ok.load();
  };
  StartGateway({"--rate", "3"});
  api->ResetCounts();
  EXPECT_EQ(burst(10), 10);
  EXPECT_EQ(api->Calls("account/list"), 10);
  EXPECT_LE(api->MostCallsInASecond(), 3u);
  EXPECT_LE(api->MostCallsAtOnce(), 2);

  // An API that refuses the 11th call within a second never has to.
  api->SetLatency(milliseconds(20));
  StartGateway({"--rate", "10"});
  api->ResetCounts();
  api->LimitCallsPerSecond(10);
  EXPECT_EQ(burst(30), 30);
  EXPECT_EQ(api->RefusedForTheLimit(), 0);
  EXPECT_EQ(api->Calls("account/list"), 30);
}

TEST_F(LiveFaultsTest, ThePlayersOwnRefreshIsFreshWhileAClansBatchIsKept) {
  StartGateway({"--player-cache-seconds", "2", "--cache-seconds", "600"});
  ASSERT_EQ(Get(AccountPath(kTester)).status, 200);
  ASSERT_EQ(Get(AccountPath(kTester)).status, 200);
  EXPECT_EQ(api->Calls("account/info"), 1);  // within the player's cache time
  ASSERT_EQ(OpenClan(), 101);
  const int afterOpening = api->Calls("account/info");
  std::this_thread::sleep_for(milliseconds(2200));
  ASSERT_EQ(Get(AccountPath(kTester)).status, 200);
  EXPECT_EQ(api->Calls("account/info"), afterOpening + 1);  // past it: asked again
  // A member of the clan's batch is still served from it.
  ASSERT_EQ(Get(AccountPath(600042)).status, 200);
  EXPECT_EQ(api->Calls("account/info"), afterOpening + 1);
  // Searches are kept for --cache-seconds too.
  ASSERT_EQ(Get(SearchPath(false, "TESTER")).status, 200);
  ASSERT_EQ(Get(SearchPath(false, "TESTER")).status, 200);
  EXPECT_EQ(api->Calls("account/list"), 1);
}

TEST_F(LiveFaultsTest, TheTierTableSurvivesARestartInTheCacheFolderForADay) {
  const fs::path folder = fs::current_path() / "data";
  fs::create_directories(folder);
  const fs::path file = folder / LiveSource::TierFileName("eu");
  StartGateway({"--cache-dir", folder.string()});
  ASSERT_EQ(Get(AccountPath(kTester)).status, 200);
  EXPECT_EQ(api->Calls("encyclopedia/vehicles"), 1);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file.string() + ".new"));

  // The launcher starts a new gateway with every program start.
  StartGateway({"--cache-dir", folder.string()});
  api->ResetCounts();
  const Reply again = Get(AccountPath(kTester));
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(api->Calls("encyclopedia/vehicles"), 0);
  EXPECT_NE(again.body.find("\"level\": 6"), std::string::npos);

  // A table written more than a day ago, or damaged, is asked for again.
  std::string text;
  {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    text = line + "\n";
    const auto old = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch() - std::chrono::hours(25))
                         .count();
    for (const std::int64_t tank : {1, 33, 1025}) text += std::to_string(tank) + " 9 " + std::to_string(old) + "\n";
  }
  for (const std::string& content : {text, std::string("garbage\n1 5")}) {
    {
      std::ofstream out(file, std::ios::trunc);
      out << content;
    }
    StartGateway({"--cache-dir", folder.string()});
    api->ResetCounts();
    const Reply fresh = Get(AccountPath(kTester));
    ASSERT_EQ(fresh.status, 200);
    EXPECT_EQ(api->Calls("encyclopedia/vehicles"), 1);
    EXPECT_EQ(fresh.body.find("\"level\": 9"), std::string::npos);
  }
}

TEST_F(LiveFaultsTest, HostileRepliesAreRefusedAndTheGatewayGoesOn) {
  const std::string deep =
      "{\"status\": \"ok\", \"data\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
  nlohmann::json huge = MemberInfo(kTester, "Tester_One", 0);
  huge["private"] = nlohmann::json::array();
  const std::string filler(1000, 'x');
  for (int i = 0; i < 28000; ++i) huge["private"].push_back(filler);
  const std::string hugeReply =
      nlohmann::json{{"status", "ok"}, {"meta", {{"count", 1}}}, {"data", {{std::to_string(kTester), huge}}}}.dump();
  nlohmann::json rich = MemberInfo(kTester, "Tester_One", 0);
  rich["statistics"]["all"]["wins"] = 100000000000000000LL;
  nlohmann::json lucky = MemberInfo(kTester, "Tester_One", 0);
  lucky["statistics"]["all"]["wins"] = lucky["statistics"]["all"]["battles"].get<int>() + 1;
  auto envelope = [](const nlohmann::json& entry) {
    return nlohmann::json{{"status", "ok"}, {"meta", {{"count", 1}}}, {"data", {{std::to_string(kTester), entry}}}}
        .dump();
  };
  const std::string echo = nlohmann::json{
      {"status", "error"},
      {"error",
       {{"code", 407},
        {"message", std::string(80, '#') + " INVALID_APPLICATION_ID " +
                        [] {
                          std::string up = kAppId;
                          for (auto& ch : up) ch = static_cast<char>(std::toupper(ch));
                          return up;
                        }()},
        {"field", std::string(45, '-') + kAppId},
        {"value", kAppId}}}}.dump();
  struct Case {
    const char* what;
    std::string reply;
    int status;
    const char* inBody;
  };
  const std::vector<Case> cases = {
      {"nesting 200,000 deep", deep, 502, "nests deeper than 64"},
      {"a 28 MB array inside the account", hugeReply, 502, "reply too large"},
      {"1e17 wins", envelope(rich), 502, "statistics.all.wins"},
      {"wins over battles", envelope(lucky), 502, "statistics.all.wins"},
      {"an error echoing the id", echo, 502, "upstream error 407 ####"},
  };
  // Time enough for the biggest reply: no try may time out and use up the
  // scripted one (the sanitizer build is slow).
  StartGateway({"--upstream-timeout-ms", "20000"});
  const long before = ResidentKib(gateway->pid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    api->Script("account/info", {{c.reply}});
    const Reply r = Get(AccountPath(kTester));
    EXPECT_EQ(r.status, c.status) << r.body.substr(0, 300);
    EXPECT_NE(r.body.find(c.inBody), std::string::npos) << r.body.substr(0, 300);
    // The gateway is still there and answers the next request.
    const Reply next = Get(AccountPath(500200));
    EXPECT_EQ(next.status, 200);
  }
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer build keeps freed memory in quarantine: no bound to be read there.
  EXPECT_LT(ResidentKib(gateway->pid()) - before, 10 * 1024);
#else
  static_cast<void>(before);
#endif

  // A vehicle table claiming 5,000 pages: read no further than the ids asked.
  StartGateway();
  api->ResetCounts();
  nlohmann::json page = nlohmann::json::object();
  for (int i = 0; i < 100; ++i) page[std::to_string(90000 + i)] = {{"tier", 3}, {"tank_id", 90000 + i}};
  api->Script("encyclopedia/vehicles",
              {{nlohmann::json{{"status", "ok"},
                               {"meta", {{"count", 100}, {"page_total", 5000}, {"total", 500000}, {"limit", 100}}},
                               {"data", page}}
                    .dump()}});
  const auto start = std::chrono::steady_clock::now();
  const Reply many = Get(AccountPath(kTester));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
  EXPECT_EQ(api->Calls("encyclopedia/vehicles"), 1);
  EXPECT_EQ(many.status, 502);  // none of its vehicles was in the reply
  EXPECT_NE(many.body.find("unknown vehicle tier"), std::string::npos) << many.body;
}

}  // namespace
}  // namespace brontal::test
