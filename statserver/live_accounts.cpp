// The live gateway's accounts and clans: an account's two calls, a clan's
// opening and the batches of its members fetched behind it.
#include <iostream>

#include "statserver/documents.h"
#include "statserver/live_source.h"
#include "statserver/live_source_parts.h"

namespace brontal::statserver {

using live::Joined;
using live::Json200;
using live::PastDeadline;

// ---- accounts ----

void LiveSource::FetchAccounts(const std::vector<std::int64_t>& ids, SteadyClock::time_point deadline, bool batch,
                               bool wantInfo, bool wantTanks, std::vector<std::int64_t>* tiersToAsk) {
  // The caller has put the ids into pendingAccounts_ and must not hold mutex_. The marks come off
  // under the same lock that stores the entries, so a request waiting on changed_ sees both change
  // together.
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
    // Either call may have been left out, so the method name decides where a result goes. One
    // failed call does not discard the other's result: the failure is kept and thrown only after
    // the good half is stored.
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
          // A null entry means there is no such account. A key that is absent altogether leaves no
          // trace here; Account() then reports the reply as malformed.
          infoMissing[id] = true;
        } else {
          infos.emplace_back(id, ReadAccountInfo(entry));
        }
      }
      if (tanks && tanks->data.is_object()) {
        const auto it = tanks->data.find(key);
        // No list is an answer too: it is stored as nullopt with haveTanks set, so it counts as
        // fetched.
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
      // Requests read an entry without the lock once Account() has returned it, so a stored entry
      // is copied and replaced, not changed in place. The copy also keeps the half that this call
      // did not fetch.
      auto e = it == accounts_.end() ? std::make_shared<AccountEntry>() : std::make_shared<AccountEntry>(*it->second);
      // A single fetch that adds the missing half to a batch's entry leaves it a batch's entry
      // while its info is fresh by cacheSeconds; otherwise Account() would judge it by
      // playerCacheSeconds. This reads the old infoAt, so it has to run before the new figures go
      // in.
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
        // Figures and tanks from earlier fetches go too, so nothing old outlasts an account that
        // is gone. The reset also clears fromBatch, which is why it is set again.
        e = AccountEntry{};
        e.missing = true;
        e.fromBatch = batch;
        e.infoAt = now;
      }
    }
    for (auto& [id, figures] : infos) {
      // A malformed tanks list drops the account's info as well, though that was read before it:
      // the entry stored earlier stays as it was.
      if (malformed.count(id)) continue;
      AccountEntry& e = get(id);
      e.missing = false;
      e.haveInfo = true;
      e.infoAt = now;
      e.figures = std::move(*figures);
    }
    for (auto& [id, list] : owned) {
      // An account whose info was null still has an item in owned when the tanks call succeeded;
      // it must not get haveTanks on its reset entry.
      if (malformed.count(id) || infoMissing.count(id)) continue;
      AccountEntry& e = get(id);
      e.haveTanks = true;
      e.tanksAt = now;
      e.tanks = std::move(list);
    }
    if (tiersToAsk) {
      std::unordered_set<std::int64_t> seen;
      for (const auto& [id, e] : updated) {
        // Vehicles without a fresh tier are marked pending in the same locked step that publishes
        // the accounts, and whoever passes tiersToAsk has to fetch them. Of two accounts that both
        // played vehicle 5, the first adds it and the second finds it pending. This comes before
        // the entries are moved into the cache below.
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
    // This covers the ids that failed or were malformed too: their waiters wake, find nothing
    // fresh and call on their own.
    for (const auto id : ids) pendingAccounts_.erase(id);
  }
  changed_.notify_all();
  if (failure) throw *failure;
  // With one id the asker gets the reason. In a larger batch the malformed accounts are passed
  // over, and the others are stored as usual.
  if (ids.size() == 1 && !malformed.empty()) throw malformed.begin()->second;
}

// Returns a fresh entry, fetching it at most once per call. The cache is looked at first on each
// pass, so an entry that arrives just at the deadline is still returned.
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
      // changed_ is shared by accounts, clans and the prefetch queue, so a wake-up may concern
      // something else; the loop looks again.
      changed_.wait_until(lock, deadline);
      continue;
    }
    // Our own fetch raised no error and yet left nothing fresh: asking again could go on without
    // end.
    if (calledOurselves)
      throw LiveError(502, "UPSTREAM_MALFORMED", "account/info: the reply lacks the account asked for");
    // Only the half that is not fresh: a batch whose account/tanks failed
    // still gave its account/info.
    const int seconds = entry && entry->fromBatch ? options_.cacheSeconds : options_.playerCacheSeconds;
    const bool infoFresh = entry && entry->haveInfo && !entry->missing && Fresh(entry->infoAt, seconds);
    const bool tanksFresh = entry && entry->haveTanks && Fresh(entry->tanksAt, seconds);
    // Marked under the same lock as the check above, so two requests cannot both start fetching
    // this account.
    pendingAccounts_.insert(id);
    lock.unlock();
    calledOurselves = true;
    FetchAccounts({id}, deadline, false, !infoFresh, !tanksFresh);
    lock.lock();
  }
}

// Gives each vehicle with at least one battle once, in ascending order: 7, 2 and 7 become 2 and 7.
// It reads nothing but the entry, so it can be called with mutex_ held or without.
std::vector<std::int64_t> LiveSource::PlayedTanks(const AccountEntry& entry) {
  std::vector<std::int64_t> ids;
  if (entry.figures.values.battles == 0 || !entry.tanks) return ids;
  for (const auto& t : *entry.tanks)
    if (t.battles > 0) ids.push_back(t.tankId);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Call without mutex_ held: it is taken below for the sets of what was logged, and the log lines
// are written after it is released.
SourceReply LiveSource::RenderAccount(std::int64_t id, const AccountEntry& entry, const TierTable& tiers) {
  if (entry.missing) return Failure(LiveError(404, "ACCOUNT_NOT_FOUND", "no such account"));
  if (entry.figures.hidden) return Failure(LiveError(404, "STATISTICS_HIDDEN", "statistics hidden"));
  std::vector<std::int64_t> unknown;
  std::string body;
  try {
    body = RenderAccountDocument(id, entry.figures, entry.tanks, tiers, &unknown);
  } catch (const LiveError& e) {
    // The list is filled through the pointer, so it can hold ids even though rendering threw.
    if (!unknown.empty())
      std::cerr << "brontal-statserver: account " << id << ": vehicles of no known tier: " << Joined(unknown)
                << std::endl;
    return Failure(e);
  }
  std::vector<std::int64_t> newlyUnknown;
  bool logNulls = false;
  {
    std::lock_guard lock(mutex_);
    // insert() tells whether the id is new, so a vehicle already in the set is not logged again;
    // null counters are remembered per account instead.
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
    // Neither case needs tiers: RenderAccount returns before it reads the table, so the empty one
    // will do and no tier call is made.
    if (entry->missing || entry->figures.hidden) return RenderAccount(id, *entry, {});
    return RenderAccount(id, *entry, Tiers(PlayedTanks(*entry), deadline));
  } catch (const LiveError& e) {
    return Failure(e);
  }
}

// ---- clans ----

SourceReply LiveSource::ClanAnswer(std::int64_t clanId, SteadyClock::time_point deadline) {
  try {
    std::shared_ptr<const ClanFacts> facts;
    {
      std::unique_lock lock(mutex_);
      while (true) {
        const auto it = clans_.find(clanId);
        // The facts may be a null pointer: a clan known not to exist is cached like any other and
        // answered with 404 below.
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
        // The error is carried out of the catch block so that the pending mark is dropped and the
        // waiters are woken before it is thrown.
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
          // A null entry leaves read empty, which is cached; an absent key is an error and is not.
          if (!r.data[key].is_null()) read = std::make_shared<const ClanFacts>(ReadClanInfo(r.data[key]));
        } catch (const LiveError& e) {
          failure = e;
        }
        lock.lock();
        pendingClans_.erase(clanId);
        // The lock is still held, so the woken requests cannot look before the entry is stored
        // below. The next pass then takes it from clans_ as they do.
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
      // An account fetched singly is fetched again even if fresh, as only a batch's entry counts
      // here. A member listed twice is queued once, since the first pass marks it pending.
      if ((it != accounts_.end() && it->second->fromBatch && AccountFresh(*it->second)) ||
          pendingAccounts_.count(m.accountId))
        continue;
      pendingAccounts_.insert(m.accountId);
      batch.push_back(m.accountId);
      // std::exchange leaves an empty batch to go on with. If the limit were 100, 250 members
      // would make batches of 100, 100 and 50; with 200 nothing would be left over, hence the
      // check after the loop.
      if (batch.size() == kMaxIdsPerCall) prefetchQueue_.push_back(std::exchange(batch, {}));
    }
    if (!batch.empty()) prefetchQueue_.push_back(std::move(batch));
  }
  // The prefetch loop shares changed_ with waiting requests, so waking just one thread might miss
  // it.
  changed_.notify_all();
}

// Takes one batch at a time and holds the lock only between fetches. A stop is noticed after the
// batch in hand is done.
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
      // FetchAccounts has already stored what it got and dropped the pending marks, so logging is
      // enough and the loop goes on.
      std::cerr << "brontal-statserver: prefetch of " << batch.size() << " accounts: " << e.what() << std::endl;
    }
    // Outside the try block on purpose: these vehicles are marked pending even when FetchAccounts
    // threw after storing one half.
    if (!tiersToAsk.empty()) FillTiers(tiersToAsk, deadline);
    lock.lock();
  }
}

}  // namespace brontal::statserver
