// brontal-statserver under load beside its floor, the bare HTTP library
// answering one fixed body of the same size (http-floor-server), in
// alternating rounds: 1, 8, 64 and 200 keep-alive clients asking for account
// documents (throughput, each client's first answer, latency percentiles);
// at 64 clients nginx serving the same body as a static file joins them
// (started and stopped here on a free loopback port, when installed). Then
// the adversarial loads: 1,000 idle connections, 100 slow senders (a header
// line every 3 s), both at once, 64 clients that reconnect for every
// request, and 5,000 connections opened at once (past the server's cap of
// 4,096), each while ordinary requests are timed on new connections, as the
// program makes them, with the servers' memory. Every loop is bounded in count and time; only loopback is used.
// Prints each budget beside its figure. Exit status 1 on errors or wrong
// bodies, not on a missed budget (the lines say so).
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "http_load.h"
#include "support/statserver_process.h"

namespace {

using brontal::bench::Clock;
using brontal::bench::LoadRound;
using brontal::bench::Ms;
using brontal::bench::Nginx;
using brontal::bench::Round;

// Resident and peak resident memory of a process, MiB.
struct Memory {
  double rss = 0, peak = 0;
};
Memory MemoryOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  Memory m;
  std::string key;
  double kb = 0;
  while (in >> key) {
    if (key == "VmRSS:" && in >> kb) m.rss = kb / 1024;
    if (key == "VmHWM:" && in >> kb) m.peak = kb / 1024;
  }
  return m;
}

struct Spread {
  double min = 0, median = 0, max = 0;
};
Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}
std::string Text(const Spread& s, const char* format) {
  char buf[160];
  std::string f = std::string(format) + " / " + format + " / " + format;
  std::snprintf(buf, sizeof(buf), f.c_str(), s.min, s.median, s.max);
  return buf;
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// Connections that hold the server: idle ones send nothing, slow ones send
// a request line and then one header line every 3 s.
class Adversaries {
 public:
  Adversaries(int port, int idle, int slow, const std::string& path) {
    for (int i = 0; i < idle; ++i) {
      const int fd = Connect(port);
      if (fd >= 0) idle_.push_back(fd);
    }
    const std::string line = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < slow; ++i) {
      const int fd = Connect(port);
      if (fd < 0) continue;
      if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) > 0) slow_.push_back(fd);
    }
    sender_ = std::thread([this] {
      for (int beat = 0; !stop_ && beat < 100; ++beat) {
        for (int waited = 0; waited < 30 && !stop_; ++waited)
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (size_t i = 0; i < slow_.size() && !stop_; ++i) {
          const std::string header = "X-Slow-" + std::to_string(beat) + ": y\r\n";
          send(slow_[i], header.data(), header.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
      }
    });
  }
  ~Adversaries() {
    stop_ = true;
    sender_.join();
    for (const int fd : idle_) close(fd);
    for (const int fd : slow_) close(fd);
  }
  size_t idle() const { return idle_.size(); }
  size_t slow() const { return slow_.size(); }

 private:
  std::vector<int> idle_, slow_;
  std::atomic<bool> stop_{false};
  std::thread sender_;
};

// Ordinary requests one after another, each on a new connection: their
// times in ms (the time-out when no answer came).
std::vector<double> Ordinary(int port, const std::string& path, int count, int timeoutSeconds) {
  std::vector<double> out;
  for (int i = 0; i < count; ++i) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(timeoutSeconds);
    client.set_read_timeout(timeoutSeconds);
    const auto t = Clock::now();
    const auto r = client.Get(path);
    out.push_back(r && r->status == 200 ? Ms(Clock::now() - t) : timeoutSeconds * 1000.0);
  }
  return out;
}

const char* Verdict(bool ok) { return ok ? "within budget" : "OVER BUDGET"; }

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  double seconds = 1.0;
  std::string serverThreads;  // empty: the server's default
  int ordinaryCount = 30;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--server-threads") == 0) serverThreads = argv[i + 1];
    if (std::strcmp(argv[i], "--ordinary-requests") == 0) ordinaryCount = std::clamp(std::atoi(argv[i + 1]), 1, 1000);
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::clamp(std::atof(argv[i + 1]), 0.2, 30.0);
  }
  // 5,000 held connections need more descriptors than the usual soft limit.
  if (!brontal::bench::PrepareForLoad(5600, "the adversarial loads")) return 1;

  const std::string bin = BRONTAL_BINARY_DIR;
  brontal::test::StatServerProcess real(serverThreads.empty() ? std::vector<std::string>{}
                                                              : std::vector<std::string>{"--threads", serverThreads});
  brontal::bench::AccountDocuments documents;
  if (!brontal::bench::FetchAccountDocuments(real.port(), documents)) {
    std::fprintf(stderr, "no world\n");
    return 1;
  }
  const std::vector<std::string>& paths = documents.paths;
  const std::vector<std::string>& expected = documents.expected;
  const size_t bodyBytes = documents.meanBytes;
  brontal::test::ServerProcess bare({bin + "/bench/http-floor-server", "--body-bytes", std::to_string(bodyBytes)});
  httplib::Client bareReference("127.0.0.1", bare.port());
  const auto bareBody = bareReference.Get("/");
  if (!bareBody) return 1;
  const std::vector<std::string> bareBodies = {bareBody->body};
  Nginx nginx(bareBody->body);
  if (!nginx.ready()) std::printf("nginx (/usr/sbin/nginx, Debian nginx-light) did not start: no nginx figures\n");

  std::printf("account documents of %zu players (mean %zu bytes); the floor answers %zu bytes; %d rounds of %.1f s\n",
              paths.size(), bodyBytes, bareBody->body.size(), rounds, seconds);
  const std::vector<int> clientCounts = {1, 8, 64, 200};
  struct Figures {
    std::vector<double> perSecond, firstMax, p50, p99;
  };
  std::vector<Figures> ours(clientCounts.size()), floor(clientCounts.size());
  std::vector<double> ratio64, nginx64, ratioNginx64;
  long errors = 0, wrong = 0;
  const auto length = std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < clientCounts.size(); ++i) {
      // The floor and the program alternate, the floor first on even rounds.
      Round a, b;
      for (int turn = 0; turn < 2; ++turn) {
        const bool floorTurn = (turn == 0) == (round % 2 == 0);
        const Round r = floorTurn ? LoadRound(bare.port(), clientCounts[i], length, paths, bareBodies)
                                  : LoadRound(real.port(), clientCounts[i], length, paths, expected);
        (floorTurn ? a : b) = r;
        errors += r.errors;
        wrong += r.wrong;
      }
      for (auto [f, r] : {std::pair{&floor[i], a}, std::pair{&ours[i], b}}) {
        f->perSecond.push_back(r.perSecond);
        f->firstMax.push_back(r.firstMax);
        f->p50.push_back(r.p50);
        f->p99.push_back(r.p99);
      }
      if (clientCounts[i] == 64) {
        ratio64.push_back(b.perSecond / a.perSecond);
        if (nginx.ready()) {
          const Round n = LoadRound(nginx.port(), 64, length, {"/doc.json"}, bareBodies);
          errors += n.errors;
          wrong += n.wrong;
          nginx64.push_back(n.perSecond);
          ratioNginx64.push_back(b.perSecond / n.perSecond);
        }
      }
    }
  }
  std::printf("%-8s %-12s %-30s %-26s %-20s %-20s\n", "clients", "server", "requests/s min/median/max",
              "slowest first answer ms", "p50 ms", "p99 ms");
  for (size_t i = 0; i < clientCounts.size(); ++i) {
    for (auto [name, f] : {std::pair{"floor", &floor[i]}, std::pair{"statserver", &ours[i]}}) {
      std::printf("%-8d %-12s %-30s %-26s %-20s %-20s\n", clientCounts[i], name,
                  Text(SpreadOf(f->perSecond), "%.0f").c_str(), Text(SpreadOf(f->firstMax), "%.1f").c_str(),
                  Text(SpreadOf(f->p50), "%.2f").c_str(), Text(SpreadOf(f->p99), "%.2f").c_str());
    }
  }
  if (!nginx64.empty()) {
    std::printf("%-8d %-12s %-30s\n", 64, "nginx", Text(SpreadOf(nginx64), "%.0f").c_str());
  }
  const Spread r64 = SpreadOf(ratio64);
  const Spread first200 = SpreadOf(ours[3].firstMax);
  const Spread p99at200 = SpreadOf(ours[3].p99);
  std::printf("budget: 64 clients, statserver at least 1.0 x the floor's requests/s: %s (min/median/max)  %s\n",
              Text(r64, "%.2f").c_str(), Verdict(r64.min >= 1.0));
  if (!ratioNginx64.empty()) {
    const Spread rn = SpreadOf(ratioNginx64);
    std::printf("budget: 64 clients, statserver at least 0.50 x nginx's requests/s: %s (min/median/max)  %s\n",
                Text(rn, "%.2f").c_str(), Verdict(rn.min >= 0.50));
  }
  std::printf("budget: 200 clients, every client's first answer within 50 ms: slowest %s ms  %s\n",
              Text(first200, "%.1f").c_str(), Verdict(first200.max <= 50));
  std::printf("budget: 200 clients, p99 under 10 ms: %s ms  %s\n", Text(p99at200, "%.2f").c_str(),
              Verdict(p99at200.max < 10));

  // Adversarial loads, the program first and then its floor (whose ordinary
  // requests are given up after 2 s).
  const std::string ordinaryPath = paths[paths.size() / 2];
  struct Load {
    const char* name;
    int idle, slow;
    int reconnecting;  // clients that open a new connection for every request
  };
  const std::vector<Load> loads = {{"1,000 idle connections", 1000, 0, 0},
                                   {"100 slow senders", 0, 100, 0},
                                   {"1,000 idle + 100 slow", 1000, 100, 0},
                                   {"64 reconnecting clients", 0, 0, 64}};
  bool adversarialOk = true, memoryOk = true;
  for (const auto& [name, serverPort, pid, count, timeout] :
       {std::tuple{"statserver", real.port(), real.pid(), ordinaryCount, 5},
        std::tuple{"floor", bare.port(), bare.pid(), 3, 2}}) {
    for (const auto& load : loads) {
      const Memory before = MemoryOf(pid);
      std::vector<double> times;
      Memory during;
      size_t idle = 0, slow = 0;
      {
        Adversaries held(serverPort, load.idle, load.slow, ordinaryPath);
        idle = held.idle();
        slow = held.slow();
        // At most 100 connections per reconnecting client: every closed one
        // stays a while in TIME_WAIT on loopback.
        std::thread reconnecting;
        if (load.reconnecting > 0) {
          reconnecting = std::thread([&, serverPort = serverPort] {
            const Round r = LoadRound(serverPort, load.reconnecting, std::chrono::milliseconds(1500), paths,
                                      serverPort == real.port() ? expected : bareBodies, false, 100);
            errors += r.errors;
            wrong += r.wrong;
          });
        }
        // Held connections are all open by now; reconnecting clients get a
        // moment to start (their 100 requests each are over soon after).
        std::this_thread::sleep_for(std::chrono::milliseconds(load.reconnecting > 0 ? 20 : 200));
        times = Ordinary(serverPort, ordinaryPath, count, timeout);
        during = MemoryOf(pid);
        if (reconnecting.joinable()) reconnecting.join();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const Memory after = MemoryOf(pid);
      const Spread t = SpreadOf(times);
      std::printf(
          "%-10s %-24s (%zu idle, %zu slow held): ordinary request ms %s; RSS MiB before %.1f, held %.1f, after %.1f\n",
          name, load.name, idle, slow, Text(t, "%.1f").c_str(), before.rss, during.rss, after.rss);
      if (std::strcmp(name, "statserver") == 0 && load.idle == 1000 && load.slow == 100) {
        adversarialOk = t.max < 10 && idle == 1000 && slow == 100;
        memoryOk = during.rss - before.rss < 20;
        std::printf(
            "budget: with 1,000 idle connections and 100 slow senders held, an ordinary request under 10 ms: "
            "max %.1f ms over %zu  %s\n",
            t.max, times.size(), Verdict(adversarialOk));
        std::printf("budget: memory bounded, under 20 MiB more while they are held: %+.1f MiB (peak %.1f MiB)  %s\n",
                    during.rss - before.rss, during.peak, Verdict(memoryOk));
      }
    }
  }
  {
    // 5,000 connections opened at once, past the cap of 4,096: the oldest
    // idle ones are closed to make room, and ordinary requests go on.
    std::vector<int> held;
    held.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
      const int fd = Connect(real.port());
      if (fd >= 0) held.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<double> times = Ordinary(real.port(), ordinaryPath, ordinaryCount, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Which of them the server closed: in the order they were opened, the
    // closed ones should be the first.
    size_t closed = 0, closedInOldest = 0;
    std::vector<bool> isClosed(held.size());
    for (size_t i = 0; i < held.size(); ++i) {
      char byte = 0;
      const ssize_t n = recv(held[i], &byte, 1, MSG_PEEK | MSG_DONTWAIT);
      isClosed[i] = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
      closed += isClosed[i] ? 1 : 0;
    }
    for (size_t i = 0; i < closed; ++i) closedInOldest += isClosed[i] ? 1 : 0;
    const Memory m = MemoryOf(real.pid());
    for (const int fd : held) close(fd);
    const Spread t = SpreadOf(times);
    const bool ok = t.max < 100 && closed >= held.size() - 4096 && closedInOldest * 10 >= closed * 9;
    std::printf(
        "statserver 5,000 connections at once (%zu opened): ordinary request ms %s; closed by the server %zu, "
        "of them among the oldest %zu; RSS %.1f MiB\n",
        held.size(), Text(t, "%.1f").c_str(), closed, closedInOldest, m.rss);
    std::printf(
        "budget: 5,000 connections at once, ordinary requests under 100 ms and the oldest idle ones closed "
        "past the cap: max %.1f ms  %s\n",
        t.max, Verdict(ok));
  }
  std::printf("errors %ld, wrong bodies %ld\n", errors, wrong);
  return errors == 0 && wrong == 0 && real.Alive() ? 0 : 1;
}
