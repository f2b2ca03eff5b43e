#pragma once
// What the server benchmarks share: keep-alive clients that ask in turn for a
// list of paths and time each answer, the percentile of their times, and
// nginx serving a fixed body on a free loopback port as a reference. Only
// loopback is used; every loop is bounded in count and time.
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <latch>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace brontal::bench {

using Clock = std::chrono::steady_clock;
constexpr size_t kMaxRequestsPerClient = 500000;

// Raises the soft open-file limit to 8192 (or the hard limit) for the many
// clients and connections a load holds, and SIGPIPE is ignored; false, said
// on standard error, when fewer than `needed` descriptors remain.
inline bool PrepareForLoad(rlim_t needed, const char* what) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < 8192) {
    files.rlim_cur = std::min<rlim_t>(8192, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
  }
  signal(SIGPIPE, SIG_IGN);
  if (files.rlim_cur >= needed) return true;
  std::fprintf(stderr, "open-file limit %lu is too low for %s (ulimit -n 8192)\n",
               static_cast<unsigned long>(files.rlim_cur), what);
  return false;
}

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The account document's "updated_at" line follows the server's clock.
inline std::string Stable(std::string body) {
  const auto at = body.find("\"updated_at\"");
  if (at != std::string::npos) body.erase(at, body.find('\n', at) - at);
  return body;
}

struct Round {
  double perSecond = 0;
  double firstMax = 0;  // the slowest client's first answer, from the common start
  double p50 = 0, p99 = 0;
  long errors = 0, wrong = 0;
};

inline double Percentile(std::vector<float>& v, double q) {
  if (v.empty()) return 0;
  const auto k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// `clients` keep-alive clients start together and ask in turn for `paths`
// for `length`; each body is checked against its expected text. The client
// threads run where the calling thread may run (its affinity).
inline Round LoadRound(int port, int clients, std::chrono::milliseconds length, const std::vector<std::string>& paths,
                       const std::vector<std::string>& expected, bool keepAlive = true,
                       size_t maxPerClient = kMaxRequestsPerClient) {
  std::latch ready(clients);
  std::atomic<bool> go{false};
  Clock::time_point start, deadline;
  std::vector<std::vector<float>> latencies(static_cast<size_t>(clients));
  std::vector<double> first(static_cast<size_t>(clients), 1e9);
  std::atomic<long> errors{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      auto& lat = latencies[static_cast<size_t>(c)];
      lat.reserve(100000);
      size_t k = static_cast<size_t>(c) * 7919;
      ready.count_down();
      go.wait(false);
      auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
      client->set_keep_alive(keepAlive);
      client->set_connection_timeout(5);
      client->set_read_timeout(10);
      for (size_t n = 0; n < maxPerClient && Clock::now() < deadline; ++n, ++k) {
        const auto& path = paths[k % paths.size()];
        const auto t = Clock::now();
        const auto r = client->Get(path);
        const auto done = Clock::now();
        if (!r || r->status != 200) {
          ++errors;
          client = std::make_unique<httplib::Client>("127.0.0.1", port);
          client->set_keep_alive(keepAlive);
          continue;
        }
        if (lat.empty()) first[static_cast<size_t>(c)] = Ms(done - start);
        lat.push_back(static_cast<float>(Ms(done - t)));
        if (Stable(r->body) != expected[k % expected.size()]) ++wrong;
      }
    });
  }
  ready.wait();
  start = Clock::now();
  deadline = start + length;
  go = true;
  go.notify_all();
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<float> all;
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  Round r;
  r.perSecond = static_cast<double>(all.size()) / seconds;
  r.firstMax = *std::max_element(first.begin(), first.end());
  r.p50 = Percentile(all, 0.50);
  r.p99 = Percentile(all, 0.99);
  r.errors = errors;
  r.wrong = wrong;
  return r;
}

// The account document of every player of the server's world: the paths
// that ask for them, their texts as LoadRound compares them, and the raw
// text of the one nearest the mean size. False when the server does not answer.
struct AccountDocuments {
  std::vector<std::string> paths, expected;
  std::string typical;
  size_t meanBytes = 0;
};
inline bool FetchAccountDocuments(int port, AccountDocuments& out) {
  constexpr const char* kToken = "Quarterly_Lime-Zed_Client-Widgets";
  httplib::Client reference("127.0.0.1", port);
  const auto worldReply = reference.Get("/_sim/world?vehicles=0");
  if (!worldReply || worldReply->status != 200) return false;
  const auto world = nlohmann::json::parse(worldReply->body);
  std::vector<std::string> raw;
  size_t total = 0;
  for (const auto& p : world["players"]) {
    out.paths.push_back("/community/accounts/" + std::to_string(p["id"].get<long long>()) +
                        "/api/1.0/?source_token=" + kToken);
    const auto r = reference.Get(out.paths.back());
    if (!r || r->status != 200) return false;
    total += r->body.size();
    raw.push_back(r->body);
    out.expected.push_back(Stable(r->body));
  }
  if (raw.empty()) return false;
  out.meanBytes = total / raw.size();
  const auto distance = [&](const std::string& b) {
    return b.size() > out.meanBytes ? b.size() - out.meanBytes : out.meanBytes - b.size();
  };
  out.typical = *std::min_element(raw.begin(), raw.end(),
                                  [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
  return true;
}

// A free loopback port (bound and released: nginx takes it a moment later).
inline int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

// nginx serving `body` as a static file on a free loopback port; stopped
// (and its folder removed) at the end. `workers` 0 is a worker per processor
// as nginx counts them; `launcher` goes before nginx's command line (such as
// taskset -c LIST, whose affinity its workers inherit).
class Nginx {
 public:
  explicit Nginx(const std::string& body, int workers = 0, std::vector<std::string> launcher = {}) {
    const char* binary = "/usr/sbin/nginx";
    if (access(binary, X_OK) != 0) return;
    const std::string dir = folder_.path().string();
    // Its workers run as another user: they must be able to read the file.
    chmod(dir.c_str(), 0755);
    std::ofstream(dir + "/doc.json", std::ios::binary) << body;
    chmod((dir + "/doc.json").c_str(), 0644);
    port_ = FreePort();
    std::ofstream conf(dir + "/nginx.conf");
    conf << "worker_processes " << (workers > 0 ? std::to_string(workers) : std::string("auto")) << ";\npid " << dir
         << "/nginx.pid;\nerror_log " << dir << "/error.log;\n"
         << "events { worker_connections 4096; }\n"
         << "http { access_log off; keepalive_requests 1000000; default_type application/json;\n"
         << "  client_body_temp_path " << dir << "/body; proxy_temp_path " << dir << "/proxy;\n"
         << "  server { listen 127.0.0.1:" << port_ << "; root " << dir << "; } }\n";
    conf.close();
    std::vector<std::string> args = std::move(launcher);
    for (std::string a : {std::string(binary), std::string("-e"), dir + "/error.log", std::string("-p"), dir,
                          std::string("-c"), dir + "/nginx.conf", std::string("-g"), std::string("daemon off;")})
      args.push_back(std::move(a));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
      return;
    }
    for (int i = 0; i < 200; ++i) {
      httplib::Client probe("127.0.0.1", port_);
      const auto r = probe.Get("/doc.json");
      if (r && r->status == 200) {
        ready_ = r->body == body;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~Nginx() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  Nginx(const Nginx&) = delete;
  Nginx& operator=(const Nginx&) = delete;

  bool ready() const { return ready_; }
  int port() const { return port_; }
  // The master process (taskset hands its own process over to nginx).
  pid_t pid() const { return pid_; }

 private:
  test::TempWorkDir folder_;
  pid_t pid_ = -1;
  int port_ = -1;
  bool ready_ = false;
};

}  // namespace brontal::bench
