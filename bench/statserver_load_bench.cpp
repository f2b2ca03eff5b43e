// Load on brontal-statserver: many concurrent clients, every kind of request,
// each answer compared with the reference answer of the same request. Ends by
// itself; exit status 1 on any error or wrong body.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/statserver_process.h"

namespace {

constexpr const char* kToken = "Quarterly_Lime-Zed_Client-Widgets";

// The account document's "updated_at" line follows the server's clock.
std::string Stable(std::string body) {
  // Cuts from the key up to the line break, which stays. Without a line break the count runs past
  // the end, and erase stops at the end of the body. Both sides of the comparison pass through
  // here.
  const auto at = body.find("\"updated_at\"");
  if (at != std::string::npos) body.erase(at, body.find('\n', at) - at);
  return body;
}

}  // namespace

int main(int argc, char** argv) {
  int clients = 200;
  int total = 20000;
  std::string serverThreads = "64";
  // Stops one short of the last argument so that argv[i + 1] exists. A value that is no number
  // becomes 0 and ends in the usage message below.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--clients") == 0) clients = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--requests") == 0) total = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--server-threads") == 0) serverThreads = argv[i + 1];
  }
  if (clients < 1 || total < clients) {
    std::fprintf(stderr, "usage: statserver_load_bench [--clients N] [--requests M] [--server-threads T]\n");
    return 2;
  }
  brontal::test::StatServerProcess server({"--threads", serverThreads});
  const int port = server.port();

  // The requests: account documents, clan documents, both searches, the forum
  // topic and profile pages, with their reference answers.
  httplib::Client reference("127.0.0.1", port);
  const auto worldReply = reference.Get("/_sim/world");
  if (!worldReply || worldReply->status != 200) {
    std::fprintf(stderr, "no world\n");
    return 1;
  }
  const auto world = nlohmann::json::parse(worldReply->body);
  std::vector<std::string> paths;
  const std::string t = std::string("?source_token=") + kToken;
  // Every third player gives an account document and every thirtieth a profile page as well: 60
  // players make 20 and 2.
  for (size_t i = 0; i < world["players"].size(); i += 3) {
    const auto id = std::to_string(world["players"][i]["id"].get<long long>());
    paths.push_back(std::string("/community/accounts/").append(id).append("/api/1.0/").append(t));
    if (i % 30 == 0) paths.push_back("/community/accounts/" + id);
  }
  for (const auto& clan : world["clans"]) {
    paths.push_back("/community/clans/" + std::to_string(clan["id"].get<long long>()) + "/api/1.0/" + t);
  }
  for (const char* text : {"XNICKX", "a", "ka", "ro_", "zzz"}) {
    paths.push_back(std::string("/community/accounts/api/1.1/") + t + "&search=" + text + "&offset=0&limit=100");
  }
  for (const char* text : {"STEEL", "o", "VOID"}) {
    paths.push_back(std::string("/community/clans/api/1.1/") + t + "&search=" + text + "&offset=0&limit=100");
  }
  paths.push_back("/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB");
  std::vector<std::string> expected;
  // Fetched one by one before the load starts, so expected[k] is the answer to paths[k]; a failure
  // ends the run, as skipping one would shift the pairs.
  for (const auto& p : paths) {
    const auto r = reference.Get(p);
    if (!r || r->status != 200) {
      std::fprintf(stderr, "reference request failed: %s\n", p.c_str());
      return 1;
    }
    expected.push_back(Stable(r->body));
  }

  std::atomic<int> next{0}, errors{0}, wrong{0};
  std::atomic<long long> bytes{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    // c is copied because the loop goes on changing it; the rest is shared by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, c] {
      // Most clients keep their connection; every tenth opens a new one per request.
      const bool keepAlive = c % 10 != 0;
      auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
      client->set_keep_alive(keepAlive);
      client->set_connection_timeout(10);
      client->set_read_timeout(30);
      // next hands out each request number once across all clients, so quick clients take more and
      // the sum stays at total. A failed number is not tried again.
      for (int n = next++; n < total; n = next++) {
        // Spreads neighbouring numbers over the list: with 100 paths and client 2, number 3 takes
        // path 59 and number 4 path 78.
        const size_t k = static_cast<size_t>(n * 7919 + c) % paths.size();
        const auto r = client->Get(paths[k]);
        if (!r || r->status != 200) {
          // The old value is compared, so at most five failures are printed among all threads
          // while every one is counted.
          if (errors++ < 5) {
            std::fprintf(stderr, "request %d failed: %s\n", n,
                         r ? ("status " + std::to_string(r->status)).c_str() : httplib::to_string(r.error()).c_str());
          }
          client = std::make_unique<httplib::Client>("127.0.0.1", port);
          client->set_keep_alive(keepAlive);
          continue;
        }
        bytes += static_cast<long long>(r->body.size());
        if (Stable(r->body) != expected[k]) ++wrong;
      }
    });
  }
  // Joining first makes the counters final; the time runs until the slowest client is done and
  // includes starting the threads.
  for (auto& th : threads) th.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "statserver load: %d clients, %d requests in %.2f s (%.0f requests/s, %.1f MiB), errors %d, wrong bodies %d\n",
      clients, total, seconds, total / seconds, static_cast<double>(bytes) / (1 << 20), errors.load(), wrong.load());
  // A server that died after its last answer fails the run too.
  return errors == 0 && wrong == 0 && server.Alive() ? 0 : 1;
}
