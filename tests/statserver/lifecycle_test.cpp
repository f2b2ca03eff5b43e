// The executable's options, its control requests, loading a world, stopping
// on signals, and bad requests that must get an error and leave it serving.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <fstream>
#include <future>

#include "statserver/server.h"
#include "tests/statserver/layout_check.h"
#include "tests/statserver/server_fixture.h"
#include "tests/support/temp_work_dir.h"

namespace brontal::test {
namespace {

std::int64_t BattlesInDocument(const std::string& doc) {
  const auto lines = SplitLines(doc);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].find("Проведено боёв:") != std::string::npos) return std::stoll(DigitsOf(lines[i + 1]));
  }
  return -1;
}

TEST(LifecycleTest, AdvancePlaysBattlesForOneAccountOrAll) {
  StatServerProcess server;
  const auto world = WorldOf(server.port(), "?vehicles=0");
  const auto& a = world["players"][3];
  const auto& b = world["players"][4];
  const auto idA = a["id"].get<std::int64_t>();
  const auto idB = b["id"].get<std::int64_t>();
  const auto battlesA = a["counters"]["battles"].get<std::int64_t>();
  const auto battlesB = b["counters"]["battles"].get<std::int64_t>();

  const Reply one = HttpPost(server.port(), "/_sim/advance?battles=7&account_id=" + std::to_string(idA));
  ASSERT_EQ(one.status, 200) << one.body;
  EXPECT_EQ(LayoutProblem(one.body), "");
  EXPECT_EQ(nlohmann::json::parse(one.body)["played"], 7);
  EXPECT_EQ(BattlesInDocument(HttpGet(server.port(), AccountPath(idA)).body), battlesA + 7);
  EXPECT_EQ(BattlesInDocument(HttpGet(server.port(), AccountPath(idB)).body), battlesB);

  ASSERT_EQ(HttpPost(server.port(), "/_sim/advance?battles=2").status, 200);
  EXPECT_EQ(BattlesInDocument(HttpGet(server.port(), AccountPath(idA)).body), battlesA + 9);
  EXPECT_EQ(BattlesInDocument(HttpGet(server.port(), AccountPath(idB)).body), battlesB + 2);

  struct Case {
    std::string query;
    int status;
  };
  for (const Case& c : std::vector<Case>{{"", 400},
                                         {"?battles=0", 400},
                                         {"?battles=10001", 400},
                                         {"?battles=x", 400},
                                         {"?battles=1&account_id=abc", 400},
                                         {"?battles=1&account_id=1", 404}}) {
    const Reply r = HttpPost(server.port(), "/_sim/advance" + c.query);
    EXPECT_EQ(r.status, c.status) << c.query;
    EXPECT_EQ(LayoutProblem(r.body), "") << c.query;
  }
  EXPECT_EQ(HttpPost(server.port(), "/_sim/other").status, 404);
}

TEST(LifecycleTest, TheSameSeedServesTheSameDocuments) {
  StatServerProcess first({"--seed", "42"});
  StatServerProcess second({"--seed", "42"});
  StatServerProcess other({"--seed", "43"});
  const auto id = WorldOf(first.port(), "?vehicles=0")["players"][20]["id"].get<std::int64_t>();
  const auto cut = [](std::string doc) {  // the "updated_at" line follows the clock
    const auto at = doc.find("\"updated_at\"");
    return at == std::string::npos ? doc : doc.erase(at, doc.find('\n', at) - at);
  };
  EXPECT_EQ(cut(HttpGet(first.port(), AccountPath(id)).body), cut(HttpGet(second.port(), AccountPath(id)).body));
  EXPECT_NE(cut(HttpGet(first.port(), AccountPath(id)).body), cut(HttpGet(other.port(), AccountPath(id)).body));
}

class DataFileTest : public WorkDirTest {};

TEST_F(DataFileTest, AWorldDumpLoadsWithDataAndServesTheSameDocuments) {
  StatServerProcess source;
  ASSERT_EQ(HttpPost(source.port(), "/_sim/advance?battles=3").status, 200);
  const Reply dump = HttpGet(source.port(), "/_sim/world");
  ASSERT_EQ(dump.status, 200);
  WriteBytes("world.json", dump.body);
  StatServerProcess loaded({"--data", (std::filesystem::current_path() / "world.json").string()});
  const auto world = nlohmann::json::parse(dump.body);
  for (const size_t i : {size_t{0}, size_t{50}, size_t{150}}) {
    const auto id = world["players"][i]["id"].get<std::int64_t>();
    auto a = HttpGet(source.port(), AccountPath(id)).body;
    auto b = HttpGet(loaded.port(), AccountPath(id)).body;
    EXPECT_EQ(BattlesInDocument(a), BattlesInDocument(b));
    EXPECT_EQ(a.substr(a.find("\"summary\"")), b.substr(b.find("\"summary\"")));
  }
  for (const auto& clan : world["clans"]) {
    const auto id = clan["id"].get<std::int64_t>();
    EXPECT_EQ(HttpGet(source.port(), ClanPath(id)).body, HttpGet(loaded.port(), ClanPath(id)).body);
  }
}

TEST_F(DataFileTest, BadOptionsAndBadWorldsEndTheProgramWithAnError) {
  WriteBytes("broken.json", "{\"players\": [");
  WriteBytes("inconsistent.json", R"({"players": [{"id": 1, "name": "A", "counters": {"battles": 1, "wins": 2}}]})");
  const auto exitCode = [](int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; };
  EXPECT_EQ(exitCode(RunStatServerToEnd({"--port", "x"})), 2);
  EXPECT_EQ(exitCode(RunStatServerToEnd({"--port", "70000"})), 2);
  EXPECT_EQ(exitCode(RunStatServerToEnd({"--battles-per-minute", "-1"})), 2);
  EXPECT_EQ(exitCode(RunStatServerToEnd({"--latency-ms"})), 2);
  EXPECT_EQ(exitCode(RunStatServerToEnd({"--frobnicate", "1"})), 2);
  EXPECT_EQ(exitCode(RunStatServerToEnd({"--seed", "99999999999999999999"})), 2);
  EXPECT_EQ(exitCode(RunStatServerToEnd({"--threads", "0"})), 2);
  EXPECT_EQ(exitCode(RunStatServerToEnd({"--help"})), 0);
  EXPECT_EQ(exitCode(RunStatServerToEnd(
                {"--port", "0", "--data", (std::filesystem::current_path() / "missing.json").string()})),
            1);
  EXPECT_EQ(exitCode(RunStatServerToEnd(
                {"--port", "0", "--data", (std::filesystem::current_path() / "broken.json").string()})),
            1);
  EXPECT_EQ(exitCode(RunStatServerToEnd(
                {"--port", "0", "--data", (std::filesystem::current_path() / "inconsistent.json").string()})),
            1);
}

TEST(LifecycleTest, TokenAndPublishedVersionOptions) {
  StatServerProcess server({"--token", "Another-Token", "--published-version", "Бронтал 1.3 [01.05.2013]"});
  const auto id = WorldOf(server.port(), "?vehicles=0")["players"][0]["id"].get<std::int64_t>();
  EXPECT_EQ(HttpGet(server.port(), AccountPath(id)).status, 403);
  EXPECT_EQ(HttpGet(server.port(), AccountPath(id, "Another-Token")).status, 200);
  const Reply page = HttpGet(server.port(), "/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB");
  EXPECT_NE(page.body.find("<title>Бронтал 1.3 [01.05.2013]"), std::string::npos);

  // A bare version text gets the program's name in front, or no check could see it.
  StatServerProcess bare({"--published-version", "1.4 [02.06.2013]"});
  EXPECT_NE(HttpGet(bare.port(), "/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB")
                .body.find("<title>Бронтал 1.4 [02.06.2013]"),
            std::string::npos);
}

TEST(LifecycleTest, SigintAndSigtermStopItCleanly) {
  for (const int signal : {SIGINT, SIGTERM}) {
    StatServerProcess server;
    ASSERT_EQ(HttpGet(server.port(), "/nothing").status, 404);
    const int status = server.Stop(signal);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(server.ReadLine(std::chrono::seconds(2)), "stopped");
  }
}

// An IPv4 address of this machine other than loopback, or "" when it has none.
std::string OtherLocalAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  std::string found;
  for (const ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text));
    found = text;
  }
  freeifaddrs(list);
  return found;
}

Reply RequestTo(const std::string& address, int port, const std::string& path, bool post) {
  httplib::Client client(address, port);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  const auto res = post ? client.Post(path) : client.Get(path);
  if (!res) return {};
  return {res->status, res->body};
}

TEST(LifecycleTest, HostOptionAndControlRequestsFromLoopbackOnly) {
  const std::string other = OtherLocalAddress();
  if (other.empty()) GTEST_SKIP() << "this machine has no address besides loopback";

  // By default only loopback listens.
  {
    StatServerProcess local;
    EXPECT_EQ(local.hostPort(), "127.0.0.1:" + std::to_string(local.port()));
    EXPECT_EQ(RequestTo(other, local.port(), "/nothing", false).status, 0) << "reachable from " << other;
  }

  StatServerProcess server({"--host", "0.0.0.0"});
  EXPECT_EQ(server.hostPort(), "0.0.0.0:" + std::to_string(server.port()));
  const auto id = WorldOf(server.port(), "?vehicles=0")["players"][5]["id"].get<std::int64_t>();
  const std::string advance = "/_sim/advance?battles=3&account_id=" + std::to_string(id);

  const auto battles = [&] {
    return WorldOf(server.port(), "?vehicles=0&account_id=" + std::to_string(id))["players"][0]["counters"]["battles"]
        .get<std::int64_t>();
  };
  const auto before = battles();

  // Through another address the API answers, the control requests do not.
  EXPECT_EQ(RequestTo(other, server.port(), AccountPath(id), false).status, 200);
  for (const auto& [path, post] : std::vector<std::pair<std::string, bool>>{
           {advance, true}, {"/_sim/world", false}, {"/_sim/world?vehicles=0", false}}) {
    const Reply r = RequestTo(other, server.port(), path, post);
    EXPECT_EQ(r.status, 403) << path;
    ASSERT_EQ(LayoutProblem(r.body), "") << path;
    EXPECT_EQ(nlohmann::json::parse(r.body)["status_code"], "FORBIDDEN") << path;
  }
  EXPECT_EQ(battles(), before) << "the refused advance played nothing";
  ASSERT_EQ(RequestTo("127.0.0.1", server.port(), advance, true).status, 200);
  EXPECT_EQ(battles(), before + 3);
}

TEST(LifecycleTest, LatencyAndBattlesPerMinuteOptions) {
  // Every answer waits at least the latency, error answers too.
  StatServerProcess slow({"--latency-ms", "250"});
  for (const std::string path : {"/nothing", "/_sim/world?vehicles=0"}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_GT(HttpGet(slow.port(), path).status, 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250)) << path;
  }

  // A running clock: the world's battles grow without any advance.
  StatServerProcess playing({"--battles-per-minute", "100"});
  const auto total = [&playing] {
    std::int64_t sum = 0;
    const auto world = WorldOf(playing.port(), "?vehicles=0");
    for (const auto& p : world["players"]) {
      sum += p["counters"]["battles"].get<std::int64_t>();
    }
    return sum;
  };
  const auto start = total();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::int64_t now = start;
  while (now == start && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    now = total();
  }
  EXPECT_GT(now, start);
}

TEST(LifecycleTest, AStopBeforeServingBeganIsNotLost) {
  // As when a stop signal comes right after the ready line.
  statserver::ServerOptions options;
  options.port = 0;
  options.token = kToken;
  statserver::StatServer server(statserver::World::Generate(1), options);
  const int port = server.Bind();
  ASSERT_GT(port, 0);
  server.Stop();
  EXPECT_TRUE(server.Start()) << "a start after a stop is no failure";
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2);
  client.set_read_timeout(2);
  EXPECT_FALSE(client.Get("/nothing")) << "the server serves after the stop";
}

// One raw exchange: the status code of the reply; 0 when the server closed
// the connection without one, -1 when it kept silent for 10 s.
int RawStatus(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return 0;
  }
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string reply;
  char buf[1024];
  while (reply.find("\r\n") == std::string::npos) {
    const ssize_t n = recv(fd, buf, sizeof(buf), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      close(fd);
      return -1;
    }
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  if (reply.rfind("HTTP/1.1 ", 0) != 0 || reply.size() < 12) return 0;
  return std::stoi(reply.substr(9, 3));
}

TEST(LifecycleTest, BadRequestsGetAnErrorAndTheServerGoesOnAnswering) {
  StatServerProcess server;
  const std::string host = "Host: 127.0.0.1\r\n";
  std::string manyHeaders = "GET / HTTP/1.1\r\n" + host;
  for (int i = 0; i < 200; ++i) manyHeaders += "X-" + std::to_string(i) + ": y\r\n";
  manyHeaders += "\r\n";
  struct Case {
    const char* what;
    std::string request;
  };
  const std::vector<Case> cases = {
      {"garbage", std::string("\x01\x02\xff garbage\r\n\r\n", 15)},
      {"no version", "GET /\r\n\r\n"},
      {"oversized request line", "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n" + host + "\r\n"},
      {"oversized header", "GET / HTTP/1.1\r\n" + host + "X-Big: " + std::string(20000, 'b') + "\r\n\r\n"},
      {"too many headers", manyHeaders},
      {"huge body announced", "POST /_sim/advance?battles=1 HTTP/1.1\r\n" + host + "Content-Length: 100000000\r\n\r\n"},
      {"bad content length", "POST /_sim/advance?battles=1 HTTP/1.1\r\n" + host + "Content-Length: -5\r\n\r\n"},
      {"body on a GET", "GET /nothing HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nhello"},
      {"broken chunks",
       "POST /_sim/advance?battles=1 HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"},
      {"dot segments", "GET /../../../etc/passwd HTTP/1.1\r\n" + host + "\r\n"},
      {"encoded dot segments", "GET /community/accounts/%2e%2e%2f%2e%2e/api/1.0/?source_token=" + std::string(kToken) +
                                   " HTTP/1.1\r\n" + host + "\r\n"},
      {"NUL in the id",
       "GET /community/accounts/1%00/api/1.0/?source_token=" + std::string(kToken) + " HTTP/1.1\r\n" + host + "\r\n"},
      {"broken escapes", "GET /community/clans/%zz%/api/1.0/?source_token=%%% HTTP/1.1\r\n" + host + "\r\n"},
      {"unknown method", "BREW /pot HTTP/1.1\r\n" + host + "\r\n"},
      {"DELETE", "DELETE /community/accounts/1/api/1.0/ HTTP/1.1\r\n" + host + "\r\n"},
  };
  for (const auto& c : cases) {
    const int status = RawStatus(server.port(), c.request);
    EXPECT_GE(status, 400) << c.what;
    EXPECT_LT(status, 500) << c.what;
    ASSERT_TRUE(server.Alive()) << c.what;
    EXPECT_EQ(HttpGet(server.port(), "/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB").status, 200)
        << "after " << c.what;
  }
  // A flood of headers, each line short enough for the library: the read is
  // cut at the request's byte budget. The error reply may be lost to the reset
  // of a connection closed with unread bytes, so no reply is accepted as well.
  std::string flood = "GET / HTTP/1.1\r\n" + host;
  for (int i = 0; flood.size() < 1024 * 1024; ++i)
    flood += "X-" + std::to_string(i) + ": " + std::string(80, 'f') + "\r\n";
  flood += "\r\n";
  const int floodStatus = RawStatus(server.port(), flood);
  EXPECT_TRUE(floodStatus == 0 || floodStatus >= 400) << floodStatus;
  ASSERT_TRUE(server.Alive());
  EXPECT_EQ(HttpGet(server.port(), "/nothing").status, 404);

  // The topic's word as raw Windows-1251 bytes in the request line.
  EXPECT_EQ(RawStatus(server.port(),
                      "GET /index.php?/topic/567247-\xE1\xF0\xEE\xED\xF2\xE0\xEB HTTP/1.1\r\n" + host + "\r\n"),
            200);
}

TEST(LifecycleTest, ARequestThatNeverFinishesArrivingIsCutOff) {
  StatServerProcess server({"--request-timeout-ms", "300"});
  // A part of a request and nothing more: once the request's time is up the
  // server lets go of it, closing the connection (a cut request line gets no
  // reply from the library) or answering 400 (cut headers).
  EXPECT_EQ(RawStatus(server.port(), "GET /community/acc"), 0);
  EXPECT_EQ(RawStatus(server.port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "), 400);
  EXPECT_EQ(HttpGet(server.port(), "/nothing").status, 404);
}

}  // namespace
}  // namespace brontal::test
