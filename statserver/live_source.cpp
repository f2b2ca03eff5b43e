#include "statserver/live_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "statserver/documents.h"

namespace brontal::statserver {
namespace {

constexpr size_t kMaxCachedEntries = 50000;
constexpr size_t kMaxAccountBytes = 64 * 1024 * 1024;
constexpr int kMaxTierPages = 20;

std::string Joined(const std::vector<std::int64_t>& ids) {
  std::string out;
  for (const auto id : ids) {
    if (!out.empty()) out += ',';
    out += std::to_string(id);
  }
  return out;
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

SourceReply Json200(std::string body) {
  return SourceReply{200, "application/json; charset=utf-8", std::move(body), {}};
}

std::int64_t EpochSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

LiveError PastDeadline(const std::string& what, int deadlineMs) {
  return LiveError(503, "DEADLINE_EXCEEDED",
                   what + ": not done within the request's " + std::to_string(deadlineMs) + " ms");
}

// An integer member of a reply's "meta", if it has one.
std::optional<std::int64_t> MetaNumber(const nlohmann::json& meta, const char* key) {
  if (!meta.is_object() || !meta.contains(key) || !meta[key].is_number_integer()) return std::nullopt;
  return meta[key].get<std::int64_t>();
}

}  // namespace

size_t LiveSource::AccountEntry::Bytes() const {
  return sizeof(AccountEntry) + figures.nickname.size() + (tanks ? tanks->size() * sizeof(OwnedTank) : 0);
}

std::string LiveSource::TierFileName(std::string_view realm) {
  return "statserver-tiers-" + std::string(realm) + ".txt";
}

LiveSource::LiveSource(const LiveOptions& options)
    : options_(options), realm_(*FindRealm(options.realm)), api_(options) {
  LoadTierFile();
  prefetcher_ = std::thread([this] { PrefetchLoop(); });
}

LiveSource::~LiveSource() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  prefetcher_.join();
}

SteadyClock::time_point LiveSource::Deadline(const SourceRequest& request) const {
  return request.arrived + std::chrono::milliseconds(options_.requestDeadlineMs);
}

bool LiveSource::Fresh(SteadyClock::time_point at, int seconds) const {
  return SteadyClock::now() - at < std::chrono::seconds(seconds);
}

bool LiveSource::AccountFresh(const AccountEntry& e) const {
  // The player's own refresh wants the battles just played; a clan's opening
  // reuses its batch for as long as clan answers are kept.
  const int seconds = e.fromBatch ? options_.cacheSeconds : options_.playerCacheSeconds;
  if (e.missing) return Fresh(e.infoAt, seconds);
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
  if (map.size() <= kMaxCachedEntries) return;
  for (auto it = map.begin(); it != map.end();) it = Fresh(it->second.at, seconds) ? std::next(it) : map.erase(it);
  if (map.size() > kMaxCachedEntries) map.clear();
}

void LiveSource::StoreAccountLocked(std::int64_t id, std::shared_ptr<const AccountEntry> entry) {
  auto& slot = accounts_[id];
  if (slot) accountBytes_ -= slot->Bytes();
  accountBytes_ += entry->Bytes();
  slot = std::move(entry);
  if (accounts_.size() <= kMaxCachedEntries && accountBytes_ <= kMaxAccountBytes) return;
  // Over the bound: the stale go first, then all but those in work.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = accounts_.begin(); it != accounts_.end();) {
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

// ---- accounts ----

void LiveSource::FetchAccounts(const std::vector<std::int64_t>& ids, SteadyClock::time_point deadline, bool batch,
                               bool wantInfo, bool wantTanks, std::vector<std::int64_t>* tiersToAsk) {
  const std::string query = QueryParam("account_id", Joined(ids));
  // The two calls of a batch go out together (the gate allows two at once),
  // both on this thread.
  std::vector<ApiClient::Request> calls;
  if (wantInfo) calls.push_back({"account/info", query + "&" + QueryParam("fields", kAccountInfoFields)});
  if (wantTanks) calls.push_back({"account/tanks", query + "&" + QueryParam("fields", kAccountTanksFields)});
  std::vector<ApiClient::Outcome> outcomes = api_.CallTogether(calls, deadline);
  std::optional<LiveError> failure;
  std::optional<ApiResult> info, tanks;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes[i].failure && !failure) failure = outcomes[i].failure;
    (calls[i].method == "account/info" ? info : tanks) = std::move(outcomes[i].result);
  }
  outcomes.clear();
  // Read into plain values outside the lock; a malformed entry fails only
  // its own account.
  std::vector<std::pair<std::int64_t, std::optional<AccountFigures>>> infos;
  std::vector<std::pair<std::int64_t, std::optional<std::vector<OwnedTank>>>> owned;
  std::unordered_map<std::int64_t, bool> infoMissing;
  std::unordered_map<std::int64_t, LiveError> malformed;
  for (const auto id : ids) {
    const std::string key = std::to_string(id);
    try {
      if (info && info->data.is_object() && info->data.contains(key)) {
        const auto& entry = info->data[key];
        if (entry.is_null()) {
          infoMissing[id] = true;
        } else {
          infos.emplace_back(id, ReadAccountInfo(entry));
        }
      }
      if (tanks && tanks->data.is_object()) {
        const auto it = tanks->data.find(key);
        owned.emplace_back(id, it == tanks->data.end() || it->is_null()
                                   ? std::nullopt
                                   : std::optional<std::vector<OwnedTank>>(ReadAccountTanks(*it)));
      }
    } catch (const LiveError& e) {
      malformed.emplace(id, e);
    }
  }
  info.reset();
  tanks.reset();
  {
    std::lock_guard lock(mutex_);
    const auto now = SteadyClock::now();
    auto entryOf = [&](std::int64_t id) {
      const auto it = accounts_.find(id);
      auto e = it == accounts_.end() ? std::make_shared<AccountEntry>() : std::make_shared<AccountEntry>(*it->second);
      e->fromBatch = batch || (e->fromBatch && e->haveInfo && Fresh(e->infoAt, options_.cacheSeconds));
      return e;
    };
    std::unordered_map<std::int64_t, std::shared_ptr<AccountEntry>> updated;
    auto get = [&](std::int64_t id) -> AccountEntry& {
      auto& slot = updated[id];
      if (!slot) slot = entryOf(id);
      return *slot;
    };
    for (const auto id : ids) {
      if (malformed.count(id)) continue;
      if (infoMissing.count(id)) {
        AccountEntry& e = get(id);
        e = AccountEntry{};
        e.missing = true;
        e.fromBatch = batch;
        e.infoAt = now;
      }
    }
    for (auto& [id, figures] : infos) {
      if (malformed.count(id)) continue;
      AccountEntry& e = get(id);
      e.missing = false;
      e.haveInfo = true;
      e.infoAt = now;
      e.figures = std::move(*figures);
    }
    for (auto& [id, list] : owned) {
      if (malformed.count(id) || infoMissing.count(id)) continue;
      AccountEntry& e = get(id);
      e.haveTanks = true;
      e.tanksAt = now;
      e.tanks = std::move(list);
    }
    if (tiersToAsk) {
      std::unordered_set<std::int64_t> seen;
      for (const auto& [id, e] : updated) {
        for (const auto t : PlayedTanks(*e)) {
          const auto it = tiers_.find(t);
          if ((it != tiers_.end() && TierFresh(it->second)) || pendingTiers_.count(t) || !seen.insert(t).second)
            continue;
          pendingTiers_.insert(t);
          tiersToAsk->push_back(t);
        }
      }
    }
    for (auto& [id, e] : updated) StoreAccountLocked(id, std::move(e));
    for (const auto id : ids) pendingAccounts_.erase(id);
  }
  changed_.notify_all();
  if (failure) throw *failure;
  if (ids.size() == 1 && !malformed.empty()) throw malformed.begin()->second;
}

LiveSource::AccountPtr LiveSource::Account(std::int64_t id, SteadyClock::time_point deadline) {
  std::unique_lock lock(mutex_);
  bool calledOurselves = false;
  while (true) {
    const auto it = accounts_.find(id);
    AccountPtr entry = it == accounts_.end() ? nullptr : it->second;
    if (entry && AccountFresh(*entry)) return entry;
    // A batch (or another request) is fetching it: wait for that.
    if (pendingAccounts_.count(id)) {
      if (SteadyClock::now() >= deadline)
        throw PastDeadline("account " + std::to_string(id), options_.requestDeadlineMs);
      changed_.wait_until(lock, deadline);
      continue;
    }
    if (calledOurselves)
      throw LiveError(502, "UPSTREAM_MALFORMED", "account/info: the reply lacks the account asked for");
    // Only the half that is not fresh: a batch whose account/tanks failed
    // still gave its account/info.
    const int seconds = entry && entry->fromBatch ? options_.cacheSeconds : options_.playerCacheSeconds;
    const bool infoFresh = entry && entry->haveInfo && !entry->missing && Fresh(entry->infoAt, seconds);
    const bool tanksFresh = entry && entry->haveTanks && Fresh(entry->tanksAt, seconds);
    pendingAccounts_.insert(id);
    lock.unlock();
    calledOurselves = true;
    FetchAccounts({id}, deadline, false, !infoFresh, !tanksFresh);
    lock.lock();
  }
}

std::vector<std::int64_t> LiveSource::PlayedTanks(const AccountEntry& entry) {
  std::vector<std::int64_t> ids;
  if (entry.figures.values.battles == 0 || !entry.tanks) return ids;
  for (const auto& t : *entry.tanks)
    if (t.battles > 0) ids.push_back(t.tankId);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

SourceReply LiveSource::RenderAccount(std::int64_t id, const AccountEntry& entry, const TierTable& tiers) {
  if (entry.missing) return Failure(LiveError(404, "ACCOUNT_NOT_FOUND", "no such account"));
  if (entry.figures.hidden) return Failure(LiveError(404, "STATISTICS_HIDDEN", "statistics hidden"));
  std::vector<std::int64_t> unknown;
  std::string body;
  try {
    body = RenderAccountDocument(id, entry.figures, entry.tanks, tiers, &unknown);
  } catch (const LiveError& e) {
    if (!unknown.empty())
      std::cerr << "brontal-statserver: account " << id << ": vehicles of no known tier: " << Joined(unknown)
                << std::endl;
    return Failure(e);
  }
  std::vector<std::int64_t> newlyUnknown;
  bool logNulls = false;
  {
    std::lock_guard lock(mutex_);
    for (const auto t : unknown)
      if (loggedUnknown_.insert(t).second) newlyUnknown.push_back(t);
    if (!entry.figures.nullCounters.empty()) logNulls = loggedNulls_.insert(id).second;
  }
  if (!newlyUnknown.empty()) {
    std::cerr << "brontal-statserver: vehicles the encyclopedia does not list, counted at the account's average tier: "
              << Joined(newlyUnknown) << std::endl;
  }
  if (logNulls) {
    std::string names;
    for (const auto& n : entry.figures.nullCounters) names += (names.empty() ? "" : ", ") + n;
    std::cerr << "brontal-statserver: account " << id << ": no data (null) in " << names << ", read as 0" << std::endl;
  }
  return Json200(std::move(body));
}

SourceReply LiveSource::AccountAnswer(std::int64_t id, SteadyClock::time_point deadline) {
  try {
    const AccountPtr entry = Account(id, deadline);
    if (entry->missing || entry->figures.hidden) return RenderAccount(id, *entry, {});
    return RenderAccount(id, *entry, Tiers(PlayedTanks(*entry), deadline));
  } catch (const LiveError& e) {
    return Failure(e);
  }
}

// ---- tiers ----

std::optional<TierTable> LiveSource::FreshTiersLocked(const std::vector<std::int64_t>& tankIds) const {
  TierTable table;
  for (const auto t : tankIds) {
    const auto it = tiers_.find(t);
    if (it == tiers_.end() || !TierFresh(it->second)) return std::nullopt;
    if (it->second.tier > 0) table[t] = it->second.tier;
  }
  return table;
}

void LiveSource::LookUpTiers(const std::vector<std::int64_t>& ids, SteadyClock::time_point deadline, TierTable& found) {
  for (size_t from = 0; from < ids.size(); from += kMaxIdsPerCall) {
    const std::vector<std::int64_t> chunk(
        ids.begin() + static_cast<std::ptrdiff_t>(from),
        ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), from + kMaxIdsPerCall)));
    const std::string query = QueryParam("tank_id", Joined(chunk)) + "&" + QueryParam("fields", kTierFields) + "&" +
                              QueryParam("limit", std::to_string(kMaxIdsPerCall));
    // Paged until meta.total vehicles are read or a page comes back short;
    // never more than the ids asked for, whatever the reply's page count.
    size_t read = 0;
    std::optional<std::int64_t> pageSize;
    for (int page = 1; page <= kMaxTierPages; ++page) {
      const ApiResult r =
          api_.Call("encyclopedia/vehicles",
                    query + (page > 1 ? "&" + QueryParam("page_no", std::to_string(page)) : ""), deadline);
      const size_t got = AddTiers(r.data, found);
      read += got;
      if (!pageSize) pageSize = MetaNumber(r.meta, "limit").value_or(static_cast<std::int64_t>(got));
      const auto total = MetaNumber(r.meta, "total");
      const auto pages = MetaNumber(r.meta, "page_total");
      if (got == 0 || static_cast<std::int64_t>(got) < *pageSize || read >= chunk.size()) break;
      if (total && static_cast<std::int64_t>(read) >= *total) break;
      if (pages && page >= *pages) break;
    }
  }
}

TierTable LiveSource::Tiers(const std::vector<std::int64_t>& tankIds, SteadyClock::time_point deadline) {
  std::unique_lock lock(mutex_);
  bool calledOurselves = false;
  while (true) {
    if (auto fresh = FreshTiersLocked(tankIds)) return std::move(*fresh);
    std::vector<std::int64_t> toAsk;
    bool othersAsking = false;
    for (const auto t : tankIds) {
      const auto it = tiers_.find(t);
      if (it != tiers_.end() && TierFresh(it->second)) continue;
      if (pendingTiers_.count(t)) {
        othersAsking = true;
      } else {
        toAsk.push_back(t);
      }
    }
    if (toAsk.empty() && othersAsking) {
      if (SteadyClock::now() >= deadline) throw PastDeadline("vehicle tiers", options_.requestDeadlineMs);
      changed_.wait_until(lock, deadline);
      continue;
    }
    if (calledOurselves) {
      // Our own lookup failed: a stale tier still beats no answer.
      TierTable stale;
      for (const auto t : tankIds) {
        const auto it = tiers_.find(t);
        if (it == tiers_.end()) throw LiveError(502, "UPSTREAM_ERROR", "encyclopedia/vehicles: no tier to be had");
        if (it->second.tier > 0) stale[t] = it->second.tier;
      }
      return stale;
    }
    for (const auto t : toAsk) pendingTiers_.insert(t);
    lock.unlock();
    calledOurselves = true;
    const std::optional<LiveError> failure = FillTiers(toAsk, deadline);
    lock.lock();
    if (failure) {
      bool haveAll = true;
      for (const auto t : tankIds) haveAll = haveAll && tiers_.count(t);
      if (!haveAll) throw *failure;
    }
  }
}

std::optional<LiveError> LiveSource::FillTiers(const std::vector<std::int64_t>& ids, SteadyClock::time_point deadline) {
  TierTable found;
  std::optional<LiveError> failure;
  try {
    LookUpTiers(ids, deadline, found);
  } catch (const LiveError& e) {
    failure = e;
  }
  {
    std::lock_guard lock(mutex_);
    for (const auto t : ids) pendingTiers_.erase(t);
    if (!failure) {
      const auto now = EpochSeconds();
      // What was asked for and not returned is remembered as unknown too.
      for (const auto t : ids) {
        const auto it = found.find(t);
        tiers_[t] = TierEntry{it == found.end() ? 0 : it->second, now};
      }
    }
  }
  changed_.notify_all();
  if (failure) {
    std::cerr << "brontal-statserver: " << failure->what() << std::endl;
  } else {
    SaveTierFile();
  }
  return failure;
}

void LiveSource::LoadTierFile() {
  if (options_.cacheDir.empty()) return;
  std::ifstream in(std::filesystem::path(options_.cacheDir) / TierFileName(realm_.name));
  std::string line;
  if (!std::getline(in, line) || line != "brontal tiers 1") return;
  const auto now = EpochSeconds();
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::int64_t tank = 0, at = 0;
    int tier = -1;
    if (!(fields >> tank >> tier >> at) || tank <= 0 || tier < 0 || tier > 99 || at > now) continue;
    TierEntry e{tier, at};
    if (TierFresh(e)) tiers_[tank] = e;
  }
}

void LiveSource::SaveTierFile() {
  if (options_.cacheDir.empty()) return;
  std::string text = "brontal tiers 1\n";
  {
    std::lock_guard lock(mutex_);
    for (const auto& [tank, e] : tiers_)
      if (TierFresh(e))
        text += std::to_string(tank) + " " + std::to_string(e.tier) + " " + std::to_string(e.fetchedAt) + "\n";
  }
  // Written beside and renamed over: a reader sees the old table or the new
  // one, never a part.
  std::lock_guard files(fileMutex_);
  namespace fs = std::filesystem;
  const fs::path target = fs::path(options_.cacheDir) / TierFileName(realm_.name);
  const fs::path scratch = target.string() + ".new";
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::cerr << "brontal-statserver: cannot write the tier table in the cache folder" << std::endl;
      std::error_code ignored;
      fs::remove(scratch, ignored);
      return;
    }
  }
  std::error_code error;
  fs::rename(scratch, target, error);
  if (error) std::cerr << "brontal-statserver: cannot keep the tier table in the cache folder" << std::endl;
}

// ---- clans ----

SourceReply LiveSource::ClanAnswer(std::int64_t clanId, SteadyClock::time_point deadline) {
  try {
    std::shared_ptr<const ClanFacts> facts;
    {
      std::unique_lock lock(mutex_);
      while (true) {
        const auto it = clans_.find(clanId);
        if (it != clans_.end() && Fresh(it->second.at, options_.cacheSeconds)) {
          facts = it->second.facts;
          break;
        }
        if (pendingClans_.count(clanId)) {
          if (SteadyClock::now() >= deadline)
            throw PastDeadline("clan " + std::to_string(clanId), options_.requestDeadlineMs);
          changed_.wait_until(lock, deadline);
          continue;
        }
        pendingClans_.insert(clanId);
        lock.unlock();
        std::optional<LiveError> failure;
        std::shared_ptr<const ClanFacts> read;
        try {
          const ApiResult r = api_.Call(
              "clans/info", QueryParam("clan_id", std::to_string(clanId)) + "&" + QueryParam("fields", kClanInfoFields),
              deadline);
          const std::string key = std::to_string(clanId);
          if (!r.data.is_object() || !r.data.contains(key)) {
            throw LiveError(502, "UPSTREAM_MALFORMED", "clans/info: the reply lacks the clan asked for");
          }
          if (!r.data[key].is_null()) read = std::make_shared<const ClanFacts>(ReadClanInfo(r.data[key]));
        } catch (const LiveError& e) {
          failure = e;
        }
        lock.lock();
        pendingClans_.erase(clanId);
        changed_.notify_all();
        if (failure) throw *failure;
        clans_[clanId] = ClanEntry{SteadyClock::now(), read};
        DropStaleLocked(clans_, options_.cacheSeconds);
      }
    }
    if (!facts) return Failure(LiveError(404, "CLAN_NOT_FOUND", "no such clan"));
    SourceReply reply = Json200(RenderClanDocument(clanId, *facts));
    // The members are marked as being fetched before the document leaves, so
    // the program's refreshes that follow wait for the batches.
    QueuePrefetch(*facts);
    return reply;
  } catch (const LiveError& e) {
    return Failure(e);
  }
}

void LiveSource::QueuePrefetch(const ClanFacts& clan) {
  {
    std::lock_guard lock(mutex_);
    std::vector<std::int64_t> batch;
    for (const auto& m : clan.members) {
      const auto it = accounts_.find(m.accountId);
      if ((it != accounts_.end() && it->second->fromBatch && AccountFresh(*it->second)) ||
          pendingAccounts_.count(m.accountId))
        continue;
      pendingAccounts_.insert(m.accountId);
      batch.push_back(m.accountId);
      if (batch.size() == kMaxIdsPerCall) prefetchQueue_.push_back(std::exchange(batch, {}));
    }
    if (!batch.empty()) prefetchQueue_.push_back(std::move(batch));
  }
  changed_.notify_all();
}

void LiveSource::PrefetchLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || !prefetchQueue_.empty(); });
    if (stopping_) {
      // Whoever waits for a dropped batch calls on its own.
      for (const auto& batch : prefetchQueue_)
        for (const auto id : batch) pendingAccounts_.erase(id);
      prefetchQueue_.clear();
      changed_.notify_all();
      return;
    }
    std::vector<std::int64_t> batch = std::move(prefetchQueue_.front());
    prefetchQueue_.pop_front();
    lock.unlock();
    // A batch has the deadline a request would have: the members waiting for
    // it give up by theirs anyway.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(options_.requestDeadlineMs);
    std::vector<std::int64_t> tiersToAsk;
    try {
      FetchAccounts(batch, deadline, true, true, true, &tiersToAsk);
    } catch (const LiveError& e) {
      std::cerr << "brontal-statserver: prefetch of " << batch.size() << " accounts: " << e.what() << std::endl;
    }
    if (!tiersToAsk.empty()) FillTiers(tiersToAsk, deadline);
    lock.lock();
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

SourceReply LiveSource::RenderSearch(const SearchEntry& e, bool accounts, size_t offset, size_t limit) const {
  return accounts ? Json200(RenderAccountSearch(*e.accounts, offset, limit))
                  : Json200(RenderClanSearch(*e.clans, offset, limit));
}

SourceReply LiveSource::SearchAnswer(bool accounts, const std::string& text, size_t offset, size_t limit,
                                     SteadyClock::time_point deadline) {
  if (auto reply = ShortSearch(accounts, text, offset, limit)) return *reply;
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
      return accounts ? Json200(RenderAccountSearch({}, offset, limit)) : Json200(RenderClanSearch({}, offset, limit));
    }
    return Failure(e);
  }
  entry.at = SteadyClock::now();
  {
    std::lock_guard lock(mutex_);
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
  return SourceReply{500, "text/plain; charset=utf-8", "unknown request kind", {}};
}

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
      if (!facts) return Failure(LiveError(404, "CLAN_NOT_FOUND", "no such clan"));
      try {
        SourceReply reply = Json200(RenderClanDocument(request.id, *facts));
        QueuePrefetch(*facts);
        return reply;
      } catch (const LiveError& e) {
        return Failure(e);
      }
    }
  }
  return std::nullopt;
}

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
