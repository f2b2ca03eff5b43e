// The live gateway (brontal-statserver --live, a fresh process) while 50
// requests wait on an upstream that takes 2 s a call (the fake of the public
// game API): a document it has cached is timed on new connections, as the
// program makes them, beside its floor, the same request while nothing
// waits, in the same run. Also the gateway's thread count (from /proc) while
// they wait. Prints each budget beside its figure; exit status 1 only when
// the gateway could not be set up.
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

// One request on a new connection: its time in ms, or 5,000 when it failed.
double Timed(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5);
  client.set_read_timeout(5);
  const auto t = Clock::now();
  const auto r = client.Get(path.c_str());
  return r && r->status == 200 ? Ms(Clock::now() - t) : 5000.0;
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
  const auto primed = primer.Get(AccountPath(kCached).c_str());
  if (!primed || primed->status != 200) {
    std::fprintf(stderr, "priming the gateway failed\n");
    return 1;
  }

  std::vector<double> floor, waiting;
  long mostThreads = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kTimed; ++i) floor.push_back(Timed(gateway.port(), AccountPath(kCached)));
    const auto held = SendWaiting(gateway.port(), kCached + 1 + round * kWaiting);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all of them taken and waiting
    for (int i = 0; i < kTimed; ++i) waiting.push_back(Timed(gateway.port(), AccountPath(kCached)));
    mostThreads = std::max(mostThreads, ThreadsOf(gateway.pid()));
    for (const int fd : held) close(fd);
    // The call under way ends; the queued requests, whose clients left, go.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  }

  const Spread f = SpreadOf(floor), w = SpreadOf(waiting);
  std::printf("cached account document on a new connection, ms min / median / max over %d rounds of %d:\n", kRounds,
              kTimed);
  std::printf("  floor (nothing waiting)         %.2f / %.2f / %.2f\n", f.min, f.median, f.max);
  std::printf("  with %d requests waiting 2 s   %.2f / %.2f / %.2f\n", kWaiting, w.min, w.median, w.max);
  std::printf("budget: a cached document answered under 10 ms while %d requests wait: max %.2f ms  %s\n", kWaiting,
              w.max, w.max < 10 ? "within budget" : "OVER BUDGET");
  const int cores = Processors();
  std::printf("budget: the gateway's threads at most processors + 4 = %d: most seen %ld  %s\n", cores + 4, mostThreads,
              mostThreads <= cores + 4 ? "within budget" : "OVER BUDGET");
  return gateway.Alive() ? 0 : 1;
}
