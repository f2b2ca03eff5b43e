/*
 * Reads the command line, builds the world, and answers requests from the simulated world or from
 * a WorldSource. The pre-routing handler set up in the constructor checks a request and hands it
 * to Dispatch or Advance. Two locks guard the world: worldMutex_ the one that changes,
 * currentMutex_ the published snapshot that answers are read from; where both are needed,
 * worldMutex_ is taken first. Current publishes a new snapshot when the old one is outdated, so
 * the world catches up with the clock on demand.
 */
#include "statserver/server.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "statserver/documents.h"
#include "statserver/event_front.h"

namespace brontal::statserver {
namespace {

constexpr std::string_view kProgramName = "Бронтал ";
// "бронтал" in Windows-1251, the last word of the topic's address.
constexpr std::string_view kTopicWordCp1251 = "\xE1\xF0\xEE\xED\xF2\xE0\xEB";
constexpr std::string_view kTopicWordUtf8 = "бронтал";
constexpr std::string_view kTopicPrefix = "/topic/567247-";
constexpr std::int64_t kMaxAdvance = 10000;
constexpr size_t kMaxSearchText = 100;
constexpr size_t kMaxLimit = 100;
constexpr size_t kMaxPayload = 64 * 1024;
constexpr size_t kMaxHeaders = 64;
constexpr size_t kMaxHeaderBytes = 32 * 1024;

// At most 18 digits, so the value always fits 64 bits.
std::optional<std::int64_t> ParseDigits(std::string_view text, size_t maxDigits) {
  // The count of digits decides, not the value: with maxDigits 6, 000012 gives 12 and 0000012
  // gives nothing. An empty text, a sign or a blank gives nothing too.
  if (text.empty() || text.size() > std::min<size_t>(maxDigits, 18)) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Turns %XX into the byte it names, with either case of letters: %E1 is 14 * 16 + 1 = 225. A
// percent sign without two hex digits after it stays as it is, and so does a plus sign.
std::string PercentDecode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex(text[i + 1]);
      const int lo = hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool IsLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// The views point into the path, which must live as long as they do. /community/accounts/5/ gives
// community, accounts and 5, as one trailing slash is dropped; a double slash leaves an empty
// segment.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> out;
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t start = 1;
  while (start <= path.size()) {
    const size_t end = path.find('/', start);
    const size_t stop = end == std::string_view::npos ? path.size() : end;
    out.push_back(path.substr(start, stop - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

void SendJson(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "application/json; charset=utf-8");
}

void SendError(httplib::Response& res, int status, std::string_view code, std::string_view message) {
  SendJson(res, status, ErrorDocument(status, code, message));
}

void SendHtml(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "text/html; charset=utf-8");
}

std::string_view DefaultCode(int status) {
  switch (status) {
    case 400:
      return "BAD_REQUEST";
    case 403:
      return "FORBIDDEN";
    case 404:
      return "NOT_FOUND";
    case 405:
      return "METHOD_NOT_ALLOWED";
    case 413:
      return "PAYLOAD_TOO_LARGE";
    case 411:
      return "LENGTH_REQUIRED";
    case 414:
      return "URI_TOO_LONG";
    case 431:
      return "HEADERS_TOO_LARGE";
    default:
      return status >= 500 ? "INTERNAL_ERROR" : "ERROR";
  }
}

// Two different lengths leave open where the body ends (a front and a back
// end may each take another one): such a request is refused.
bool LengthsDiffer(const httplib::Request& req) {
  const auto count = req.get_header_value_count("Content-Length");
  for (size_t i = 1; i < count; ++i) {
    if (req.get_header_value("Content-Length", i) != req.get_header_value("Content-Length", 0)) return true;
  }
  return false;
}

void Send(httplib::Response& res, const SourceReply& reply) {
  res.status = reply.status;
  if (!reply.location.empty()) res.set_header("Location", reply.location);
  res.set_content(reply.body, reply.contentType);
}

bool HasBody(const httplib::Request& req) {
  if (req.has_header("Transfer-Encoding")) return true;
  return req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0";
}

}  // namespace

std::string UsageText() {
  return "Usage: brontal-statserver [options] | --version\n"
         "  --host H                 address to listen on (default 127.0.0.1)\n"
         "  --port P                 port (default 8480; 0 picks a free one)\n"
         "  --seed S                 seed of the generated world (default 1)\n"
         "  --data FILE              load the world from a JSON file (as GET /_sim/world gives it)\n"
         "  --latency-ms N           wait N ms before each answer (default 0)\n"
         "  --battles-per-minute R   battles per minute of the most active players (default 1; 0 stops the clock)\n"
         "  --token T                the source_token to accept (default: the program's build value)\n"
         "  --published-version V    title of the forum topic (default \"Бронтал 1.2 [24.03.2013]\")\n"
         "  --threads N              event loops serving the connections (default 64; with --live as many\n"
         "                           threads, at least 16, for the requests that wait on the API)\n"
         "  --request-timeout-ms N   a request must arrive whole within N ms (default 10000)\n"
         "  --idle-timeout-ms N      close a connection idle for N ms (default 5000)\n"
         "  --max-connections N      at most N connections; idle ones are closed first (default 4096)\n"
         "  --state FILE             resume the world where the last run with FILE left it, and keep it there\n"
         "Prints \"listening on HOST:PORT\" once ready; SIGINT or SIGTERM stops it.\n" +
         LiveUsageText();
}

// Writes each option into o as it is read, so after an error o holds those that came before it. A
// --port given twice keeps the last value.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, ServerOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (name == "--help" || name == "-h") return std::string("help");
    // Flags without a value must be tried before take, which would swallow the next argument.
    if (ParseLiveFlag(name, o.live)) continue;
    // Only the first equals sign cuts: --token=a=b gives the name --token and the value a=b. An
    // equals sign at the end gives an empty value, which is not a missing one.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    auto take = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 >= args.size()) return std::nullopt;
      // Moves the loop's own index on, so the value is not read again as an option. It is taken
      // even when it begins with dashes.
      return args[++i];
    };
    const auto v = take();
    if (!v) return "missing value for " + name;
    auto number = [&](std::int64_t lo, std::int64_t hi) -> std::optional<std::int64_t> {
      const auto n = ParseDigits(*v, 18);
      if (!n || *n < lo || *n > hi) return std::nullopt;
      return n;
    };
    if (name == "--host") {
      if (v->empty()) return std::string("empty --host");
      o.host = *v;
    } else if (name == "--port") {
      const auto n = number(0, 65535);
      if (!n) return "bad --port " + *v;
      o.port = static_cast<int>(*n);
    } else if (name == "--seed") {
      const auto n = number(0, INT64_MAX);
      if (!n) return "bad --seed " + *v;
      o.seed = static_cast<std::uint64_t>(*n);
    } else if (name == "--data") {
      o.dataFile = *v;
    } else if (name == "--latency-ms") {
      const auto n = number(0, 60000);
      if (!n) return "bad --latency-ms " + *v;
      o.latencyMs = static_cast<int>(*n);
    } else if (name == "--battles-per-minute") {
      double rate = -1;
      const auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), rate);
      // The pointer test refuses text after the number, as in 1.5x. The range is written as a
      // negated test so that nan, which from_chars accepts and which fails both comparisons, is
      // refused too.
      if (ec != std::errc() || ptr != v->data() + v->size() || !(rate >= 0.0 && rate <= 100.0)) {
        return "bad --battles-per-minute " + *v + " (0 to 100)";
      }
      o.battlesPerMinute = rate;
    } else if (name == "--token") {
      if (v->empty()) return std::string("empty --token");
      o.token = *v;
    } else if (name == "--published-version") {
      if (v->empty() || v->size() > 200) return std::string("--published-version needs 1 to 200 bytes");
      o.publishedVersion = *v;
    } else if (name == "--request-timeout-ms") {
      const auto n = number(50, 600000);
      if (!n) return "bad --request-timeout-ms " + *v;
      o.requestTimeoutMs = static_cast<int>(*n);
    } else if (name == "--idle-timeout-ms") {
      const auto n = number(50, 600000);
      if (!n) return "bad --idle-timeout-ms " + *v;
      o.idleTimeoutMs = static_cast<int>(*n);
    } else if (name == "--max-connections") {
      const auto n = number(1, 1000000);
      if (!n) return "bad --max-connections " + *v;
      o.maxConnections = static_cast<int>(*n);
    } else if (name == "--state") {
      if (v->empty()) return std::string("empty --state");
      o.stateFile = *v;
    } else if (name == "--threads") {
      const auto n = number(1, 1024);
      if (!n) return "bad --threads " + *v;
      o.threads = static_cast<int>(*n);
    } else {
      bool known = false;
      auto error = ParseLiveOption(name, *v, o.live, known);
      if (!known) return "unknown option " + name;
      if (!error->empty()) return error;
    }
  }
  // Checked after the loop, because options may come in any order and the live ones are complete
  // only here.
  return CheckLiveOptions(o.live);
}

// Throws runtime_error when the file cannot be opened or is not JSON. Without a data file the seed
// makes the world; with one, the seed still goes to FromJson.
World MakeWorld(const ServerOptions& options) {
  if (options.dataFile.empty()) return World::Generate(options.seed);
  std::ifstream in(options.dataFile, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + options.dataFile);
  std::ostringstream text;
  text << in.rdbuf();
  // The false turns off exceptions, so bad text, an empty file included, gives a discarded value
  // and the message below can name the file.
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded()) throw std::runtime_error(options.dataFile + " is not valid JSON");
  return World::FromJson(doc, options.seed);
}

namespace {

FrontLimits LimitsOf(const ServerOptions& o, bool waitingHandlers) {
  FrontLimits limits;
  limits.maxBodyBytes = kMaxPayload;
  limits.requestTime = std::chrono::milliseconds(o.requestTimeoutMs);
  limits.idleTime = std::chrono::milliseconds(o.idleTimeoutMs);
  // The answer leaves no earlier than latencyMs after the request arrived;
  // building it happens within that wait, as a remote service's work would.
  limits.answerDelay = std::chrono::milliseconds(o.latencyMs);
  limits.maxConnections = static_cast<size_t>(o.maxConnections);
  limits.loops = o.threads;
  // The simulated world answers at once; another source may wait on its own
  // upstream service, which must hold up no other connection.
  limits.handlerThreads = waitingHandlers ? std::max(o.threads, 16) : 0;
  return limits;
}

}  // namespace

StatServer::StatServer(World world, ServerOptions options)
    : StatServer(std::move(world), nullptr, std::move(options)) {}

StatServer::StatServer(std::unique_ptr<WorldSource> source, ServerOptions options)
    : StatServer(World(), std::move(source), std::move(options)) {}

// The other two constructors end here, one with no source, the other with an empty World. Members
// are initialised in the order of their declaration, so options_ must be declared before http_,
// which reads it. http_ must also come before source_, because it tests source, which is empty
// once moved from.
StatServer::StatServer(World world, std::unique_ptr<WorldSource> source, ServerOptions options)
    : options_(std::move(options)),
      http_(std::make_unique<EventFront>(LimitsOf(options_, source != nullptr))),
      world_(std::move(world)),
      source_(std::move(source)) {
  // The forum title must begin with the program's name for the version check
  // to see it at all; a bare version text gets the name in front.
  if (options_.publishedVersion.rfind(kProgramName, 0) != 0) {
    options_.publishedVersion = std::string(kProgramName) + options_.publishedVersion;
  }
  world_.SetBattlesPerMinute(options_.battlesPerMinute);

  auto& s = *http_;
  // The headers of every answer name these, as they always have.
  s.set_keep_alive_max_count(s.limits().keepAliveRequests);
  // Whole seconds, rounded down: 5999 ms gives 5. Below one second the division gives 0, which max
  // raises to 1.
  s.set_keep_alive_timeout(std::max<time_t>(1, options_.idleTimeoutMs / 1000));
  s.set_payload_max_length(kMaxPayload);

  using httplib::Server;
  // Answers a request before the library looks for a route; Handled ends it there. Only a POST
  // with an acceptable body passes on as Unhandled, to the route for /_sim/advance below or to the
  // library's own error.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // The library has read the headers already; still refuse a flood of them.
    size_t headerBytes = 0;
    for (const auto& [key, value] : req.headers) headerBytes += key.size() + value.size() + 4;
    if (req.headers.size() > kMaxHeaders || headerBytes > kMaxHeaderBytes) {
      res.set_header("Connection", "close");
      SendError(res, 431, "HEADERS_TOO_LARGE", "too many or too large request headers");
      return Server::HandlerResponse::Handled;
    }
    if (LengthsDiffer(req)) {
      res.set_header("Connection", "close");
      SendError(res, 400, "BAD_REQUEST", "two different Content-Length headers");
      return Server::HandlerResponse::Handled;
    }
    if (HasBody(req)) {
      // Refused before the library would read (and skip) the whole body; the
      // client is told to close, as the unread body still follows.
      const auto length = req.has_header("Content-Length") ? ParseDigits(req.get_header_value("Content-Length"), 18)
                                                           : std::optional<std::int64_t>(0);
      // A transfer coding without a length has length 0 here and so is not too large. More than 18
      // digits, or text that is no number, give no length and count as too large.
      const bool tooLarge = !length || *length > static_cast<std::int64_t>(kMaxPayload);
      if (req.method != "POST" || tooLarge || req.has_header("Transfer-Encoding")) {
        res.set_header("Connection", "close");
        // Size comes first, then the method, then the coding: a GET with 70000 bytes gets 413, a
        // GET with 10 bytes 400, and a POST with only a transfer coding 411.
        if (tooLarge) {
          SendError(res, 413, "PAYLOAD_TOO_LARGE", "request body too large");
        } else if (req.method != "POST") {
          SendError(res, 400, "BAD_REQUEST", "no request body expected");
        } else {
          // The front takes a request only when it has all of it, which a
          // length tells and a transfer coding does not.
          SendError(res, 411, "LENGTH_REQUIRED", "a request body needs Content-Length");
        }
        return Server::HandlerResponse::Handled;
      }
    }
    if (req.method == "POST") {
      // A POST with a body goes through the library's own routing, which reads
      // (and bounds) it first. Without one, answer here: the library would
      // otherwise wait for a body until the read time-out.
      if (HasBody(req)) return Server::HandlerResponse::Unhandled;
      if (req.path == "/_sim/advance") {
        Advance(req, res);
      } else {
        SendError(res, 404, "NOT_FOUND", "no such page");
      }
      return Server::HandlerResponse::Handled;
    }
    if (req.method != "GET" && req.method != "HEAD") {
      SendError(res, 405, "METHOD_NOT_ALLOWED", "only GET (and POST for control requests)");
      return Server::HandlerResponse::Handled;
    }
    Dispatch(req, res);
    return Server::HandlerResponse::Handled;
  });
  s.Post("/_sim/advance", [this](const httplib::Request& req, httplib::Response& res) { Advance(req, res); });
  // The library calls this for answers with an error status, so those that SendError has written
  // must be left alone; only an empty body gets a text.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty())
      SendError(res, res.status, DefaultCode(res.status), res.status == 404 ? "not found" : "error");
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    SendError(res, 500, "INTERNAL_ERROR", "internal error");
  });
  // Moves the start into the past by the time already played: with resumedMinutes 90 it lies 90
  // minutes back, and ElapsedMinutes begins at 90.
  start_ =
      std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double, std::ratio<60>>(options_.resumedMinutes));
  // Current reads current_ without a test for null, so a first snapshot must be there before any
  // request. It needs start_ and the battle rate, which are set above.
  std::lock_guard lock(worldMutex_);
  PublishLocked();
}

// Gives visit the world brought up to the present, with the clock's reading in minutes.
// worldMutex_ is held for the whole call, so a slow visit holds up the requests that need a new
// snapshot. Publishing afterwards keeps the snapshot in step with the world that was moved on.
void StatServer::VisitWorld(const std::function<void(const World&, double)>& visit) {
  std::lock_guard lock(worldMutex_);
  const double now = ElapsedMinutes();
  world_.SyncTo(now);
  visit(world_, now);
  PublishLocked();
}

StatServer::~StatServer() = default;

int StatServer::Bind() { return http_->Bind(options_.host, options_.port); }

// A Stop that came before Run is not lost: this then returns true without starting to serve.
bool StatServer::Run() { return stopping_ || http_->Run(); }

void StatServer::Stop() {
  stopping_ = true;
  http_->Stop();
}

double StatServer::ElapsedMinutes() const {
  // The steady clock ignores changes of the system's time, so the reading never falls. The unit of
  // 60 seconds, counted in a double, keeps fractions of a minute.
  return std::chrono::duration<double, std::ratio<60>>(std::chrono::steady_clock::now() - start_).count();
}

// The caller must hold worldMutex_; currentMutex_ is taken here and must not be held yet.
void StatServer::PublishLocked() {
  // The time is taken under the lock, so the shared world never goes back.
  const double now = ElapsedMinutes();
  world_.SyncTo(now);
  world_.UpdatePlaces();
  // Built before currentMutex_ is taken, so that readers of the current snapshot wait only for the
  // swap below.
  auto next = std::make_shared<const WorldSnapshot>(world_);
  const double nextBattle = world_.NextTimedBattle();
  std::lock_guard lock(currentMutex_);
  // Requests that hold the old snapshot go on reading it. It changes under one lock with
  // currentNextBattle_, because fresh in Current judges by both.
  current_ = std::move(next);
  currentNextBattle_ = nextBattle;
}

// Returns a snapshot that stays alive for as long as the caller holds the pointer. An up-to-date
// one costs only a short lock; otherwise the first request to get worldMutex_ builds a new one,
// and the others waiting find it ready.
std::shared_ptr<const WorldSnapshot> StatServer::Current() {
  const auto fresh = [this](double now) {
    // Fresh means the same whole second and no timed battle due: at 2.51 minutes, 150.6 seconds
    // give 150, so a snapshot of second 150 serves until 151 unless a battle comes first. This
    // reads both shared fields, so currentMutex_ must be held.
    return current_->world().ElapsedSeconds() == static_cast<std::int64_t>(now * 60.0) && now < currentNextBattle_;
  };
  {
    std::lock_guard lock(currentMutex_);
    if (fresh(ElapsedMinutes())) return current_;
  }
  // The block above has released currentMutex_; waiting for worldMutex_ while holding it could
  // deadlock with a thread in PublishLocked, which takes them the other way round.
  std::lock_guard write(worldMutex_);
  {
    // Another request may have brought it up to date meanwhile.
    std::lock_guard lock(currentMutex_);
    if (fresh(ElapsedMinutes())) return current_;
  }
  PublishLocked();
  // worldMutex_ is still held, so no other thread has published since, and this is the snapshot
  // made just above.
  std::lock_guard lock(currentMutex_);
  return current_;
}

// Answers GET and HEAD requests, as the handler in the constructor deals with the other methods
// first. For the API the checks go from path to token to parameters and only then to the lookup.
void StatServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
  const auto seg = Segments(req.path);
  const bool community = seg.size() >= 3 && seg[0] == "community" && (seg[1] == "accounts" || seg[1] == "clans");

  if (req.path == "/index.php") {
    std::string_view target = req.target;
    const auto q = target.find('?');
    // The topic's address is the whole query and not a named parameter, so it is read from the raw
    // target, with one trailing slash allowed.
    std::string topic = q == std::string_view::npos ? std::string() : PercentDecode(target.substr(q + 1));
    if (!topic.empty() && topic.back() == '/') topic.pop_back();
    const std::string cp1251 = std::string(kTopicPrefix) + std::string(kTopicWordCp1251);
    const std::string utf8 = std::string(kTopicPrefix) + std::string(kTopicWordUtf8);
    if (topic == cp1251 || topic == utf8) {
      SendHtml(res, 200, ForumTopicPage(options_.publishedVersion));
    } else {
      SendHtml(res, 404, HtmlErrorPage(404, "Тема не найдена"));
    }
    return;
  }

  // Must stand before the _sim branches below, which would otherwise answer from the empty World
  // that the source's constructor made.
  if (source_ && !seg.empty() && seg[0] == "_sim") {
    return SendError(res, 404, "NOT_FOUND", "no simulated world: the server answers from the live API");
  }
  if (seg.size() == 2 && seg[0] == "_sim" && seg[1] == "world") {
    if (!IsLoopback(req.remote_addr)) return SendError(res, 403, "FORBIDDEN", "control requests only from loopback");
    const bool vehicles = req.get_param_value("vehicles") != "0";
    std::optional<std::int64_t> only;
    if (req.has_param("account_id")) {
      only = ParseDigits(req.get_param_value("account_id"), 18);
      if (!only) return SendError(res, 400, "INVALID_ACCOUNT_ID", "the id is not a number");
    }
    const auto snapshot = Current();
    const World* world = &snapshot->world();
    if (only && !world->FindPlayer(*only)) return SendError(res, 404, "ACCOUNT_NOT_FOUND", "no such account");
    return SendJson(res, 200, LayoutJson(world->ToJsonWithPlaces(vehicles, only)));
  }
  if (seg.size() == 2 && seg[0] == "_sim" && seg[1] == "advance") {
    return SendError(res, 405, "METHOD_NOT_ALLOWED", "use POST");
  }

  if (!community) return SendError(res, 404, "NOT_FOUND", "no such page");
  const bool accounts = seg[1] == "accounts";

  // The web site's profile page: /community/accounts/ID
  if (accounts && seg.size() == 3 && seg[2] != "api") {
    const auto id = ParseDigits(seg[2], 18);
    if (!id) return SendHtml(res, 400, HtmlErrorPage(400, "Неверный номер игрока"));
    if (source_) return Send(res, source_->ProfilePage(*id));
    const auto snapshot = Current();
    const World* world = &snapshot->world();
    const Player* p = world->FindPlayer(*id);
    if (!p) return SendHtml(res, 404, HtmlErrorPage(404, "Игрок не найден"));
    return SendHtml(res, 200, ProfilePage(*world, *p));
  }

  // A search has no id: community, accounts, api, 1.1. A document has one in third place:
  // community, accounts, 5, api, 1.0.
  const bool search = seg.size() == 4 && seg[2] == "api" && seg[3] == "1.1";
  const bool document = seg.size() == 5 && seg[3] == "api" && seg[4] == "1.0";
  if (!search && !document) return SendError(res, 404, "NOT_FOUND", "no such method");

  if (!req.has_param("source_token") || req.get_param_value("source_token") != options_.token) {
    return SendError(res, 403, "INVALID_SOURCE_TOKEN", "source_token is missing or wrong");
  }

  if (search) {
    if (!req.has_param("search")) return SendError(res, 400, "SEARCH_NOT_SPECIFIED", "search is missing");
    const std::string text = req.get_param_value("search");
    if (text.empty() || text.size() > kMaxSearchText) {
      return SendError(res, 400, "INVALID_SEARCH", "search must hold 1 to 100 bytes");
    }
    size_t offset = 0, limit = kMaxLimit;
    if (req.has_param("offset")) {
      const auto n = ParseDigits(req.get_param_value("offset"), 7);
      if (!n) return SendError(res, 400, "INVALID_OFFSET", "offset must be a decimal number");
      offset = static_cast<size_t>(*n);
    }
    if (req.has_param("limit")) {
      const auto n = ParseDigits(req.get_param_value("limit"), 7);
      if (!n || *n == 0) return SendError(res, 400, "INVALID_LIMIT", "limit must be a positive decimal number");
      limit = std::min(kMaxLimit, static_cast<size_t>(*n));
    }
    if (source_) {
      return Send(res,
                  accounts ? source_->AccountSearch(text, offset, limit) : source_->ClanSearch(text, offset, limit));
    }
    const auto snapshot = Current();
    const World* world = &snapshot->world();
    return SendJson(res, 200,
                    accounts ? AccountSearchDocument(*world, text, offset, limit)
                             : ClanSearchDocument(*world, text, offset, limit));
  }

  const auto id = ParseDigits(seg[2], 18);
  if (!id) return SendError(res, 400, accounts ? "INVALID_ACCOUNT_ID" : "INVALID_CLAN_ID", "the id is not a number");
  if (source_) return Send(res, accounts ? source_->AccountDocument(*id) : source_->ClanDocument(*id));
  const auto snapshot = Current();
  const World* world = &snapshot->world();
  if (accounts) {
    const Player* p = world->FindPlayer(*id);
    if (!p) return SendError(res, 404, "ACCOUNT_NOT_FOUND", "no such account");
    return SendJson(res, 200, snapshot->AccountDocumentOf(*p));
  }
  const Clan* c = world->FindClan(*id);
  if (!c) return SendError(res, 404, "CLAN_NOT_FOUND", "no such clan");
  return SendJson(res, 200, ClanDocument(*world, *c));
}

// Reached both from the pre-routing handler, for a POST without a body, and from the library's
// route, for one with a body.
void StatServer::Advance(const httplib::Request& req, httplib::Response& res) {
  if (source_) return SendError(res, 404, "NOT_FOUND", "no simulated world: the server answers from the live API");
  if (!IsLoopback(req.remote_addr)) return SendError(res, 403, "FORBIDDEN", "control requests only from loopback");
  const auto battles = req.has_param("battles") ? ParseDigits(req.get_param_value("battles"), 6) : std::nullopt;
  // Parsing allows six digits, so up to 999999; this narrows it to kMaxAdvance and also catches a
  // missing number.
  if (!battles || *battles < 1 || *battles > kMaxAdvance) {
    return SendError(res, 400, "INVALID_BATTLES", "battles must be 1 to 10000");
  }
  std::optional<std::int64_t> account;
  if (req.has_param("account_id")) {
    account = ParseDigits(req.get_param_value("account_id"), 18);
    if (!account) return SendError(res, 400, "INVALID_ACCOUNT_ID", "the id is not a number");
  }
  std::lock_guard lock(worldMutex_);
  world_.SyncTo(ElapsedMinutes());
  if (account && !world_.FindPlayer(*account)) return SendError(res, 404, "ACCOUNT_NOT_FOUND", "no such account");
  const auto played = world_.Advance(*battles, account);
  // Under the same lock and before the answer, so that a request sent after it sees these battles.
  PublishLocked();
  SendJson(res, 200, LayoutJson(Json{{"status", "ok"}, {"played", played}}));
}

}  // namespace brontal::statserver
