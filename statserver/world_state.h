#pragma once
// The state file of `--state FILE`: where the simulated world stands, so that
// the next run resumes it instead of starting again from zero (a demo folder's
// snapshots stay meaningful). It holds the clock's reading and, per account,
// the battles played since the world was made and how many of them the clock
// brought; the world is rebuilt from its seed (or data file) and those
// battles replayed, which gives exactly the world the last run left.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "statserver/server.h"
#include "statserver/world.h"

namespace brontal::statserver {

struct WorldState {
  std::uint64_t seed = 1;
  std::string dataFile;  // the world's source besides the seed ("" generated)
  double elapsedMinutes = 0;
  struct Account {
    std::int64_t id = 0;
    std::int64_t played = 0;
    std::int64_t playedTimed = 0;
    bool operator==(const Account&) const = default;
  };
  std::vector<Account> accounts;  // only those that played
  bool operator==(const WorldState&) const = default;
};

WorldState CaptureWorldState(const World& world, const ServerOptions& options, double elapsedMinutes);

// Nothing when the file does not exist (a first run). Throws
// std::runtime_error when it cannot be read, is no state file, or belongs to
// another world (seed or data file).
std::optional<WorldState> LoadWorldState(const std::string& file, const ServerOptions& options);

// Replays the state's battles on a world just made from the same source.
void ApplyWorldState(World& world, const WorldState& state);

// Written to FILE.tmp beside it, flushed, then renamed over it: the file holds
// the old or the new state, never a part. Throws std::runtime_error.
void SaveWorldState(const std::string& file, const WorldState& state);

// Saves the server's world every `period` until Stop(), which saves once more.
class WorldStateSaver {
 public:
  WorldStateSaver(StatServer& server, ServerOptions options, std::chrono::milliseconds period);
  ~WorldStateSaver();
  WorldStateSaver(const WorldStateSaver&) = delete;
  WorldStateSaver& operator=(const WorldStateSaver&) = delete;

  void SaveNow();
  // The last save, on stop; false when it failed (the error is printed).
  bool Stop();

 private:
  StatServer& server_;
  ServerOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace brontal::statserver
