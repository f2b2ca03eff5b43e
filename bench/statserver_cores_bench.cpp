// brontal-statserver with its default options (as many event loops as the
// processors it may run on) beside nginx, both started under taskset on the
// same 4 processors (fewer on a smaller machine), while the keep-alive
// clients run on the other processors where there are any: 200 and then
// 1,000 clients ask for account documents for a few seconds, the two servers
// in alternating rounds, and the p99 of each is printed with the ratio to
// nginx's. Only loopback is used; every loop is bounded in count and time.
// Exit status 1 on errors, wrong bodies or no nginx, not on a missed budget.
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench_rounds.h"
#include "http_load.h"
#include "support/statserver_process.h"

namespace {

using brontal::bench::Round;

// A field of /proc/PID/status as its text ("" when absent).
std::string StatusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) {
      const auto value = line.find_first_not_of(" \t", field.size() + 1);
      return value == std::string::npos ? std::string() : line.substr(value);
    }
  return {};
}

std::string Join(const std::vector<int>& cpus) {
  std::string out;
  for (const int c : cpus) {
    if (!out.empty()) out += ',';
    out += std::to_string(c);
  }
  return out;
}

std::string Text(const brontal::bench::Spread& s, const char* format) {
  char buf[160];
  const std::string f = std::string(format) + " / " + format + " / " + format;
  std::snprintf(buf, sizeof(buf), f.c_str(), s.min, s.median, s.max);
  return buf;
}

const char* Verdict(bool ok) { return ok ? "within budget" : "OVER BUDGET"; }

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  double seconds = 2.0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::clamp(std::atoi(argv[i + 1]), 1, 20);
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::clamp(std::atof(argv[i + 1]), 0.2, 10.0);
  }
  // 1,000 clients hold a descriptor each, and the servers inherit the limit.
  if (!brontal::bench::PrepareForLoad(2200, "1,000 clients")) return 1;

  // The servers take the first 4 processors this benchmark may use, the
  // clients the rest.
  cpu_set_t own;
  CPU_ZERO(&own);
  if (sched_getaffinity(0, sizeof(own), &own) != 0) return 1;
  std::vector<int> serverCpus, clientCpus;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &own)) continue;
    (serverCpus.size() < 4 ? serverCpus : clientCpus).push_back(c);
  }
  const std::string serverList = Join(serverCpus);
  const std::vector<std::string> launcher = {"/usr/bin/taskset", "-c", serverList};
  if (access(launcher[0].c_str(), X_OK) != 0) {
    std::fprintf(stderr, "no taskset (util-linux)\n");
    return 1;
  }

  brontal::test::ServerProcess real({launcher[0], launcher[1], launcher[2], brontal::test::StatServerPath(), "--port",
                                     "0", "--battles-per-minute", "0"});
  brontal::bench::AccountDocuments documents;
  if (!brontal::bench::FetchAccountDocuments(real.port(), documents)) {
    std::fprintf(stderr, "no world\n");
    return 1;
  }
  brontal::bench::Nginx nginx(documents.typical, static_cast<int>(serverCpus.size()), launcher);
  if (!nginx.ready()) {
    std::printf("nginx (/usr/sbin/nginx, Debian nginx-light) did not start: the budget cannot be judged\n");
    return 1;
  }
  const std::vector<std::string> nginxPaths = {"/doc.json"};
  const std::vector<std::string> nginxExpected = {brontal::bench::Stable(documents.typical)};

  // From here on the clients' threads inherit this thread's processors.
  if (!clientCpus.empty()) {
    cpu_set_t clients;
    CPU_ZERO(&clients);
    for (const int c : clientCpus) CPU_SET(c, &clients);
    if (sched_setaffinity(0, sizeof(clients), &clients) != 0) return 1;
  }

  std::printf("servers on processors %s (%zu of %zu here%s); clients on %s\n", serverList.c_str(), serverCpus.size(),
              serverCpus.size() + clientCpus.size(),
              serverCpus.size() < 4 ? ": FEWER THAN 4, the machine has no more" : "",
              clientCpus.empty() ? "the same processors (no others here)" : Join(clientCpus).c_str());
  std::printf(
      "statserver (default options, no --threads): processors %s, %s threads; nginx: processors %s, %zu "
      "workers\n",
      StatusField(real.pid(), "Cpus_allowed_list").c_str(), StatusField(real.pid(), "Threads").c_str(),
      StatusField(nginx.pid(), "Cpus_allowed_list").c_str(), serverCpus.size());
  std::printf("account documents of %zu players (mean %zu bytes); nginx serves one of %zu bytes; %d rounds of %.1f s\n",
              documents.paths.size(), documents.meanBytes, documents.typical.size(), rounds, seconds);

  const std::vector<int> clientCounts = {200, 1000};
  struct Figures {
    std::vector<double> perSecond, p50, p99;
  };
  std::vector<Figures> ours(clientCounts.size()), theirs(clientCounts.size());
  std::vector<std::vector<double>> ratio(clientCounts.size());
  long nginxErrors = 0, errors = 0, wrong = 0;
  const auto length = std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < clientCounts.size(); ++i) {
      // The two servers alternate, nginx first on even rounds.
      Round a, b;
      for (int turn = 0; turn < 2; ++turn) {
        const bool nginxTurn = (turn == 0) == (round % 2 == 0);
        const Round r =
            nginxTurn
                ? brontal::bench::LoadRound(nginx.port(), clientCounts[i], length, nginxPaths, nginxExpected)
                : brontal::bench::LoadRound(real.port(), clientCounts[i], length, documents.paths, documents.expected);
        (nginxTurn ? a : b) = r;
        (nginxTurn ? nginxErrors : errors) += r.errors;
        wrong += r.wrong;
      }
      for (auto [f, r] : {std::pair{&theirs[i], a}, std::pair{&ours[i], b}}) {
        f->perSecond.push_back(r.perSecond);
        f->p50.push_back(r.p50);
        f->p99.push_back(r.p99);
      }
      ratio[i].push_back(b.p99 / std::max(a.p99, 1e-3));
    }
  }

  std::printf("%-8s %-12s %-30s %-22s %-22s\n", "clients", "server", "requests/s min/median/max", "p50 ms", "p99 ms");
  for (size_t i = 0; i < clientCounts.size(); ++i) {
    for (auto [name, f] : {std::pair{"nginx", &theirs[i]}, std::pair{"statserver", &ours[i]}}) {
      std::printf("%-8d %-12s %-30s %-22s %-22s\n", clientCounts[i], name,
                  Text(brontal::bench::Of(f->perSecond), "%.0f").c_str(),
                  Text(brontal::bench::Of(f->p50), "%.2f").c_str(), Text(brontal::bench::Of(f->p99), "%.2f").c_str());
    }
  }
  for (size_t i = 0; i < clientCounts.size(); ++i) {
    const auto r = brontal::bench::Of(ratio[i]);
    std::printf(
        "budget: %d keep-alive clients, default options on %zu processors, p99 at most 3 x nginx's: %s x "
        "(min/median/max of each round's ratio)  %s\n",
        clientCounts[i], serverCpus.size(), Text(r, "%.2f").c_str(), Verdict(r.max <= 3.0));
  }
  // Failed requests of each server, told apart: nginx's are the machine's
  // (ports, limits), not the server's.
  std::printf("errors: statserver %ld, nginx %ld; wrong bodies %ld\n", errors, nginxErrors, wrong);
  return errors == 0 && nginxErrors == 0 && wrong == 0 && real.Alive() ? 0 : 1;
}
