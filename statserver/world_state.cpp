/*
 * Keeps a simulated world across restarts by saving how many battles each account has played, not
 * the resulting counters. Loading checks that the seed and data file match the options, and
 * applying the state replays the battles through World::Resume. A background thread captures and
 * writes the state once per period; Stop ends that thread and then saves a last time.
 */
#include "statserver/world_state.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "statserver/server_files.h"

namespace brontal::statserver {
namespace {

constexpr int kFormat = 1;

[[noreturn]] void Fail(const std::string& file, const std::string& why) { throw std::runtime_error(file + ": " + why); }

}  // namespace

WorldState CaptureWorldState(const World& world, const ServerOptions& options, double elapsedMinutes) {
  WorldState state;
  state.seed = options.seed;
  state.dataFile = options.dataFile;
  state.elapsedMinutes = elapsedMinutes;
  for (const Player& p : world.players()) {
    // Accounts that have not played are left out; they need no replay.
    if (p.played > 0 || p.played_timed > 0) state.accounts.push_back({p.id, p.played, p.played_timed});
  }
  return state;
}

std::optional<WorldState> LoadWorldState(const std::string& file, const ServerOptions& options) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A missing file is not an error but means there is no state yet. Any other failure to open it
    // is reported.
    if (errno == ENOENT) return std::nullopt;
    Fail(file, std::strerror(errno));
  }
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad JSON gives a discarded value, which the check below turns into
  // an error naming the file.
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  WorldState state;
  try {
    if (doc.is_discarded() || !doc.is_object() || doc.value("format", 0) != kFormat) Fail(file, "not a state file");
    state.seed = doc.at("seed").get<std::uint64_t>();
    state.dataFile = doc.at("data").get<std::string>();
    state.elapsedMinutes = doc.at("elapsed_minutes").get<double>();
    if (!(state.elapsedMinutes >= 0 && state.elapsedMinutes < 1e9)) Fail(file, "bad elapsed_minutes");
    for (const auto& a : doc.at("accounts")) {
      WorldState::Account account{a.at(0).get<std::int64_t>(), a.at(1).get<std::int64_t>(),
                                  a.at(2).get<std::int64_t>()};
      // The cap on `played` also bounds the replay in Resume. playedTimed may be larger than
      // played, so the two are not compared.
      if (account.played < 0 || account.played > kMaxBattles || account.playedTimed < 0) Fail(file, "bad account");
      state.accounts.push_back(account);
    }
  } catch (const nlohmann::json::exception& e) {
    Fail(file, std::string("not a state file: ") + e.what());
  }
  if (state.seed != options.seed || state.dataFile != options.dataFile) {
    Fail(file, "holds the world of --seed " + std::to_string(state.seed) +
                   (state.dataFile.empty() ? std::string() : " --data " + state.dataFile) +
                   "; start with the same options or another state file");
  }
  return state;
}

// Expects a newly built world, as Resume only plays forward. Ids the world does not have are
// passed over, and elapsedMinutes is not applied here.
void ApplyWorldState(World& world, const WorldState& state) {
  for (const auto& a : state.accounts) world.Resume(a.id, a.played, a.playedTimed);
}

void SaveWorldState(const std::string& file, const WorldState& state) {
  nlohmann::ordered_json doc;
  doc["format"] = kFormat;
  doc["seed"] = state.seed;
  doc["data"] = state.dataFile;
  doc["elapsed_minutes"] = state.elapsedMinutes;
  auto accounts = nlohmann::ordered_json::array();
  for (const auto& a : state.accounts) accounts.push_back({a.id, a.played, a.playedTimed});
  doc["accounts"] = std::move(accounts);
  const std::string bytes = doc.dump() + "\n";

  ReplaceServerFile(file, bytes, Flush::ToDisk);
}

WorldStateSaver::WorldStateSaver(StatServer& server, ServerOptions options, std::chrono::milliseconds period)
    : server_(server), options_(std::move(options)) {
  // Started in the constructor's body, when the members the thread uses are already initialised.
  thread_ = std::thread([this, period] {
    std::unique_lock lock(mutex_);
    // True means stopping and ends the loop; false means the period ran out and a save is due.
    while (!wake_.wait_for(lock, period, [this] { return stopping_; })) {
      // Released during the save so that the stop flag can be set meanwhile.
      lock.unlock();
      try {
        SaveNow();
      } catch (const std::exception& e) {
        std::cerr << "brontal-statserver: " << e.what() << std::endl;
      }
      lock.lock();
    }
  });
}

// Ends the thread without a last save; that is done by Stop.
WorldStateSaver::~WorldStateSaver() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// The file is written after the visit has returned, so the visit lasts only as long as the
// capture.
void WorldStateSaver::SaveNow() {
  WorldState state;
  server_.VisitWorld([&](const World& world, double elapsed) { state = CaptureWorldState(world, options_, elapsed); });
  SaveWorldState(options_.stateFile, state);
}

bool WorldStateSaver::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined before the last save, so an older periodic save cannot overwrite it.
  if (thread_.joinable()) thread_.join();
  try {
    SaveNow();
    return true;
  } catch (const std::exception& e) {
    std::cerr << "brontal-statserver: " << e.what() << std::endl;
    return false;
  }
}

}  // namespace brontal::statserver
