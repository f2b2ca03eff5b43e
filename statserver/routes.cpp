// The server's routes: one table of (method, path pattern, handler), each
// handler a named member of StatServer, and the checks every request passes
// before any of them.
#include <array>

#include "statserver/documents.h"
#include "statserver/server.h"

namespace brontal::statserver {
namespace {

// "бронтал" in Windows-1251, the last word of the topic's address.
constexpr std::string_view kTopicWordCp1251 = "\xE1\xF0\xEE\xED\xF2\xE0\xEB";
constexpr std::string_view kTopicWordUtf8 = "бронтал";
constexpr std::string_view kTopicPrefix = "/topic/567247-";
constexpr std::int64_t kMaxAdvance = 10000;
constexpr size_t kMaxSearchText = 100;
constexpr size_t kMaxLimit = 100;
constexpr size_t kMaxPayload = 64 * 1024;
constexpr size_t kMaxHeaders = 64;
constexpr size_t kMaxHeaderBytes = 12 * 1024;
constexpr std::string_view kJson = "application/json; charset=utf-8";
constexpr std::string_view kHtml = "text/html; charset=utf-8";

// rfind with position 0 tests the start only. An IPv4 client on an IPv6 socket shows as
// ::ffff:127.x.x.x, so that form counts too.
bool IsLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// Skips the first character, which must be the slash, and drops one trailing slash: /a/b/ gives a
// and b, /a//b gives a, an empty segment and b, and / gives one empty segment. The pieces are
// views into the path, so they must not outlive it.
StatServer::Segments SplitPath(std::string_view path) {
  StatServer::Segments out;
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

// Wraps an answer that is ready; the empty second member means that no work is left to run later.
HttpOutcome Now(HttpAnswer answer) { return HttpOutcome{std::move(answer), {}}; }

HttpAnswer JsonAnswer(int status, std::string body) { return MakeAnswer(status, std::string(kJson), std::move(body)); }

HttpAnswer HtmlAnswer(int status, std::string body) { return MakeAnswer(status, std::string(kHtml), std::move(body)); }

HttpAnswer Error(int status, std::string_view code, std::string_view message) {
  return JsonAnswer(status, ErrorDocument(status, code, message));
}

HttpAnswer FromReply(const SourceReply& reply) {
  HttpAnswer answer = MakeAnswer(reply.status, reply.contentType, reply.body);
  if (!reply.location.empty()) answer.headers.emplace_back("Location", reply.location);
  return answer;
}

HttpOutcome NoWorld() {
  return Now(Error(404, "NOT_FOUND", "no simulated world: the server answers from the live API"));
}

// Only the exact text 0 counts as no body: a length of 00, or one that is not a number, counts as
// a body, and Refusal then decides on it. A transfer coding counts even without a length.
bool HasBody(const HttpRequest& req) {
  if (req.HasHeader("transfer-encoding")) return true;
  return req.HasHeader("content-length") && req.Header("content-length") != "0";
}

// A pattern's segment "{}" stands for any one segment; "{}!api" for any but
// "api".
bool Matches(std::string_view pattern, const StatServer::Segments& seg) {
  const auto parts = SplitPath(pattern);
  if (parts.size() != seg.size()) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == "{}") continue;
    if (parts[i] == "{}!api") {
      if (seg[i] == "api") return false;
      continue;
    }
    if (parts[i] != seg[i]) return false;
  }
  return true;
}

struct Route {
  std::string_view method;  // GET routes answer HEAD too
  std::string_view pattern;
  StatServer::RouteHandler handler;
};

}  // namespace

// Cuts the path into segments and calls the first row that fits both method and pattern. The
// handlers rely on the pattern for the number of segments and read seg[2] without a check, so a
// row for a handler that needs an id must have it in third place.
HttpOutcome StatServer::Serve(const HttpRequest& req) {
  // No path fits two rows of one method, so the order of the rows does not matter.
  // /community/accounts/api is kept from the profile page by {}!api and ends in NoRoute.
  static const std::array<Route, 9> kRoutes = {{
      {"GET", "/index.php", &StatServer::ForumTopic},
      {"GET", "/_sim/world", &StatServer::WorldDump},
      {"POST", "/_sim/advance", &StatServer::Advance},
      {"GET", "/_sim/advance", &StatServer::AdvanceNeedsPost},
      {"GET", "/community/accounts/{}!api", &StatServer::ProfilePageRoute},
      {"GET", "/community/accounts/api/1.1", &StatServer::AccountSearchRoute},
      {"GET", "/community/clans/api/1.1", &StatServer::ClanSearchRoute},
      {"GET", "/community/accounts/{}/api/1.0", &StatServer::AccountDocumentRoute},
      {"GET", "/community/clans/{}/api/1.0", &StatServer::ClanDocumentRoute},
  }};
  const bool get = req.method == "GET" || req.method == "HEAD";
  if (!get && req.method != "POST") {
    return Now(Error(405, "METHOD_NOT_ALLOWED", "only GET (and POST for control requests)"));
  }
  const auto seg = SplitPath(req.path);
  for (const Route& route : kRoutes) {
    if ((route.method == "GET") == get && Matches(route.pattern, seg)) return (this->*route.handler)(req, seg);
  }
  // An unmatched POST gets the plain 404, whatever its path; NoRoute's finer messages are for GET
  // and HEAD.
  if (!get) return Now(Error(404, "NOT_FOUND", "no such page"));
  return NoRoute(req, seg);
}

// Returns the answer that refuses the request, or nothing when it may go on to a route. The order
// of the checks decides the status when a request breaks several rules: a GET announcing a body of
// 70000 bytes gets 413, not 400.
std::optional<HttpAnswer> StatServer::Refusal(const HttpRequest& req) const {
  // The library's buffer takes a little more than the limit: a request
  // line past it is refused here, whatever it asks for.
  if (req.target.size() > kMaxHeaderBytes) return Error(414, "URI_TOO_LONG", "the request line is too long");
  // The library has read the headers already; still refuse a flood of them.
  size_t headerBytes = 0;
  for (const auto& [key, value] : req.headers) headerBytes += key.size() + value.size() + 4;
  if (req.headers.size() > kMaxHeaders || headerBytes > kMaxHeaderBytes) {
    return Error(431, "HEADERS_TOO_LARGE", "too many or too large request headers");
  }
  // Two different lengths leave open where the body ends (a front and a back
  // end may each take another one).
  for (size_t i = 1; i < req.HeaderCount("content-length"); ++i) {
    if (req.HeaderAt("content-length", i) != req.Header("content-length")) {
      return Error(400, "BAD_REQUEST", "two different Content-Length headers");
    }
  }
  if (!HasBody(req)) return std::nullopt;
  // A transfer coding alone is given length 0, so that it passes the size check and reaches the
  // refusals below: 411 for a POST, 400 for the other methods.
  const auto length =
      req.HasHeader("content-length") ? ParseDigits(req.Header("content-length"), 18) : std::optional<std::int64_t>(0);
  if (!length || *length > static_cast<std::int64_t>(kMaxPayload)) {
    return Error(413, "PAYLOAD_TOO_LARGE", "request body too large");
  }
  if (req.method != "POST") return Error(400, "BAD_REQUEST", "no request body expected");
  // A length tells where the body ends; a transfer coding is refused.
  if (req.HasHeader("transfer-encoding")) return Error(411, "LENGTH_REQUIRED", "a request body needs Content-Length");
  return std::nullopt;
}

// Chooses the message for a GET or HEAD that no row took. With a source set, a path under _sim
// says that there is no simulated world; a path of three or more segments under accounts or clans
// counts as a wrong method, and the rest as a wrong page.
HttpOutcome StatServer::NoRoute(const HttpRequest&, const Segments& seg) {
  if (source_ && !seg.empty() && seg[0] == "_sim") return NoWorld();
  const bool community = seg.size() >= 3 && seg[0] == "community" && (seg[1] == "accounts" || seg[1] == "clans");
  if (community) return Now(Error(404, "NOT_FOUND", "no such method"));
  return Now(Error(404, "NOT_FOUND", "no such page"));
}

// The topic's address is the whole query string and not a named parameter, as in
// /index.php?/topic/..., so it is cut from the raw target after the first question mark.
HttpOutcome StatServer::ForumTopic(const HttpRequest& req, const Segments&) {
  const std::string_view target = req.target;
  const auto q = target.find('?');
  std::string topic = q == std::string_view::npos ? std::string() : PercentDecode(target.substr(q + 1), false);
  if (!topic.empty() && topic.back() == '/') topic.pop_back();
  const std::string cp1251 = std::string(kTopicPrefix) + std::string(kTopicWordCp1251);
  const std::string utf8 = std::string(kTopicPrefix) + std::string(kTopicWordUtf8);
  if (topic == cp1251 || topic == utf8) return Now(HtmlAnswer(200, ForumTopicPage(options_.publishedVersion)));
  return Now(HtmlAnswer(404, HtmlErrorPage(404, "Тема не найдена")));
}

// Dumps the simulated world, or one player of it when account_id is given. Only the full dump is
// kept for reuse, one for each value of vehicles; a single player's is built for each request,
// outside dumpMutex_.
HttpOutcome StatServer::WorldDump(const HttpRequest& req, const Segments&) {
  if (source_) return NoWorld();
  if (!IsLoopback(req.remoteAddr)) return Now(Error(403, "FORBIDDEN", "control requests only from loopback"));
  const bool vehicles = req.Param("vehicles") != "0";
  std::optional<std::int64_t> only;
  if (req.HasParam("account_id")) {
    only = ParseDigits(req.Param("account_id"), 18);
    if (!only) return Now(Error(400, "INVALID_ACCOUNT_ID", "the id is not a number"));
  }
  const auto snapshot = Current();
  const World& world = snapshot->world();
  if (only && !world.FindPlayer(*only)) return Now(Error(404, "ACCOUNT_NOT_FOUND", "no such account"));
  if (only) return Now(JsonAnswer(200, LayoutJson(world.ToJsonWithPlaces(vehicles, only))));
  HttpAnswer answer = MakeAnswer(200, std::string(kJson), {});
  // One thread builds the dump of a world; the others asking meanwhile wait
  // for it instead of each building their own copy.
  std::lock_guard lock(dumpMutex_);
  Dump& dump = dumps_[vehicles ? 1 : 0];
  // The entry's shared pointer keeps its snapshot alive, so an equal pointer means the same world
  // and never a new one at a reused address.
  if (dump.of != snapshot) {
    dump.body = std::make_shared<const std::string>(LayoutJson(world.ToJsonWithPlaces(vehicles, only)));
    // Set after the body: if building throws, the entry still names the snapshot its body was made
    // from.
    dump.of = snapshot;
  }
  // The body is shared, so an answer still being sent keeps its text when the next dump takes the
  // entry's place.
  answer.body = dump.body;
  return Now(std::move(answer));
}

HttpOutcome StatServer::AdvanceNeedsPost(const HttpRequest&, const Segments&) {
  if (source_) return NoWorld();
  return Now(Error(405, "METHOD_NOT_ALLOWED", "use POST"));
}

HttpOutcome StatServer::Advance(const HttpRequest& req, const Segments&) {
  if (source_) return NoWorld();
  if (!IsLoopback(req.remoteAddr)) return Now(Error(403, "FORBIDDEN", "control requests only from loopback"));
  // Six digits let through up to 999999, and the range check below narrows that to kMaxAdvance. A
  // missing or malformed number takes the same refusal.
  const auto battles = req.HasParam("battles") ? ParseDigits(req.Param("battles"), 6) : std::nullopt;
  if (!battles || *battles < 1 || *battles > kMaxAdvance) {
    return Now(Error(400, "INVALID_BATTLES", "battles must be 1 to 10000"));
  }
  std::optional<std::int64_t> account;
  if (req.HasParam("account_id")) {
    account = ParseDigits(req.Param("account_id"), 18);
    if (!account) return Now(Error(400, "INVALID_ACCOUNT_ID", "the id is not a number"));
  }
  // Held until the answer is made, so no other change to the world comes between looking up the
  // player, playing the battles and publishing.
  std::lock_guard lock(worldMutex_);
  world_.SyncTo(ElapsedMinutes());
  if (account && !world_.FindPlayer(*account)) return Now(Error(404, "ACCOUNT_NOT_FOUND", "no such account"));
  const auto played = world_.Advance(*battles, account);
  // Published before the answer, so a client that asks for a document after it sees the battles
  // just played.
  PublishLocked();
  return Now(JsonAnswer(200, LayoutJson(nlohmann::json{{"status", "ok"}, {"played", played}})));
}

// Answers at once when the source can; otherwise returns no answer but a function that makes it,
// which may wait. The function owns the request, moved into it, so it needs nothing of the
// HttpRequest, but it uses this, and the server must outlive it.
HttpOutcome StatServer::FromSource(SourceRequest request) {
  if (auto reply = source_->AnswerAtOnce(request)) return Now(FromReply(*reply));
  return HttpOutcome{std::nullopt,
                     [this, request = std::move(request)] { return FromReply(source_->Answer(request)); }};
}

// The web site's profile page: /community/accounts/ID
HttpOutcome StatServer::ProfilePageRoute(const HttpRequest& req, const Segments& seg) {
  const auto id = ParseDigits(seg[2], 18);
  if (!id) return Now(HtmlAnswer(400, HtmlErrorPage(400, "Неверный номер игрока")));
  if (source_) {
    SourceRequest r;
    r.kind = SourceRequest::Kind::ProfilePage;
    r.id = *id;
    r.arrived = req.arrived;
    return FromSource(std::move(r));
  }
  const auto snapshot = Current();
  const World& world = snapshot->world();
  const Player* p = world.FindPlayer(*id);
  if (!p) return Now(HtmlAnswer(404, HtmlErrorPage(404, "Игрок не найден")));
  return Now(HtmlAnswer(200, ProfilePage(world, *p)));
}

HttpOutcome StatServer::AccountSearchRoute(const HttpRequest& req, const Segments&) { return Search(req, true); }

HttpOutcome StatServer::ClanSearchRoute(const HttpRequest& req, const Segments&) { return Search(req, false); }

HttpOutcome StatServer::AccountDocumentRoute(const HttpRequest& req, const Segments& seg) {
  return Document(req, seg, true);
}

HttpOutcome StatServer::ClanDocumentRoute(const HttpRequest& req, const Segments& seg) {
  return Document(req, seg, false);
}

// Serves both searches; accounts chooses between players and clans. The token is checked first, so
// a request with a wrong one learns nothing about its other parameters.
HttpOutcome StatServer::Search(const HttpRequest& req, bool accounts) {
  if (!req.HasParam("source_token") || req.Param("source_token") != options_.token) {
    return Now(Error(403, "INVALID_SOURCE_TOKEN", "source_token is missing or wrong"));
  }
  if (!req.HasParam("search")) return Now(Error(400, "SEARCH_NOT_SPECIFIED", "search is missing"));
  const std::string text = req.Param("search");
  // The limit counts bytes: a Cyrillic letter takes two in UTF-8, so 50 of them fill it.
  if (text.empty() || text.size() > kMaxSearchText) {
    return Now(Error(400, "INVALID_SEARCH", "search must hold 1 to 100 bytes"));
  }
  size_t offset = 0, limit = kMaxLimit;
  if (req.HasParam("offset")) {
    const auto n = ParseDigits(req.Param("offset"), 7);
    if (!n) return Now(Error(400, "INVALID_OFFSET", "offset must be a decimal number"));
    offset = static_cast<size_t>(*n);
  }
  if (req.HasParam("limit")) {
    const auto n = ParseDigits(req.Param("limit"), 7);
    if (!n || *n == 0) return Now(Error(400, "INVALID_LIMIT", "limit must be a positive decimal number"));
    // A limit above 100 is lowered and not refused: 500 gives 100, while 0 was refused above.
    limit = std::min(kMaxLimit, static_cast<size_t>(*n));
  }
  if (source_) {
    SourceRequest r;
    r.kind = accounts ? SourceRequest::Kind::AccountSearch : SourceRequest::Kind::ClanSearch;
    r.text = text;
    r.offset = offset;
    r.limit = limit;
    r.arrived = req.arrived;
    return FromSource(std::move(r));
  }
  const auto snapshot = Current();
  const World& world = snapshot->world();
  return Now(JsonAnswer(200, accounts ? AccountSearchDocument(world, text, offset, limit)
                                      : ClanSearchDocument(world, text, offset, limit)));
}

HttpOutcome StatServer::Document(const HttpRequest& req, const Segments& seg, bool accounts) {
  if (!req.HasParam("source_token") || req.Param("source_token") != options_.token) {
    return Now(Error(403, "INVALID_SOURCE_TOKEN", "source_token is missing or wrong"));
  }
  const auto id = ParseDigits(seg[2], 18);
  if (!id) return Now(Error(400, accounts ? "INVALID_ACCOUNT_ID" : "INVALID_CLAN_ID", "the id is not a number"));
  if (source_) {
    SourceRequest r;
    r.kind = accounts ? SourceRequest::Kind::AccountDocument : SourceRequest::Kind::ClanDocument;
    r.id = *id;
    r.arrived = req.arrived;
    return FromSource(std::move(r));
  }
  // p and c below point into the snapshot's world, so snapshot must stay in scope until the
  // document is built.
  const auto snapshot = Current();
  const World& world = snapshot->world();
  if (accounts) {
    const Player* p = world.FindPlayer(*id);
    if (!p) return Now(Error(404, "ACCOUNT_NOT_FOUND", "no such account"));
    return Now(JsonAnswer(200, snapshot->AccountDocumentOf(*p)));
  }
  const Clan* c = world.FindClan(*id);
  if (!c) return Now(Error(404, "CLAN_NOT_FOUND", "no such clan"));
  return Now(JsonAnswer(200, ClanDocument(world, *c)));
}

}  // namespace brontal::statserver
