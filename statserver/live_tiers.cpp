// The live gateway's vehicle tiers: asked of the encyclopedia by tank id,
// shared between the requests that need them, kept for a day (also on disk
// with --cache-dir).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "statserver/live_source.h"
#include "statserver/live_source_parts.h"
#include "statserver/server_files.h"

namespace brontal::statserver {
namespace {

using live::EpochSeconds;
using live::Joined;
using live::PastDeadline;

// Bounds the paging of one chunk even when the replies never meet another stop condition.
constexpr int kMaxTierPages = 20;

// An integer member of a reply's "meta", if it has one.
std::optional<std::int64_t> MetaNumber(const nlohmann::json& meta, const char* key) {
  // The key must be known to exist first: operator[] on a const json object is undefined for a
  // missing key.
  if (!meta.is_object() || !meta.contains(key) || !meta[key].is_number_integer()) return std::nullopt;
  return meta[key].get<std::int64_t>();
}

}  // namespace

// ---- tiers ----

std::optional<TierTable> LiveSource::FreshTiersLocked(const std::vector<std::int64_t>& tankIds) const {
  // All or nothing: one missing or stale id gives nullopt, so the caller knows a lookup is due.
  // The caller holds mutex_.
  TierTable table;
  for (const auto t : tankIds) {
    const auto it = tiers_.find(t);
    if (it == tiers_.end() || !TierFresh(it->second)) return std::nullopt;
    // Tier 0 marks a vehicle the encyclopedia did not return: it counts as answered but is left
    // out of the table.
    if (it->second.tier > 0) table[t] = it->second.tier;
  }
  return table;
}

// Runs without mutex_, writing only to the caller's `found`. A LiveError from any page passes
// through and leaves `found` partly filled.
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
      // Fixed by the first page: its stated limit, or its own count when none is stated, so that a
      // first page without a limit never looks short.
      if (!pageSize) pageSize = MetaNumber(r.meta, "limit").value_or(static_cast<std::int64_t>(got));
      const auto total = MetaNumber(r.meta, "total");
      const auto pages = MetaNumber(r.meta, "page_total");
      // With a page size of 40 and 100 ids asked, pages of 40, 40 and 15 end at the third, because
      // 15 < 40.
      if (got == 0 || static_cast<std::int64_t>(got) < *pageSize || read >= chunk.size()) break;
      if (total && static_cast<std::int64_t>(read) >= *total) break;
      if (pages && page >= *pages) break;
    }
  }
}

// Each round answers from fresh entries, waits for other requests' lookups, or makes this
// request's one lookup and goes round again to read the result from tiers_.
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
    // Waits only when there is nothing left to ask for itself; otherwise its own ids are fetched
    // first and the others' awaited in a later round.
    if (toAsk.empty() && othersAsking) {
      if (SteadyClock::now() >= deadline) throw PastDeadline("vehicle tiers", options_.requestDeadlineMs);
      // Releases mutex_ while waiting. Any wake-up only leads to a new check of the table, so a
      // spurious one does no harm.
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
    // Marked under the same lock as the check above, so two requests never both ask for one id.
    for (const auto t : toAsk) pendingTiers_.insert(t);
    // FillTiers locks mutex_ itself and waits on the network, so the lock must be dropped here.
    lock.unlock();
    calledOurselves = true;
    const std::optional<LiveError> failure = FillTiers(toAsk, deadline);
    lock.lock();
    // If every id has at least an old entry, the next rounds can fall back on those; otherwise the
    // caller gets this failure.
    if (failure) {
      bool haveAll = true;
      for (const auto t : tankIds) haveAll = haveAll && tiers_.count(t);
      if (!haveAll) throw *failure;
    }
  }
}

// Hands a LiveError back instead of throwing it, so that Tiers can still choose stale entries.
// Call it without mutex_ held.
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
    // Cleared after a failure too, or the requests waiting on these ids would sit there until
    // their deadlines.
    for (const auto t : ids) pendingTiers_.erase(t);
    // Chunks read before a failure are dropped: storing them here would also mark the ids not yet
    // asked for as unknown.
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

// Fills tiers_ without taking mutex_, so it has to run before other threads use the object.
void LiveSource::LoadTierFile() {
  if (options_.cacheDir.empty()) return;
  std::ifstream in(std::filesystem::path(options_.cacheDir) / TierFileName(realm_.name));
  std::string line;
  // The first line names the format; a file that starts otherwise is ignored whole.
  if (!std::getline(in, line) || line != "brontal tiers 1") return;
  const auto now = EpochSeconds();
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::int64_t tank = 0, at = 0;
    int tier = -1;
    // Bad lines are skipped one by one. Tier 0 is accepted because unknown vehicles are saved too;
    // a stamp later than now is refused, as its age would be negative.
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
  std::lock_guard files(fileMutex_);
  // A failed write is only logged, since the table in memory goes on serving.
  try {
    ReplaceServerFile(std::filesystem::path(options_.cacheDir) / TierFileName(realm_.name), text, Flush::No);
  } catch (const std::exception& e) {
    std::cerr << "brontal-statserver: cannot keep the tier table in the cache folder: " << e.what() << std::endl;
  }
}

}  // namespace brontal::statserver
