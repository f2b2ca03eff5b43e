#pragma once
// brontal-statserver's HTTP side: the four API requests, the forum topic,
// the profile pages and the loopback control requests (the route table in
// routes.cpp), served by the front in http_front.h.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statserver/http_front.h"
#include "statserver/options.h"
#include "statserver/world.h"
#include "statserver/world_snapshot.h"
#include "statserver/world_source.h"

namespace brontal::statserver {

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
  // Serves on the front's own threads until Stop(); false when it cannot.
  bool Start();
  // Safe from any thread (not from a signal handler), also before Start.
  void Stop();

  // Runs `visit` on the world brought up to the clock, under the world's lock
  // (saving the world's state).
  void VisitWorld(const std::function<void(const World& world, double elapsedMinutes)>& visit);

  // One route's handler: the request and its path's segments.
  using Segments = std::vector<std::string_view>;
  using RouteHandler = HttpOutcome (StatServer::*)(const HttpRequest&, const Segments&);

 private:
  StatServer(World world, std::unique_ptr<WorldSource> source, ServerOptions options);

  // The routes (routes.cpp), each a named handler.
  HttpOutcome Serve(const HttpRequest& req);
  std::optional<HttpAnswer> Refusal(const HttpRequest& req) const;
  HttpOutcome ForumTopic(const HttpRequest& req, const Segments& seg);
  HttpOutcome WorldDump(const HttpRequest& req, const Segments& seg);
  HttpOutcome Advance(const HttpRequest& req, const Segments& seg);
  HttpOutcome AdvanceNeedsPost(const HttpRequest& req, const Segments& seg);
  HttpOutcome ProfilePageRoute(const HttpRequest& req, const Segments& seg);
  HttpOutcome AccountSearchRoute(const HttpRequest& req, const Segments& seg);
  HttpOutcome ClanSearchRoute(const HttpRequest& req, const Segments& seg);
  HttpOutcome AccountDocumentRoute(const HttpRequest& req, const Segments& seg);
  HttpOutcome ClanDocumentRoute(const HttpRequest& req, const Segments& seg);
  HttpOutcome NoRoute(const HttpRequest& req, const Segments& seg);
  HttpOutcome Search(const HttpRequest& req, bool accounts);
  HttpOutcome Document(const HttpRequest& req, const Segments& seg, bool accounts);
  // A source's answer: at once when it has one, else on the waiting pool.
  HttpOutcome FromSource(SourceRequest request);

  // The world as of now, immutable: documents are built from it with no
  // lock held. A new copy is made (under the writers' lock) only when the
  // clock has brought a battle or a new second since the last one.
  std::shared_ptr<const WorldSnapshot> Current();
  // With worldMutex_ held: plays what the clock brought, then shares a copy.
  void PublishLocked();
  double ElapsedMinutes() const;

  ServerOptions options_;
  std::unique_ptr<HttpFront> http_;
  std::mutex worldMutex_;  // the writers' lock, over world_
  World world_;
  std::mutex currentMutex_;  // held only to copy or swap the pointer below
  std::shared_ptr<const WorldSnapshot> current_;
  double currentNextBattle_ = 0;
  // The last whole world dumps (without and with vehicles), each shared by
  // every client that asks for it while the world has not moved.
  struct Dump {
    std::shared_ptr<const WorldSnapshot> of;
    std::shared_ptr<const std::string> body;
  };
  std::mutex dumpMutex_;
  std::array<Dump, 2> dumps_;
  std::unique_ptr<WorldSource> source_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace brontal::statserver
