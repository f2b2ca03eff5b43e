#pragma once
// The live gateway: the program's requests answered from today's public game
// API. Answers are kept as plain values (a clan's members fetched by its
// opening and clans and searches for --cache-seconds, an account fetched on
// its own for --player-cache-seconds, vehicle tiers for a day, also on disk
// with --cache-dir); serving a clan document prefetches its members' account
// data in batches of up to 100 ids, and a member asked for meanwhile waits
// for that batch instead of calling again. Each request has one deadline for
// everything it waits for. Every failure is an HTTP error status with a
// short JSON body, never a 200 with made-up data.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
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

  SourceReply Answer(const SourceRequest& request) override;
  std::optional<SourceReply> AnswerAtOnce(const SourceRequest& request) override;

  // Each as a request that arrived now.
  SourceReply AccountDocument(std::int64_t accountId) override;
  SourceReply ClanDocument(std::int64_t clanId) override;
  SourceReply AccountSearch(std::string_view text, size_t offset, size_t limit) override;
  SourceReply ClanSearch(std::string_view text, size_t offset, size_t limit) override;
  SourceReply ProfilePage(std::int64_t accountId) override;

  // Where the tier table is kept under --cache-dir.
  static std::string TierFileName(std::string_view realm);

 private:
  struct AccountEntry {
    bool missing = false;    // no such account
    bool fromBatch = false;  // fetched by a clan's opening
    bool haveInfo = false, haveTanks = false;
    SteadyClock::time_point infoAt{}, tanksAt{};
    AccountFigures figures;
    std::optional<std::vector<OwnedTank>> tanks;  // nothing: none listed
    size_t Bytes() const;
  };
  using AccountPtr = std::shared_ptr<const AccountEntry>;
  struct ClanEntry {
    SteadyClock::time_point at;
    std::shared_ptr<const ClanFacts> facts;  // null: no such clan
  };
  struct SearchEntry {
    SteadyClock::time_point at;
    std::shared_ptr<const std::vector<FoundAccount>> accounts;
    std::shared_ptr<const std::vector<FoundClan>> clans;
  };
  struct TierEntry {
    int tier = 0;            // 0: the encyclopedia does not know the vehicle
    std::int64_t fetchedAt;  // seconds since the epoch, so that it survives a restart
  };

  SteadyClock::time_point Deadline(const SourceRequest& request) const;
  bool Fresh(SteadyClock::time_point at, int seconds) const;
  bool AccountFresh(const AccountEntry& entry) const;
  bool TierFresh(const TierEntry& entry) const;
  SourceReply Failure(const LiveError& error) const;

  AccountPtr Account(std::int64_t id, SteadyClock::time_point deadline);
  // Calls account/info and/or account/tanks for ids marked pending by the
  // caller; stores what came (a half that succeeded is kept when the other
  // failed) and clears their pending marks. Throws LiveError.
  // A batch also marks the tiers its accounts need as pending (in
  // `tiersToAsk`) before its members are let go, so that they wait for the
  // batch's lookup instead of asking for tiers of their own.
  void FetchAccounts(const std::vector<std::int64_t>& ids, SteadyClock::time_point deadline, bool batch, bool wantInfo,
                     bool wantTanks, std::vector<std::int64_t>* tiersToAsk = nullptr);
  // The tiers of these tank ids, asked of the encyclopedia for those not
  // known fresh; unknown vehicles are absent from the result.
  TierTable Tiers(const std::vector<std::int64_t>& tankIds, SteadyClock::time_point deadline);
  void LookUpTiers(const std::vector<std::int64_t>& ids, SteadyClock::time_point deadline, TierTable& found);
  // Looks up `ids`, already marked pending by the caller, stores what came
  // and clears the marks; the failure, if any.
  std::optional<LiveError> FillTiers(const std::vector<std::int64_t>& ids, SteadyClock::time_point deadline);
  // The known tiers of `tankIds` when every one of them is fresh, under the lock.
  std::optional<TierTable> FreshTiersLocked(const std::vector<std::int64_t>& tankIds) const;
  void LoadTierFile();
  void SaveTierFile();
  SourceReply RenderAccount(std::int64_t id, const AccountEntry& entry, const TierTable& tiers);
  static std::vector<std::int64_t> PlayedTanks(const AccountEntry& entry);

  SourceReply AccountAnswer(std::int64_t id, SteadyClock::time_point deadline);
  SourceReply ClanAnswer(std::int64_t id, SteadyClock::time_point deadline);
  SourceReply SearchAnswer(bool accounts, const std::string& text, size_t offset, size_t limit,
                           SteadyClock::time_point deadline);
  std::optional<SourceReply> ShortSearch(bool accounts, const std::string& text, size_t offset, size_t limit) const;
  SourceReply RenderSearch(const SearchEntry& entry, bool accounts, size_t offset, size_t limit) const;
  void QueuePrefetch(const ClanFacts& clan);
  void PrefetchLoop();
  void StoreAccountLocked(std::int64_t id, std::shared_ptr<const AccountEntry> entry);
  template <typename Map>
  void DropStaleLocked(Map& map, int seconds);

  LiveOptions options_;
  Realm realm_;
  ApiClient api_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_map<std::int64_t, AccountPtr> accounts_;
  size_t accountBytes_ = 0;
  std::unordered_set<std::int64_t> pendingAccounts_;
  std::unordered_map<std::int64_t, ClanEntry> clans_;
  std::unordered_set<std::int64_t> pendingClans_;
  std::unordered_map<std::string, SearchEntry> searches_;
  std::unordered_map<std::int64_t, TierEntry> tiers_;
  std::unordered_set<std::int64_t> pendingTiers_;
  std::unordered_set<std::int64_t> loggedUnknown_;  // vehicles already named in the log
  std::unordered_set<std::int64_t> loggedNulls_;    // accounts whose null counters were logged
  std::deque<std::vector<std::int64_t>> prefetchQueue_;
  bool stopping_ = false;
  std::mutex fileMutex_;
  std::thread prefetcher_;
};

}  // namespace brontal::statserver
