// Requests that wait on a slow upstream beside one that need not: while 50
// requests wait on an upstream that takes 2 s a call, a document the source
// has cached is timed on new connections, as the program makes them, beside
// its floor, the same request while nothing waits, in the same run; with
// the thread count (from /proc) while they wait. Two sources:
//  1. the live gateway (brontal-statserver --live, a fresh process) against
//     the fake of the public game API;
//  2. the server's front in this process with a small source of its own
//     that answers its cached document at once and sleeps 2 s for the rest
//     (the front's part alone, whatever the gateway's cache does).
// Prints each budget beside its figure; exit status 1 only when a server
// could not be set up.
#include <httplib.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "statserver/server.h"
#include "support/fake_game_api.h"
#include "support/statserver_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kAppId = "bench0000000000000000000000000000";
constexpr const char* kToken = "Quarterly_Lime-Zed_Client-Widgets";
constexpr int kWaiting = 50;
constexpr int kRounds = 3;
constexpr int kTimed = 20;  // cached requests per round and side

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Spread {
  double min = 0, median = 0, max = 0;
};
Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

std::string AccountPath(std::int64_t id) {
  return "/community/accounts/" + std::to_string(id) + "/api/1.0/?source_token=" + kToken;
}

long ThreadsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long n = 0;
  while (in >> key) {
    if (key == "Threads:" && in >> n) return n;
  }
  return 0;
}

int Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

constexpr int kGiveUpMs = 3000;

// One request on a new connection: its time in ms, or kGiveUpMs when no
// answer came by then.
double Timed(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(0, kGiveUpMs * 1000);
  client.set_read_timeout(0, kGiveUpMs * 1000);
  const auto t = Clock::now();
  const auto r = client.Get(path);
  return r && r->status == 200 ? Ms(Clock::now() - t) : kGiveUpMs;
}

// Requests sent and left waiting; closed at the end without being read.
std::vector<int> SendWaiting(int port, std::int64_t firstId) {
  std::vector<int> fds;
  for (int i = 0; i < kWaiting; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
      close(fd);
      continue;
    }
    const std::string request = "GET " + AccountPath(firstId + i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0) fds.push_back(fd);
  }
  return fds;
}

struct Figures {
  std::vector<double> floor, waiting;
  long mostThreads = 0;
};

// The rounds against one server: the floor, then the same while 50
// requests wait. `threads` reads the server's thread count.
template <typename Threads>
Figures Measure(int port, std::int64_t cached, std::int64_t firstWaiting, Threads threads) {
  Figures f;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kTimed; ++i) f.floor.push_back(Timed(port, AccountPath(cached)));
    const auto held = SendWaiting(port, firstWaiting + round * kWaiting);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all of them taken and waiting
    for (int i = 0; i < kTimed; ++i) {
      f.waiting.push_back(Timed(port, AccountPath(cached)));
      if (f.waiting.back() >= kGiveUpMs) break;  // it waits behind them: more would only wait too
    }
    f.mostThreads = std::max(f.mostThreads, threads());
    for (const int fd : held) close(fd);
    // The call under way ends; the queued requests, whose clients left, go.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  }
  return f;
}

void Print(const char* name, const Figures& figures, long threadLimit) {
  const Spread f = SpreadOf(figures.floor), w = SpreadOf(figures.waiting);
  std::printf("%s: cached account document on a new connection, ms min / median / max, %d rounds:\n", name, kRounds);
  std::printf("  floor (nothing waiting)         %.2f / %.2f / %.2f (%zu requests)\n", f.min, f.median, f.max,
              figures.floor.size());
  std::printf("  with %d requests waiting 2 s   %.2f / %.2f / %.2f (%zu requests; %d: no answer within %d ms)\n",
              kWaiting, w.min, w.median, w.max, figures.waiting.size(), kGiveUpMs, kGiveUpMs);
  std::printf("budget: %s, a cached document answered under 10 ms while %d requests wait: max %.2f ms  %s\n", name,
              kWaiting, w.max, w.max < 10 ? "within budget" : "OVER BUDGET");
  std::printf("budget: %s, threads at most processors + 4 = %ld: most seen %ld  %s\n", name, threadLimit,
              figures.mostThreads, figures.mostThreads <= threadLimit ? "within budget" : "OVER BUDGET");
}

// Account 1 at once; every other one after 2 s, as a slow upstream.
class SlowSource : public brontal::statserver::WorldSource {
 public:
  using Reply = brontal::statserver::SourceReply;
  std::optional<Reply> AnswerAtOnce(const brontal::statserver::SourceRequest& request) override {
    if (request.kind == brontal::statserver::SourceRequest::Kind::AccountDocument && request.id == 1)
      return Reply{200, "application/json; charset=utf-8", "{\"cached\": 1}", {}};
    return std::nullopt;
  }
  Reply AccountDocument(std::int64_t id) override { return Slow("{\"account\": " + std::to_string(id) + "}"); }
  Reply ClanDocument(std::int64_t) override { return Slow("{}"); }
  Reply AccountSearch(std::string_view, size_t, size_t) override { return Slow("[]"); }
  Reply ClanSearch(std::string_view, size_t, size_t) override { return Slow("[]"); }
  Reply ProfilePage(std::int64_t) override { return Slow("page"); }

 private:
  static Reply Slow(std::string body) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return Reply{200, "application/json; charset=utf-8", std::move(body), {}};
  }
};

}  // namespace

int main() {
  signal(SIGPIPE, SIG_IGN);
  brontal::test::FakeGameApi api(kAppId);
  api.SetVehicles({{"1", {{"tier", 5}, {"tank_id", 1}}}, {"4097", {{"tier", 8}, {"tank_id", 4097}}}});
  constexpr std::int64_t kCached = 500000;
  for (int i = 0; i <= kRounds * kWaiting; ++i) {
    api.AddAccount(kCached + i, brontal::test::MemberInfo(kCached + i, "Player" + std::to_string(i), i),
                   brontal::test::MemberTanks(i));
  }
  api.SetLatency(std::chrono::milliseconds(2000));
  const std::string upstream = api.Start();
  brontal::test::StatServerProcess gateway(
      {"--live", "eu", "--upstream", upstream, "--application-id", kAppId, "--rate", "1000"});
  // The tier table and the cached account come in first (two slow calls).
  httplib::Client primer("127.0.0.1", gateway.port());
  primer.set_read_timeout(30);
  const auto primed = primer.Get(AccountPath(kCached));
  if (!primed || primed->status != 200) {
    std::fprintf(stderr, "priming the gateway failed\n");
    return 1;
  }

  const long limit = Processors() + 4;
  const Figures live = Measure(gateway.port(), kCached, kCached + 1, [&] { return ThreadsOf(gateway.pid()); });
  Print("live gateway", live, limit);

  // The front alone, in this process: its threads are those that came with
  // it (this benchmark's own stay the same meanwhile).
  const long before = ThreadsOf(getpid());
  brontal::statserver::ServerOptions options;
  options.port = 0;
  options.token = kToken;
  brontal::statserver::StatServer front(std::make_unique<SlowSource>(), options);
  const int port = front.Bind();
  if (port <= 0 || !front.Start()) {
    std::fprintf(stderr, "the front did not start\n");
    return 1;
  }
  // Its main thread is this one's; the signal-waiting main of the real
  // program is counted as one more.
  const Figures alone = Measure(port, 1, 2, [&] { return ThreadsOf(getpid()) - before + 1; });
  front.Stop();
  Print("front with a test source", alone, limit);
  return gateway.Alive() ? 0 : 1;
}
