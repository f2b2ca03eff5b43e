#include "statserver/server.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "statserver/documents.h"

namespace brontal::statserver {
namespace {

constexpr std::string_view kProgramName = "Бронтал ";
constexpr size_t kMaxPayload = 64 * 1024;

FrontLimits LimitsOf(const ServerOptions& o, bool waitingSource) {
  FrontLimits limits;
  limits.maxBodyBytes = kMaxPayload;
  limits.requestTime = std::chrono::milliseconds(o.requestTimeoutMs);
  limits.idleTime = std::chrono::milliseconds(o.idleTimeoutMs);
  // An answer the client does not take holds its connection no longer than
  // an idle one would.
  limits.writeTime = std::chrono::milliseconds(std::max(o.idleTimeoutMs, 1000));
  // The answer leaves no earlier than latencyMs after the request arrived;
  // building it happens within that wait, as a remote service's work would.
  limits.answerDelay = std::chrono::milliseconds(o.latencyMs);
  limits.maxConnections = static_cast<size_t>(o.maxConnections);
  limits.threads = o.threads;
  // The simulated world answers at once. Another source may wait on its own
  // upstream service: one thread of its own calls it (the source batches and
  // rate-limits its calls, so more would mostly wait on each other), while
  // the waiting connections are suspended and hold none. With the loops,
  // the main thread, the front's timer thread and the source's own, the
  // server stays within the processors + 4 threads.
  limits.waitingThreads = waitingSource ? 1 : 0;
  const std::string late = ErrorDocument(400, "BAD_REQUEST", "the request did not arrive whole in time");
  limits.lateRequestAnswer =
      "HTTP/1.1 400 Bad Request\r\nContent-Type: application/json; charset=utf-8\r\n"
      "Content-Length: " +
      std::to_string(late.size()) + "\r\nConnection: close\r\n\r\n" + late;
  return limits;
}

}  // namespace

World MakeWorld(const ServerOptions& options) {
  if (options.dataFile.empty()) return World::Generate(options.seed);
  std::ifstream in(options.dataFile, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + options.dataFile);
  std::ostringstream text;
  text << in.rdbuf();
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded()) throw std::runtime_error(options.dataFile + " is not valid JSON");
  return World::FromJson(doc, options.seed);
}

StatServer::StatServer(World world, ServerOptions options)
    : StatServer(std::move(world), nullptr, std::move(options)) {}

StatServer::StatServer(std::unique_ptr<WorldSource> source, ServerOptions options)
    : StatServer(World(), std::move(source), std::move(options)) {}

StatServer::StatServer(World world, std::unique_ptr<WorldSource> source, ServerOptions options)
    : options_(std::move(options)), world_(std::move(world)), source_(std::move(source)) {
  // The forum title must begin with the program's name for the version check
  // to see it at all; a bare version text gets the name in front.
  if (options_.publishedVersion.rfind(kProgramName, 0) != 0) {
    options_.publishedVersion = std::string(kProgramName) + options_.publishedVersion;
  }
  world_.SetBattlesPerMinute(options_.battlesPerMinute);
  http_ = std::make_unique<HttpFront>(
      LimitsOf(options_, source_ != nullptr), [this](const HttpRequest& req) { return Refusal(req); },
      [this](const HttpRequest& req) { return Serve(req); });
  start_ =
      std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double, std::ratio<60>>(options_.resumedMinutes));
  std::lock_guard lock(worldMutex_);
  PublishLocked();
}

void StatServer::VisitWorld(const std::function<void(const World&, double)>& visit) {
  std::lock_guard lock(worldMutex_);
  const double now = ElapsedMinutes();
  world_.SyncTo(now);
  visit(world_, now);
  PublishLocked();
}

StatServer::~StatServer() { http_->Stop(); }

int StatServer::Bind() { return http_->Bind(options_.host, options_.port); }

bool StatServer::Start() { return http_->Start(); }

void StatServer::Stop() { http_->Stop(); }

double StatServer::ElapsedMinutes() const {
  return std::chrono::duration<double, std::ratio<60>>(std::chrono::steady_clock::now() - start_).count();
}

void StatServer::PublishLocked() {
  // The time is taken under the lock, so the shared world never goes back.
  const double now = ElapsedMinutes();
  world_.SyncTo(now);
  world_.UpdatePlaces();
  auto next = std::make_shared<const WorldSnapshot>(world_);
  const double nextBattle = world_.NextTimedBattle();
  std::lock_guard lock(currentMutex_);
  current_ = std::move(next);
  currentNextBattle_ = nextBattle;
}

std::shared_ptr<const WorldSnapshot> StatServer::Current() {
  const auto fresh = [this](double now) {
    return current_->world().ElapsedSeconds() == static_cast<std::int64_t>(now * 60.0) && now < currentNextBattle_;
  };
  {
    std::lock_guard lock(currentMutex_);
    if (fresh(ElapsedMinutes())) return current_;
  }
  std::lock_guard write(worldMutex_);
  {
    // Another request may have brought it up to date meanwhile.
    std::lock_guard lock(currentMutex_);
    if (fresh(ElapsedMinutes())) return current_;
  }
  PublishLocked();
  std::lock_guard lock(currentMutex_);
  return current_;
}

}  // namespace brontal::statserver
