#pragma once
// The live gateway: the program's requests answered from today's public game
// API. Answers are cached (accounts and clans for --cache-seconds, the tier
// table for a day); serving a clan document prefetches its members' account
// data in batches of up to 100 ids, and a member asked for meanwhile waits
// for that batch instead of calling again. Every failure is an HTTP error
// status with a short JSON body, never a 200 with made-up data.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "statserver/live_options.h"
#include "statserver/live_render.h"
#include "statserver/live_upstream.h"
#include "statserver/world_source.h"

namespace brontal::statserver {

inline constexpr size_t kMaxIdsPerCall = 100;

class LiveSource : public WorldSource {
 public:
  explicit LiveSource(const LiveOptions& options);
  ~LiveSource() override;

  SourceReply AccountDocument(std::int64_t accountId) override;
  SourceReply ClanDocument(std::int64_t clanId) override;
  SourceReply AccountSearch(std::string_view text, size_t offset, size_t limit) override;
  SourceReply ClanSearch(std::string_view text, size_t offset, size_t limit) override;
  SourceReply ProfilePage(std::int64_t accountId) override;

 private:
  struct AccountEntry {
    SteadyClock::time_point at;
    nlohmann::json info;   // null: no such account (or hidden)
    nlohmann::json tanks;  // null: none listed
  };
  struct ClanEntry {
    SteadyClock::time_point at;
    nlohmann::json info;  // null: no such clan
  };

  bool Fresh(SteadyClock::time_point at) const;
  // Calls account/info and account/tanks for ids marked pending by the
  // caller; stores what came and clears their pending marks. Throws LiveError.
  void FetchAccounts(const std::vector<std::int64_t>& ids);
  std::shared_ptr<const TierTable> Tiers();
  void QueuePrefetch(const nlohmann::json& clanInfo);
  void PrefetchLoop();
  SourceReply Failure(const LiveError& error) const;

  LiveOptions options_;
  Realm realm_;
  ApiClient api_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_map<std::int64_t, AccountEntry> accounts_;
  std::unordered_set<std::int64_t> pendingAccounts_;
  std::unordered_map<std::int64_t, ClanEntry> clans_;
  std::unordered_set<std::int64_t> pendingClans_;
  std::shared_ptr<const TierTable> tiers_;
  SteadyClock::time_point tiersAt_;
  bool tiersPending_ = false;
  std::uint64_t tiersRound_ = 0;           // counts finished passes
  std::optional<LiveError> tiersFailure_;  // of the last pass
  std::deque<std::vector<std::int64_t>> prefetchQueue_;
  bool stopping_ = false;
  std::thread prefetcher_;
};

}  // namespace brontal::statserver
