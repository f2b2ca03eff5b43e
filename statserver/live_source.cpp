/*
 * Answers the program's requests for accounts, clans and searches from cached API replies, calling
 * the API when the cache has nothing fresh. A request may first be tried against the cache alone
 * through AnswerAtOnce; when that gives nothing, Answer takes the path that may call out and wait,
 * under one deadline counted from the request's arrival. The caches are shared with the prefetch
 * thread and guarded by mutex_, which searches release while they call the API. Replies are
 * rendered from shared or copied entries, so trimming a cache does not disturb an answer in
 * progress. LiveError becomes an error reply through Failure.
 */
#include "statserver/live_source.h"

#include <algorithm>
#include <iostream>

#include "statserver/documents.h"
#include "statserver/live_source_parts.h"

namespace brontal::statserver {
namespace {

using live::EpochSeconds;
using live::Json200;

// The bound holds for each map separately, not for the caches together.
constexpr size_t kMaxCachedEntries = 50000;
constexpr size_t kMaxAccountBytes = 64 * 1024 * 1024;

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "Иван" is 8 bytes but gives
// 4. The API's minimum search lengths are compared with this, since a byte count would let a
// two-letter Cyrillic name pass as 4.
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// An estimate: the heap memory of figures.values and nullCounters is not counted.
// StoreAccountLocked adds this on storing and subtracts it on removal, so it must give the same
// number both times; entries are held as const for that.
size_t LiveSource::AccountEntry::Bytes() const {
  return sizeof(AccountEntry) + figures.nickname.size() + (tanks ? tanks->size() * sizeof(OwnedTank) : 0);
}

std::string LiveSource::TierFileName(std::string_view realm) {
  return "statserver-tiers-" + std::string(realm) + ".txt";
}

// options.realm must be one FindRealm knows, as its result is dereferenced at once. The tiers are
// loaded before the thread starts, so nothing else touches the table during loading.
LiveSource::LiveSource(const LiveOptions& options)
    : options_(options), realm_(*FindRealm(options.realm)), api_(options) {
  LoadTierFile();
  prefetcher_ = std::thread([this] { PrefetchLoop(); });
}

LiveSource::~LiveSource() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that a thread between testing its condition and going to sleep
    // cannot miss the notification. The join then comes before the members the loop uses are
    // destroyed.
    stopping_ = true;
  }
  changed_.notify_all();
  prefetcher_.join();
}

SteadyClock::time_point LiveSource::Deadline(const SourceRequest& request) const {
  return request.arrived + std::chrono::milliseconds(options_.requestDeadlineMs);
}

// An entry exactly `seconds` old is already stale, so a setting of 0 turns reuse off.
bool LiveSource::Fresh(SteadyClock::time_point at, int seconds) const {
  return SteadyClock::now() - at < std::chrono::seconds(seconds);
}

bool LiveSource::AccountFresh(const AccountEntry& e) const {
  // The player's own refresh wants the battles just played; a clan's opening
  // reuses its batch for as long as clan answers are kept.
  const int seconds = e.fromBatch ? options_.cacheSeconds : options_.playerCacheSeconds;
  if (e.missing) return Fresh(e.infoAt, seconds);
  // Each half has its own time because one may have been fetched without the other; the older one
  // decides. With a 60 s limit, info 10 s old and tanks 70 s old are not fresh.
  return e.haveInfo && e.haveTanks && Fresh(e.infoAt, seconds) && Fresh(e.tanksAt, seconds);
}

bool LiveSource::TierFresh(const TierEntry& e) const {
  return EpochSeconds() - e.fetchedAt < options_.tierCacheSeconds;
}

SourceReply LiveSource::Failure(const LiveError& error) const {
  std::cerr << "brontal-statserver: " << error.what() << std::endl;
  return SourceReply{
      error.status(), "application/json; charset=utf-8", ErrorDocument(error.status(), error.code(), error.what()), {}};
}

template <typename Map>
void LiveSource::DropStaleLocked(Map& map, int seconds) {
  // Below the bound stale entries stay in the map, so readers must test Fresh themselves. If all
  // are fresh and still too many, the whole map goes, the newest entry included; callers must hold
  // their own copy.
  if (map.size() <= kMaxCachedEntries) return;
  for (auto it = map.begin(); it != map.end();) it = Fresh(it->second.at, seconds) ? std::next(it) : map.erase(it);
  if (map.size() > kMaxCachedEntries) map.clear();
}
// The clans' map is trimmed in live_accounts.cpp.
template void LiveSource::DropStaleLocked(std::unordered_map<std::int64_t, ClanEntry>& map, int seconds);

// The caller holds mutex_. accountBytes_ must stay the sum of Bytes() over the map: replacing a
// 300-byte entry by one of 500 adds 200.
void LiveSource::StoreAccountLocked(std::int64_t id, std::shared_ptr<const AccountEntry> entry) {
  auto& slot = accounts_[id];
  if (slot) accountBytes_ -= slot->Bytes();
  // Read before the move below, which leaves `entry` null.
  accountBytes_ += entry->Bytes();
  slot = std::move(entry);
  if (accounts_.size() <= kMaxCachedEntries && accountBytes_ <= kMaxAccountBytes) return;
  // Over the bound: the stale go first, then all but those in work.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = accounts_.begin(); it != accounts_.end();) {
      // The entry just stored survives both passes, even if it alone exceeds the byte bound.
      // Others dropped here stay alive for whoever still holds their pointer.
      const bool drop = it->first != id && (pass == 1 || !AccountFresh(*it->second));
      if (drop) {
        accountBytes_ -= it->second->Bytes();
        it = accounts_.erase(it);
      } else {
        ++it;
      }
    }
    if (accounts_.size() <= kMaxCachedEntries && accountBytes_ <= kMaxAccountBytes) return;
  }
}

// ---- searches and the rest ----

std::optional<SourceReply> LiveSource::ShortSearch(bool accounts, const std::string& text, size_t offset,
                                                   size_t limit) const {
  // The API wants at least three characters for players, two for clans;
  // fewer find nothing.
  if (Utf8Length(text) >= (accounts ? 3u : 2u)) return std::nullopt;
  return accounts ? Json200(RenderAccountSearch({}, offset, limit)) : Json200(RenderClanSearch({}, offset, limit));
}

// Just one of the two lists is set in an entry, so `accounts` must match the kind of search that
// filled it.
SourceReply LiveSource::RenderSearch(const SearchEntry& e, bool accounts, size_t offset, size_t limit) const {
  return accounts ? Json200(RenderAccountSearch(*e.accounts, offset, limit))
                  : Json200(RenderClanSearch(*e.clans, offset, limit));
}

SourceReply LiveSource::SearchAnswer(bool accounts, const std::string& text, size_t offset, size_t limit,
                                     SteadyClock::time_point deadline) {
  if (auto reply = ShortSearch(accounts, text, offset, limit)) return *reply;
  // The prefix keeps a player search and a clan search for the same text apart. Offset and limit
  // are left out of the key: one fetch of up to 100 results serves all pages, so offsets 0 and 20
  // share an entry.
  const std::string key = (accounts ? "a:" : "c:") + text;
  {
    std::lock_guard lock(mutex_);
    const auto it = searches_.find(key);
    if (it != searches_.end() && Fresh(it->second.at, options_.cacheSeconds))
      return RenderSearch(it->second, accounts, offset, limit);
  }
  SearchEntry entry;
  try {
    if (accounts) {
      const ApiResult r = api_.Call("account/list",
                                    QueryParam("search", text) + "&" + QueryParam("type", "startswith") + "&" +
                                        QueryParam("limit", "100") + "&" + QueryParam("fields", "nickname,account_id"),
                                    deadline);
      entry.accounts = std::make_shared<const std::vector<FoundAccount>>(ReadAccountList(r.data));
    } else {
      const ApiResult r = api_.Call("clans/list",
                                    QueryParam("search", text) + "&" + QueryParam("limit", "100") + "&" +
                                        QueryParam("fields", "clan_id,tag,name,members_count"),
                                    deadline);
      entry.clans = std::make_shared<const std::vector<FoundClan>>(ReadClanList(r.data));
    }
  } catch (const LiveError& e) {
    // A search text the API refuses (too short, bad characters) finds nothing.
    if (e.upstreamField() == "search") {
      // Returned without being stored, so the same text asks the API again next time.
      return accounts ? Json200(RenderAccountSearch({}, offset, limit)) : Json200(RenderClanSearch({}, offset, limit));
    }
    return Failure(e);
  }
  // Taken after the call, so a slow reply does not use up part of its own lifetime.
  entry.at = SteadyClock::now();
  {
    std::lock_guard lock(mutex_);
    // Stored as a copy that shares the list; the local entry is still rendered below even if the
    // trimming clears the map.
    searches_[key] = entry;
    DropStaleLocked(searches_, options_.cacheSeconds);
  }
  return RenderSearch(entry, accounts, offset, limit);
}

SourceReply LiveSource::ProfilePage(std::int64_t accountId) {
  // The realm's own public site, whatever --upstream says.
  const std::string target =
      "https://" + std::string(realm_.siteHost) + "/community/accounts/" + std::to_string(accountId) + "/";
  return SourceReply{302, "text/html; charset=utf-8", HtmlErrorPage(302, "Профиль игрока: " + target), target};
}

SourceReply LiveSource::Answer(const SourceRequest& request) {
  const auto deadline = Deadline(request);
  switch (request.kind) {
    case SourceRequest::Kind::AccountDocument:
      return AccountAnswer(request.id, deadline);
    case SourceRequest::Kind::ClanDocument:
      return ClanAnswer(request.id, deadline);
    case SourceRequest::Kind::AccountSearch:
      return SearchAnswer(true, request.text, request.offset, request.limit, deadline);
    case SourceRequest::Kind::ClanSearch:
      return SearchAnswer(false, request.text, request.offset, request.limit, deadline);
    case SourceRequest::Kind::ProfilePage:
      return ProfilePage(request.id);
  }
  // Reached only when `kind` holds a value outside the cases above.
  return SourceReply{500, "text/plain; charset=utf-8", "unknown request kind", {}};
}

// Nothing returned means the cache cannot settle the request and it must go to Answer. No API call
// is made in this function itself.
std::optional<SourceReply> LiveSource::AnswerAtOnce(const SourceRequest& request) {
  switch (request.kind) {
    case SourceRequest::Kind::ProfilePage:
      return ProfilePage(request.id);
    case SourceRequest::Kind::AccountSearch:
    case SourceRequest::Kind::ClanSearch: {
      const bool accounts = request.kind == SourceRequest::Kind::AccountSearch;
      if (auto reply = ShortSearch(accounts, request.text, request.offset, request.limit)) return reply;
      std::optional<SearchEntry> entry;
      {
        std::lock_guard lock(mutex_);
        const auto it = searches_.find((accounts ? "a:" : "c:") + request.text);
        if (it != searches_.end() && Fresh(it->second.at, options_.cacheSeconds)) entry = it->second;
      }
      if (!entry) return std::nullopt;
      return RenderSearch(*entry, accounts, request.offset, request.limit);
    }
    case SourceRequest::Kind::AccountDocument: {
      AccountPtr entry;
      TierTable tiers;
      {
        std::lock_guard lock(mutex_);
        const auto it = accounts_.find(request.id);
        if (it == accounts_.end() || !AccountFresh(*it->second)) return std::nullopt;
        entry = it->second;
        // Missing and hidden accounts have no vehicle figures to average, so they are answered
        // without tiers. For the others a single stale tier sends the request to Answer.
        if (!entry->missing && !entry->figures.hidden) {
          auto fresh = FreshTiersLocked(PlayedTanks(*entry));
          if (!fresh) return std::nullopt;
          tiers = std::move(*fresh);
        }
      }
      return RenderAccount(request.id, *entry, tiers);
    }
    case SourceRequest::Kind::ClanDocument: {
      std::shared_ptr<const ClanFacts> facts;
      {
        std::lock_guard lock(mutex_);
        const auto it = clans_.find(request.id);
        if (it == clans_.end() || !Fresh(it->second.at, options_.cacheSeconds)) return std::nullopt;
        facts = it->second.facts;
      }
      // A cached null is a remembered "no such clan", answered with 404 without asking again until
      // it goes stale.
      if (!facts) return Failure(LiveError(404, "CLAN_NOT_FOUND", "no such clan"));
      try {
        SourceReply reply = Json200(RenderClanDocument(request.id, *facts));
        // Queued after rendering, so a clan whose document is refused starts no prefetch.
        QueuePrefetch(*facts);
        return reply;
      } catch (const LiveError& e) {
        return Failure(e);
      }
    }
  }
  return std::nullopt;
}

// Goes through Answer, so it may wait for the API; `arrived` keeps its default, from which the
// deadline is counted.
SourceReply LiveSource::AccountDocument(std::int64_t accountId) {
  SourceRequest r;
  r.kind = SourceRequest::Kind::AccountDocument;
  r.id = accountId;
  return Answer(r);
}

SourceReply LiveSource::ClanDocument(std::int64_t clanId) {
  SourceRequest r;
  r.kind = SourceRequest::Kind::ClanDocument;
  r.id = clanId;
  return Answer(r);
}

SourceReply LiveSource::AccountSearch(std::string_view text, size_t offset, size_t limit) {
  SourceRequest r;
  r.kind = SourceRequest::Kind::AccountSearch;
  r.text = std::string(text);
  r.offset = offset;
  r.limit = limit;
  return Answer(r);
}

SourceReply LiveSource::ClanSearch(std::string_view text, size_t offset, size_t limit) {
  SourceRequest r;
  r.kind = SourceRequest::Kind::ClanSearch;
  r.text = std::string(text);
  r.offset = offset;
  r.limit = limit;
  return Answer(r);
}

}  // namespace brontal::statserver
