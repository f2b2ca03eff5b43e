// The server's HTTP front: what idle, slow, pipelining and non-reading
// clients get, with one event loop so that any client holding it would show.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <thread>

#include "statserver/world.h"
#include "tests/statserver/layout_check.h"
#include "tests/statserver/server_fixture.h"

namespace brontal::test {
namespace {

TEST(WorldClockTest, NothingChangesBeforeTheNextTimedBattle) {
  // Shared copies of the world are renewed only at the next timed battle (or
  // second): until then the clock must change no counter.
  statserver::World world = statserver::World::Generate(1);
  world.SetBattlesPerMinute(3);
  const double next = world.NextTimedBattle();
  ASSERT_GT(next, 0.0);
  ASSERT_LT(next, 10.0);
  const auto before = world.ToJson(false);
  world.SyncTo(next * 0.999999);
  EXPECT_EQ(world.ToJson(false), before);
  world.SyncTo(next * 1.000001);
  EXPECT_NE(world.ToJson(false), before);
  EXPECT_GT(world.NextTimedBattle(), next);

  world.SetBattlesPerMinute(0);
  EXPECT_EQ(world.NextTimedBattle(), std::numeric_limits<double>::infinity());
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void SendText(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// What the server sends until it closes; `closed` tells whether it did
// within the time.
std::string ReadToEnd(int fd, std::chrono::milliseconds within, bool* closed = nullptr) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + within;
  if (closed) *closed = false;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return out;
    char buf[4096];
    const ssize_t n = recv(fd, buf, sizeof(buf), 0);
    if (n <= 0) {
      if (closed) *closed = true;
      return out;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

int StatusOf(const std::string& reply) {
  return reply.rfind("HTTP/1.1 ", 0) == 0 && reply.size() >= 12 ? std::stoi(reply.substr(9, 3)) : 0;
}

constexpr const char* kHost = "Host: 127.0.0.1\r\n";

TEST(FrontTest, RequestsWithTwoDifferentLengthsOrATransferCodingAreRefused) {
  StatServerProcess server;
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::string advance = "POST /_sim/advance?battles=1 HTTP/1.1\r\n" + std::string(kHost);
  const std::vector<Case> cases = {
      {"POST, 0 then 5", advance + "Content-Length: 0\r\nContent-Length: 5\r\n\r\nhello", 400},
      {"POST, 5 then 0", advance + "Content-Length: 5\r\nContent-Length: 0\r\n\r\nhello", 400},
      {"GET, 5 then 4",
       "GET /nothing HTTP/1.1\r\n" + std::string(kHost) + "Content-Length: 5\r\nContent-Length: 4\r\n\r\nhello", 400},
      {"chunked POST", advance + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 411},
      {"length and coding", advance + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\nhello", 411},
      // The same length twice is one length.
      {"POST, 5 and 5", advance + "Content-Length: 5\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello", 200},
  };
  for (const auto& c : cases) {
    const int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    SendText(fd, c.request);
    bool closed = false;
    const std::string reply = ReadToEnd(fd, std::chrono::seconds(5), &closed);
    close(fd);
    EXPECT_EQ(StatusOf(reply), c.status) << c.what;
    EXPECT_TRUE(closed) << c.what << ": the unread body must not be taken for the next request";
    if (c.status != 200) {
      EXPECT_NE(reply.find("Connection: close"), std::string::npos) << c.what;
    }
  }
  EXPECT_TRUE(server.Alive());
}

// One answer on a keep-alive connection: its status, or 0 when it did not
// come whole within the time.
int ReadOneAnswer(int fd, std::chrono::milliseconds within) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (true) {
    const auto head = got.find("\r\n\r\n");
    if (head != std::string::npos) {
      const auto at = got.find("Content-Length: ");
      const size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 16));
      if (got.size() >= head + 4 + length) return StatusOf(got);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return 0;
    char buf[4096];
    const ssize_t n = recv(fd, buf, sizeof(buf), 0);
    if (n <= 0) return 0;
    got.append(buf, static_cast<size_t>(n));
  }
}

TEST(FrontTest, MalformedRequestsGetAnErrorStatusAtOnce) {
  // What the library and the server's own checks answer to requests that
  // are not what they should be: each an error status, never a 200, and
  // at once, never a connection left hanging.
  StatServerProcess server;
  const std::string host = kHost;
  const std::string api = AccountPath(WorldOf(server.port(), "?vehicles=0")["players"][0]["id"].get<std::int64_t>());
  const std::string advance = "POST /_sim/advance?battles=1 HTTP/1.1\r\n" + host;
  std::string manyHeaders;
  for (int i = 0; i < 400; ++i) manyHeaders += "X-H" + std::to_string(i) + ": " + std::string(50, 'c') + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::vector<Case> cases = {
      // Past the limit of 12 KiB, though within the library's buffer, and
      // on a path that would otherwise be answered.
      {"a request line of 13 KB", "GET " + api + "&pad=" + std::string(13000, 'a') + " HTTP/1.1\r\n" + host + "\r\n",
       414},
      {"a request line of 64 KB", "GET " + api + "&pad=" + std::string(65536, 'a') + " HTTP/1.1\r\n" + host + "\r\n",
       414},
      {"a header of 13 KB", "GET " + api + " HTTP/1.1\r\n" + host + "X-Long: " + std::string(13000, 'b') + "\r\n\r\n",
       431},
      {"400 headers", "GET " + api + " HTTP/1.1\r\n" + host + manyHeaders + "\r\n", 431},
      {"an unknown method", "FOO " + api + " HTTP/1.1\r\n" + host + "\r\n", 405},
      {"a method with a bad character", "G@T " + api + " HTTP/1.1\r\n" + host + "\r\n", 405},
      {"a method in lower case", "get " + api + " HTTP/1.1\r\n" + host + "\r\n", 405},
      {"DELETE", "DELETE " + api + " HTTP/1.1\r\n" + host + "\r\n", 405},
      {"TRACE", "TRACE " + api + " HTTP/1.1\r\n" + host + "\r\n", 405},
      {"CONNECT", "CONNECT example.invalid:443 HTTP/1.1\r\n" + host + "\r\n", 405},
      {"HTTP/2.0 on the request line", "GET " + api + " HTTP/2.0\r\n" + host + "\r\n", 505},
      {"no HTTP version", "GET " + api + "\r\n\r\n", 400},
      {"a garbled HTTP version", "GET " + api + " HTXP/1.1\r\n" + host + "\r\n", 400},
      {"a header without a colon", "GET " + api + " HTTP/1.1\r\n" + host + "NoColonHere\r\n\r\n", 400},
      {"a length in letters", advance + "Content-Length: abc\r\n\r\n", 400},
      {"a negative length", advance + "Content-Length: -5\r\n\r\n", 400},
      {"a body over 64 KiB", advance + "Content-Length: 1000000\r\n\r\n" + std::string(1000, 'x'), 413},
      {"two different lengths", advance + "Content-Length: 0\r\nContent-Length: 5\r\n\r\nhello", 400},
      {"a chunked body", advance + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 411},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    SendText(fd, c.request);
    const int status = ReadOneAnswer(fd, std::chrono::seconds(5));
    close(fd);
    EXPECT_EQ(status, c.status);
    EXPECT_GE(status, 400);
    EXPECT_LT(status, 600);
  }
  EXPECT_TRUE(server.Alive());
}

TEST(FrontTest, IdleAndSlowClientsDoNotKeepTheOnlyWorkerFromOthers) {
  StatServerProcess server({"--threads", "1"});
  std::vector<int> held;
  for (int i = 0; i < 5; ++i) held.push_back(Connect(server.port()));
  for (int i = 0; i < 5; ++i) {
    const int fd = Connect(server.port());
    SendText(fd, "GET /nothing HTTP/1.1\r\nX-Slow: ");
    held.push_back(fd);
  }
  for (int i = 0; i < 3; ++i) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(2);
    const auto r = client.Get("/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB");
    ASSERT_TRUE(r) << "request " << i << " got no answer while idle and slow clients were connected";
    EXPECT_EQ(r->status, 200);
  }
  for (const int fd : held) close(fd);
}

TEST(FrontTest, AClientThatReadsNoAnswersKeepsNoWorkerFromOthers) {
  StatServerProcess server({"--threads", "1"});
  // Many big answers asked for at once and never read: far more than the
  // socket buffers hold.
  const int greedy = Connect(server.port());
  std::string requests;
  for (int i = 0; i < 40; ++i) requests += "GET /_sim/world HTTP/1.1\r\n" + std::string(kHost) + "\r\n";
  SendText(greedy, requests);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  httplib::Client client("127.0.0.1", server.port());
  // A worker held by the unread answers would never answer: the time-out
  // only has to outlast the world dump in progress (about half a second
  // under the sanitizers, more on a loaded machine).
  client.set_read_timeout(10);
  const auto r = client.Get("/nothing");
  ASSERT_TRUE(r) << "no answer while another client left its answers unread";
  EXPECT_EQ(r->status, 404);
  close(greedy);
}

TEST(FrontTest, PipelinedRequestsAreAnsweredInTheirOrder) {
  StatServerProcess server;
  const int fd = Connect(server.port());
  SendText(fd, "GET /nothing HTTP/1.1\r\n" + std::string(kHost) + "\r\n" +
                   "GET /index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB HTTP/1.1\r\n" + kHost + "\r\n" +
                   "GET /community/accounts/x HTTP/1.1\r\n" + kHost + "Connection: close\r\n\r\n");
  bool closed = false;
  const std::string replies = ReadToEnd(fd, std::chrono::seconds(5), &closed);
  close(fd);
  EXPECT_TRUE(closed);
  const auto a = replies.find("HTTP/1.1 404");
  const auto b = replies.find("HTTP/1.1 200");
  const auto c = replies.find("HTTP/1.1 400");
  ASSERT_NE(a, std::string::npos) << replies;
  ASSERT_NE(b, std::string::npos) << replies;
  ASSERT_NE(c, std::string::npos) << replies;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

TEST(FrontTest, AnIdleConnectionIsClosedAfterTheIdleTime) {
  StatServerProcess server({"--idle-timeout-ms", "200"});
  // Before a first request and after one.
  const int fresh = Connect(server.port());
  bool closed = false;
  EXPECT_EQ(ReadToEnd(fresh, std::chrono::seconds(5), &closed), "");
  EXPECT_TRUE(closed);
  close(fresh);

  const int used = Connect(server.port());
  SendText(used, "GET /nothing HTTP/1.1\r\n" + std::string(kHost) + "\r\n");
  const std::string reply = ReadToEnd(used, std::chrono::seconds(5), &closed);
  EXPECT_EQ(StatusOf(reply), 404);
  EXPECT_TRUE(closed);
  close(used);
}

TEST(FrontTest, AtTheConnectionCapTheLongestIdleConnectionMakesRoom) {
  StatServerProcess server({"--threads", "1", "--max-connections", "4"});
  // A slow sender first (the oldest connection), then three idle ones.
  const int slow = Connect(server.port());
  SendText(slow, "GET /nothing HTTP/1.1\r\n");
  std::vector<int> idle;
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    idle.push_back(Connect(server.port()));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  const Reply r = HttpGet(server.port(), "/nothing");
  EXPECT_EQ(r.status, 404) << "the fifth connection got no answer";
  bool closed = false;
  ReadToEnd(idle[0], std::chrono::seconds(2), &closed);
  EXPECT_TRUE(closed) << "the longest idle connection was not the one closed";
  ReadToEnd(idle[2], std::chrono::milliseconds(100), &closed);
  EXPECT_FALSE(closed) << "the newest idle connection was closed";

  // The slow sender, older than all of them, was kept and finishes.
  SendText(slow, std::string(kHost) + "Connection: close\r\n\r\n");
  EXPECT_EQ(StatusOf(ReadToEnd(slow, std::chrono::seconds(5))), 404);
  close(slow);
  for (const int fd : idle) close(fd);
}

TEST(FrontTest, KeepAliveClientsThatAskTogetherAreAllAnswered) {
  // Requests that come in while the only event loop is busy are all seen at
  // its next look, however many: around the batches an event loop takes
  // from the kernel at once (128, 256), none may be left waiting until a
  // time-out ends its connection. The idle time is long, so that a request
  // left unseen would show as no answer rather than as a closed connection.
  StatServerProcess server({"--threads", "1", "--idle-timeout-ms", "60000"});
  const std::string ask = "GET /nothing HTTP/1.1\r\n" + std::string(kHost) + "\r\n";
  for (const int n : {127, 128, 129, 255, 256, 257}) {
    SCOPED_TRACE(n);
    std::vector<int> fds;
    for (int i = 0; i < n; ++i) {
      fds.push_back(Connect(server.port()));
      ASSERT_GE(fds.back(), 0);
      SendText(fds.back(), ask);
      ASSERT_EQ(ReadOneAnswer(fds.back(), std::chrono::seconds(5)), 404);
    }
    // The world dump keeps the loop busy while every connection asks again.
    const int busy = Connect(server.port());
    SendText(busy, "GET /_sim/world HTTP/1.1\r\n" + std::string(kHost) + "Connection: close\r\n\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const int fd : fds) SendText(fd, ask);
    // Seconds for all of them together: a loop that saw them answers in milliseconds.
    const auto by = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int answered = 0;
    for (const int fd : fds) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(by - std::chrono::steady_clock::now());
      answered += ReadOneAnswer(fd, std::max(left, std::chrono::milliseconds(1))) == 404 ? 1 : 0;
    }
    EXPECT_EQ(answered, n);
    EXPECT_EQ(StatusOf(ReadToEnd(busy, std::chrono::seconds(10))), 200);
    close(busy);
    for (const int fd : fds) close(fd);
  }
}

// A field of the server's /proc/PID/status in KiB (VmRSS, VmHWM, Threads
// as a count); 0 when absent.
long StatusOf(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == field + ":" && in >> value) return value;
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return 0;
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(FrontTest, RangeAndIfRangeAreIgnoredAndTheWholeDocumentIsAnswered) {
  StatServerProcess server;
  const Reply whole = HttpGet(server.port(), "/_sim/world");
  ASSERT_EQ(whole.status, 200);
  ASSERT_GT(whole.body.size(), 10000u);
  // 790 overlapping ranges, each nearly the whole document: a multi-range
  // answer built in memory would be hundreds of times the document.
  std::string ranges = "bytes=0-0";
  for (int i = 1; i < 790; ++i) ranges += "," + std::to_string(i) + "-" + std::to_string(whole.body.size());
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"790 ranges", "Range: " + ranges + "\r\n"},
      {"one range", "Range: bytes=10-20\r\n"},
      {"a range with If-Range", "Range: bytes=10-20\r\nIf-Range: \"some-tag\"\r\n"},
      {"If-Range alone", "If-Range: Wed, 21 Oct 2015 07:28:00 GMT\r\n"},
  };
  for (const auto& [what, headers] : cases) {
    const int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    SendText(fd, "GET /_sim/world HTTP/1.1\r\n" + std::string(kHost) + headers + "Connection: close\r\n\r\n");
    const std::string reply = ReadToEnd(fd, std::chrono::seconds(10));
    close(fd);
    EXPECT_EQ(StatusOf(reply), 200) << what;
    EXPECT_EQ(reply.find("Content-Range"), std::string::npos) << what;
    EXPECT_EQ(reply.find("multipart"), std::string::npos) << what;
    const auto bodyAt = reply.find("\r\n\r\n");
    ASSERT_NE(bodyAt, std::string::npos) << what;
    EXPECT_EQ(reply.substr(bodyAt + 4), whole.body) << what;
  }
  EXPECT_LT(StatusOf(server.pid(), "VmHWM"), 200L * 1024) << "the server's peak memory";
}

TEST(FrontTest, PipelinedRequestsBeforeAHalfCloseAreAllAnswered) {
  StatServerProcess server;
  const int fd = Connect(server.port());
  ASSERT_GE(fd, 0);
  std::string requests;
  for (int i = 0; i < 10; ++i) {
    const std::string path = i % 2 ? "/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB" : "/nothing/" + std::to_string(i);
    requests += "GET " + path + " HTTP/1.1\r\n" + kHost + "\r\n";
  }
  SendText(fd, requests);
  shutdown(fd, SHUT_WR);  // the client sends no more, and waits for its answers
  bool closed = false;
  const std::string replies = ReadToEnd(fd, std::chrono::seconds(10), &closed);
  close(fd);
  EXPECT_TRUE(closed);
  EXPECT_EQ(CountOf(replies, "HTTP/1.1 404"), 5u) << replies;
  EXPECT_EQ(CountOf(replies, "HTTP/1.1 200"), 5u) << replies;
}

TEST(FrontTest, ThousandsOfPipeliningClientsThatNeverReadLockNobodyOut) {
  // Each asks for the world dump (370 KB without vehicles; 4,096 copies
  // would be 1.5 GB) many times over and reads nothing: their answers fill
  // the sockets and wait. Newcomers must still be served, the
  // stuck connections closed (by the cap, oldest first, or by the write
  // time-out), and the server's memory must stay bounded.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_max < 6000) GTEST_SKIP() << "the open-file limit allows fewer than 6,000 descriptors";
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, 6000);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);

#if defined(__SANITIZE_ADDRESS__)
  // The bound is on the server's own memory: the sanitizer's quarantine of
  // freed blocks (256 MiB by default) is kept small for this server.
  const char* given = std::getenv("ASAN_OPTIONS");
  const std::optional<std::string> previous = given ? std::optional<std::string>(given) : std::nullopt;
  const std::string asanOptions = previous.value_or("") + ":quarantine_size_mb=8";
  setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
  StatServerProcess server;
  if (previous) {
    setenv("ASAN_OPTIONS", previous->c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
#else
  StatServerProcess server;
#endif
  std::string flood;
  for (int i = 0; i < 20; ++i) flood += "GET /_sim/world?vehicles=0 HTTP/1.1\r\n" + std::string(kHost) + "\r\n";
  std::vector<int> greedy;
  int unanswered = 0, asked = 0;
  long peakRss = 0;
  for (int i = 0; i < 5000; ++i) {
    const int fd = Connect(server.port());
    if (fd < 0) continue;
    [[maybe_unused]] const auto n = send(fd, flood.data(), flood.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    greedy.push_back(fd);
    if (i % 250 == 249) {
      ++asked;
      if (HttpGet(server.port(), "/nothing").status != 404) ++unanswered;
      peakRss = std::max(peakRss, StatusOf(server.pid(), "VmRSS"));
    }
  }
  for (int i = 0; i < 10; ++i) {
    ++asked;
    if (HttpGet(server.port(), "/nothing").status != 404) ++unanswered;
  }
  peakRss = std::max(peakRss, StatusOf(server.pid(), "VmRSS"));
  EXPECT_EQ(greedy.size(), 5000u) << "connections opened";
  EXPECT_EQ(unanswered, 0) << "of " << asked << " ordinary requests";
  // Unbounded, the answers held for these clients would take 1.5 GB. The
  // sanitizer's shadow and red zones put the server itself near 200 MiB.
#if defined(__SANITIZE_ADDRESS__)
  constexpr long kBoundKiB = 320L * 1024;
#else
  constexpr long kBoundKiB = 200L * 1024;
#endif
  EXPECT_LT(peakRss, kBoundKiB) << "KiB resident while the clients held their connections";
  for (const int fd : greedy) close(fd);
  EXPECT_TRUE(server.Alive());
}

std::int64_t BattlesIn(const std::string& doc) {
  const auto lines = SplitLines(doc);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].find("Проведено боёв:") != std::string::npos) return std::stoll(DigitsOf(lines[i + 1]));
  }
  return -1;
}

TEST(FrontTest, ReadersDuringAdvancesSeeTheWorldOnlyMoveOn) {
  StatServerProcess server;
  const auto id = WorldOf(server.port(), "?vehicles=0")["players"][11]["id"].get<std::int64_t>();
  const auto start = BattlesIn(HttpGet(server.port(), AccountPath(id)).body);
  ASSERT_GT(start, 0);
  constexpr int kAdvances = 30;
  std::atomic<bool> done{false};
  std::atomic<int> backwards{0}, failed{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 6; ++t) {
    readers.emplace_back([&] {
      httplib::Client client("127.0.0.1", server.port());
      std::int64_t last = start;
      for (int n = 0; n < 5000 && !done; ++n) {
        const auto r = client.Get(AccountPath(id));
        const auto battles = r && r->status == 200 ? BattlesIn(r->body) : -1;
        if (battles < 0) ++failed;
        if (battles >= 0 && battles < last) ++backwards;
        last = std::max(last, battles);
      }
    });
  }
  for (int i = 0; i < kAdvances; ++i) {
    ASSERT_EQ(HttpPost(server.port(), "/_sim/advance?battles=1&account_id=" + std::to_string(id)).status, 200);
  }
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(backwards, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(BattlesIn(HttpGet(server.port(), AccountPath(id)).body), start + kAdvances);
}

}  // namespace
}  // namespace brontal::test
