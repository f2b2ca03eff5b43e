#pragma once
// brontal-statserver's HTTP side: the four API requests, the forum topic,
// the profile pages and the loopback control requests, over cpp-httplib.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/program_version.h"
#include "statserver/live_options.h"
#include "statserver/world.h"
#include "statserver/world_snapshot.h"
#include "statserver/world_source.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace brontal::statserver {

class EventFront;

// The program's own title, so that by default nothing is announced.
inline constexpr const char* kDefaultPublishedVersion = kOwnVersionTitle;

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8480;  // 0: any free port
  std::uint64_t seed = 1;
  std::string dataFile;  // empty: the generated world
  int latencyMs = 0;
  double battlesPerMinute = 1.0;
  std::string token;  // the source_token every API request must carry
  std::string publishedVersion = kDefaultPublishedVersion;
  int threads = 64;              // event loops, each serving its share of the connections
  int requestTimeoutMs = 10000;  // a request must arrive whole within this
  int idleTimeoutMs = 5000;      // a connection may wait this long for its next request
  int maxConnections = 4096;     // beyond this, idle connections are closed first
  std::string stateFile;         // empty: the world starts afresh at every run
  double resumedMinutes = 0;     // the clock's reading when the server starts
  LiveOptions live;              // --live: the public game API instead of the simulated world
};

// Fills `options` from the command line (token and the rest keep what the
// caller put there when not given). Returns an error text, "help" for
// --help, or nothing.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, ServerOptions& options);
std::string UsageText();

// The world the options ask for: loaded from options.dataFile or generated.
// Throws std::runtime_error when the file cannot be read or is no world.
World MakeWorld(const ServerOptions& options);

class StatServer {
 public:
  StatServer(World world, ServerOptions options);
  // Answers the API requests and profile pages from `source` instead of a
  // simulated world (which then has no control requests).
  StatServer(std::unique_ptr<WorldSource> source, ServerOptions options);
  ~StatServer();
  StatServer(const StatServer&) = delete;
  StatServer& operator=(const StatServer&) = delete;

  // Binds the listening socket; the port it got, or -1.
  int Bind();
  // Serves until Stop(); false when serving failed.
  bool Run();
  // Safe from any thread (not from a signal handler), also before Run has
  // begun: Run then ends at once.
  void Stop();

  // Runs `visit` on the world brought up to the clock, under the world's lock
  // (saving the world's state).
  void VisitWorld(const std::function<void(const World& world, double elapsedMinutes)>& visit);

  // Handlers, public for the HTTP glue in server.cpp.
  void Dispatch(const httplib::Request& req, httplib::Response& res);
  void Advance(const httplib::Request& req, httplib::Response& res);

 private:
  StatServer(World world, std::unique_ptr<WorldSource> source, ServerOptions options);

  // The world as of now, immutable: documents are built from it with no
  // lock held. A new copy is made (under the writers' lock) only when the
  // clock has brought a battle or a new second since the last one.
  std::shared_ptr<const WorldSnapshot> Current();
  // With worldMutex_ held: plays what the clock brought, then shares a copy.
  void PublishLocked();
  double ElapsedMinutes() const;

  ServerOptions options_;
  std::unique_ptr<EventFront> http_;
  std::mutex worldMutex_;  // the writers' lock, over world_
  World world_;
  std::mutex currentMutex_;  // held only to copy or swap the pointer below
  std::shared_ptr<const WorldSnapshot> current_;
  double currentNextBattle_ = 0;
  std::unique_ptr<WorldSource> source_;
  std::chrono::steady_clock::time_point start_;
  std::atomic<bool> stopping_{false};
};

}  // namespace brontal::statserver
