#include "statserver/live_source.h"

#include <future>
#include <iostream>
#include <optional>

#include "statserver/documents.h"

namespace brontal::statserver {
namespace {

// How long a request waits for a batch or a call already under way before it
// calls on its own.
constexpr auto kWaitForOthers = std::chrono::seconds(60);
constexpr size_t kMaxCachedEntries = 50000;
constexpr int kMaxTierPages = 200;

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

template <typename Map>
void DropStale(Map& map, const LiveOptions& options) {
  if (map.size() <= kMaxCachedEntries) return;
  const auto limit = SteadyClock::now() - std::chrono::seconds(options.cacheSeconds);
  for (auto it = map.begin(); it != map.end();) it = it->second.at <= limit ? map.erase(it) : std::next(it);
  if (map.size() > kMaxCachedEntries) map.clear();
}

}  // namespace

LiveSource::LiveSource(const LiveOptions& options)
    : options_(options), realm_(*FindRealm(options.realm)), api_(options) {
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

bool LiveSource::Fresh(SteadyClock::time_point at) const {
  return SteadyClock::now() - at < std::chrono::seconds(options_.cacheSeconds);
}

SourceReply LiveSource::Failure(const LiveError& error) const {
  std::cerr << "brontal-statserver: " << error.what() << std::endl;
  return SourceReply{
      error.status(), "application/json; charset=utf-8", ErrorDocument(error.status(), error.code(), error.what()), {}};
}

void LiveSource::FetchAccounts(const std::vector<std::int64_t>& ids) {
  const std::string query = QueryParam("account_id", Joined(ids));
  // The two calls of a batch go out together (the gate allows two at once).
  auto tanksCall = std::async(std::launch::async, [&] {
    return api_.Call("account/tanks", query + "&" + QueryParam("fields", kAccountTanksFields));
  });
  std::exception_ptr failure;
  ApiResult info;
  ApiResult tanks;
  try {
    info = api_.Call("account/info", query + "&" + QueryParam("fields", kAccountInfoFields));
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    tanks = tanksCall.get();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    const auto now = SteadyClock::now();
    for (const auto id : ids) {
      pendingAccounts_.erase(id);
      if (failure || !info.data.is_object()) continue;
      const std::string key = std::to_string(id);
      if (!info.data.contains(key)) continue;
      nlohmann::json listed = tanks.data.is_object() && tanks.data.contains(key) ? tanks.data[key] : nullptr;
      accounts_[id] = AccountEntry{now, info.data[key], std::move(listed)};
    }
    DropStale(accounts_, options_);
  }
  changed_.notify_all();
  if (failure) std::rethrow_exception(failure);
}

std::shared_ptr<const TierTable> LiveSource::Tiers() {
  {
    std::unique_lock lock(mutex_);
    const auto fresh = [this] {
      return tiers_ && SteadyClock::now() - tiersAt_ < std::chrono::seconds(options_.tierCacheSeconds);
    };
    const auto deadline = SteadyClock::now() + kWaitForOthers;
    while (!fresh() && tiersPending_ && SteadyClock::now() < deadline) {
      // Someone is reading the table: its outcome is ours too.
      const auto round = tiersRound_;
      changed_.wait_until(lock, deadline);
      if (tiersRound_ != round && !fresh() && tiersFailure_ && !tiers_) throw *tiersFailure_;
    }
    if (fresh() || (tiersPending_ && tiers_)) return tiers_;
    tiersPending_ = true;
  }
  // One paged pass over the encyclopedia.
  auto table = std::make_shared<TierTable>();
  std::optional<LiveError> failure;
  try {
    int pages = 1;
    for (int page = 1; page <= pages && page <= kMaxTierPages; ++page) {
      const ApiResult r =
          api_.Call("encyclopedia/vehicles", QueryParam("fields", kTierFields) + "&" + QueryParam("limit", "100") +
                                                 "&" + QueryParam("page_no", std::to_string(page)));
      AddTiers(r.data, *table);
      if (page == 1 && r.meta.is_object() && r.meta.contains("page_total") && r.meta["page_total"].is_number_integer())
        pages = r.meta["page_total"].get<int>();
    }
  } catch (const LiveError& e) {
    failure = e;
  }
  std::shared_ptr<const TierTable> result;
  {
    std::lock_guard lock(mutex_);
    tiersPending_ = false;
    ++tiersRound_;
    tiersFailure_ = failure;
    if (!failure) {
      tiers_ = std::move(table);
      tiersAt_ = SteadyClock::now();
    }
    result = tiers_;  // after a failure, a day-old table beats no answer
  }
  changed_.notify_all();
  if (!result) throw *failure;
  return result;
}

SourceReply LiveSource::AccountDocument(std::int64_t accountId) {
  try {
    AccountEntry entry;
    {
      std::unique_lock lock(mutex_);
      bool calledOurselves = false;
      const auto deadline = SteadyClock::now() + kWaitForOthers;
      while (true) {
        const auto it = accounts_.find(accountId);
        if (it != accounts_.end() && Fresh(it->second.at)) {
          entry = it->second;
          break;
        }
        if (calledOurselves) {
          throw LiveError(502, "UPSTREAM_MALFORMED", "account/info: the reply lacks the account asked for");
        }
        // A batch (or another request) is fetching it: wait for that.
        if (pendingAccounts_.count(accountId) && SteadyClock::now() < deadline) {
          changed_.wait_until(lock, deadline);
          continue;
        }
        pendingAccounts_.insert(accountId);
        lock.unlock();
        calledOurselves = true;
        FetchAccounts({accountId});
        lock.lock();
      }
    }
    if (entry.info.is_null()) {
      return Failure(LiveError(404, "ACCOUNT_NOT_FOUND", "no such account, or its statistics are hidden"));
    }
    static const TierTable kNoTiers;
    const bool needsTiers = !entry.tanks.is_null() && entry.tanks.is_array() && !entry.tanks.empty();
    const auto tiers = needsTiers ? Tiers() : nullptr;
    return Json200(RenderAccountDocument(accountId, entry.info, entry.tanks, tiers ? *tiers : kNoTiers));
  } catch (const LiveError& e) {
    return Failure(e);
  }
}

SourceReply LiveSource::ClanDocument(std::int64_t clanId) {
  try {
    nlohmann::json info;
    {
      std::unique_lock lock(mutex_);
      const auto deadline = SteadyClock::now() + kWaitForOthers;
      while (true) {
        const auto it = clans_.find(clanId);
        if (it != clans_.end() && Fresh(it->second.at)) {
          info = it->second.info;
          break;
        }
        if (pendingClans_.count(clanId) && SteadyClock::now() < deadline) {
          changed_.wait_until(lock, deadline);
          continue;
        }
        pendingClans_.insert(clanId);
        lock.unlock();
        std::optional<LiveError> failure;
        ApiResult r;
        try {
          r = api_.Call("clans/info",
                        QueryParam("clan_id", std::to_string(clanId)) + "&" + QueryParam("fields", kClanInfoFields));
        } catch (const LiveError& e) {
          failure = e;
        }
        lock.lock();
        pendingClans_.erase(clanId);
        changed_.notify_all();
        if (failure) throw *failure;
        const std::string key = std::to_string(clanId);
        if (!r.data.is_object() || !r.data.contains(key)) {
          throw LiveError(502, "UPSTREAM_MALFORMED", "clans/info: the reply lacks the clan asked for");
        }
        clans_[clanId] = ClanEntry{SteadyClock::now(), r.data[key]};
        DropStale(clans_, options_);
      }
    }
    if (info.is_null()) return Failure(LiveError(404, "CLAN_NOT_FOUND", "no such clan"));
    SourceReply reply = Json200(RenderClanDocument(clanId, info));
    // The members are marked as being fetched before the document leaves, so
    // the program's refreshes that follow wait for the batches.
    QueuePrefetch(info);
    return reply;
  } catch (const LiveError& e) {
    return Failure(e);
  }
}

void LiveSource::QueuePrefetch(const nlohmann::json& clanInfo) {
  std::vector<std::int64_t> wanted;
  for (const auto& m : clanInfo["members"]) {
    if (m.is_object() && m.contains("account_id") && m["account_id"].is_number_integer())
      wanted.push_back(m["account_id"].get<std::int64_t>());
  }
  {
    std::lock_guard lock(mutex_);
    std::vector<std::int64_t> batch;
    for (const auto id : wanted) {
      const auto it = accounts_.find(id);
      if ((it != accounts_.end() && Fresh(it->second.at)) || pendingAccounts_.count(id)) continue;
      pendingAccounts_.insert(id);
      batch.push_back(id);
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
    try {
      FetchAccounts(batch);
      Tiers();
    } catch (const LiveError& e) {
      std::cerr << "brontal-statserver: prefetch of " << batch.size() << " accounts: " << e.what() << std::endl;
    }
    lock.lock();
  }
}

SourceReply LiveSource::AccountSearch(std::string_view text, size_t offset, size_t limit) {
  // The API wants at least three characters; fewer find nothing.
  if (Utf8Length(text) < 3) return Json200(RenderAccountSearch(nlohmann::json::array(), offset, limit));
  try {
    const ApiResult r =
        api_.Call("account/list", QueryParam("search", text) + "&" + QueryParam("type", "startswith") + "&" +
                                      QueryParam("limit", "100") + "&" + QueryParam("fields", "nickname,account_id"));
    return Json200(RenderAccountSearch(r.data, offset, limit));
  } catch (const LiveError& e) {
    // A search text the API refuses (too short, bad characters) finds nothing.
    if (e.upstreamField() == "search") return Json200(RenderAccountSearch(nlohmann::json::array(), offset, limit));
    return Failure(e);
  }
}

SourceReply LiveSource::ClanSearch(std::string_view text, size_t offset, size_t limit) {
  if (Utf8Length(text) < 2) return Json200(RenderClanSearch(nlohmann::json::array(), offset, limit));
  try {
    const ApiResult r = api_.Call("clans/list", QueryParam("search", text) + "&" + QueryParam("limit", "100") + "&" +
                                                    QueryParam("fields", "clan_id,tag,name,members_count"));
    return Json200(RenderClanSearch(r.data, offset, limit));
  } catch (const LiveError& e) {
    if (e.upstreamField() == "search") return Json200(RenderClanSearch(nlohmann::json::array(), offset, limit));
    return Failure(e);
  }
}

SourceReply LiveSource::ProfilePage(std::int64_t accountId) {
  // The realm's own public site, whatever --upstream says.
  const std::string target =
      "https://" + std::string(realm_.siteHost) + "/community/accounts/" + std::to_string(accountId) + "/";
  return SourceReply{302, "text/html; charset=utf-8", HtmlErrorPage(302, "Профиль игрока: " + target), target};
}

}  // namespace brontal::statserver
