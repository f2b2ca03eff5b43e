#pragma once
// The working folder is the current directory at the moment of each access;
// every data path is relative to it. Names use '/' (the original program's
// backslashes are Windows' separators).
#include <filesystem>
#include <string>
#include <string_view>

#include "store/ids.h"

namespace brontal {

// current_path() / relative, asked afresh at each call; a leading '/' is
// dropped, so "/update.tmp" is the working folder's update.tmp too.
std::filesystem::path WorkPath(std::string_view relative);

// Makes sure the folder (e.g. "players") exists, with missing parents. A
// failure is not reported here; it shows as a failed access later.
void EnsureFolder(std::string_view relative);

// Makes sure the file exists (creates it empty). A directory of that name does
// not count. Throws FileAccessError when it cannot be created; never false.
bool EnsureFile(std::string_view relative);

// Fixed names under the working folder.
inline constexpr std::string_view kPlayersFolder = "players";
inline constexpr std::string_view kKlansFolder = "klans";
inline constexpr std::string_view kSettingsFile = "setting.stg";
inline constexpr std::string_view kPlayerListFile = "pl_list.lst";
inline constexpr std::string_view kClanListFile = "kl_list.lst";
inline constexpr std::string_view kDeleteScratchFile = "delete.tmp";
inline constexpr std::string_view kAccountDocument = "players/pl_html.tmp";
inline constexpr std::string_view kClanDocument = "klans/kl_html.tmp";
inline constexpr std::string_view kPlayerSearchDocument = "cr_pl_url.tmp";
inline constexpr std::string_view kClanSearchDocument = "cr_kl_url.tmp";
inline constexpr std::string_view kUpdateDocument = "update.tmp";

// "players/" + id + ".pst" and "klans/" + id + "_pl_list.pl".
std::string SnapshotFile(const AccountId& accountId);
std::string RosterFile(const ClanId& clanId);

}  // namespace brontal
