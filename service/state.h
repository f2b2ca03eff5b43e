#pragma once
// The program's state, in one place: the current player and clan entries, the
// period on show, and what the player, clan and main menu windows keep
// between their events. One set for the whole program (it outlives the
// windows, which are made anew at every opening); all of it empty at start.
#include <cstdint>
#include <optional>
#include <string>

#include "store/ids.h"
#include "store/saved_lists.h"
#include "store/stat_record.h"

namespace brontal {

struct PlayerWindowState {
  std::string playerName;             // Windows-1251
  std::optional<AccountId> playerId;  // nothing when the saved entry has no usable id
};

struct ClanWindowState {
  std::string clanName;          // Windows-1251, as saved
  std::optional<ClanId> clanId;  // nothing when the saved entry has no usable id
  std::string currentMember;     // the roster's account id of the member on show
  std::uint8_t memberCount = 0;
};

struct ProgramState {
  TListRecord currentPlayer;  // filled by FindSavedPlayer
  TListRecord currentClan;    // filled by FindSavedClan
  TStatRecord periodStart;    // written only by LoadPeriod
  TStatRecord periodEnd;
  PlayerWindowState player;
  ClanWindowState clan;
  bool newVersionShown = false;  // a newer version was announced in this run
};

ProgramState& State();

// Shorthands for the parts of State().
inline TListRecord& CurrentPlayer() { return State().currentPlayer; }
inline TListRecord& CurrentClan() { return State().currentClan; }
inline PlayerWindowState& PlayerState() { return State().player; }
inline ClanWindowState& ClanState() { return State().clan; }
inline bool& NewVersionShown() { return State().newVersionShown; }
// The period's two snapshots, as the tabs read them.
extern TStatRecord& PeriodStart;
extern TStatRecord& PeriodEnd;

}  // namespace brontal
