#pragma once
// Player and clan search: the reply document read into found entries, the id
// of a found entry, and adding it to the saved list.
#include <string>
#include <string_view>
#include <vector>

#include "service/texts.h"

namespace brontal {

enum class SearchKind { Player, Clan };

// "Не найдено!" in UTF-8; the windows show it upper-cased.
using texts::kNotFoundPlaceholder;

// Downloads the search reply for `text` and returns the found entries in
// document order (bytes as they stand in the reply); empty when the download
// failed or nothing matched.
std::vector<std::string> RunSearch(SearchKind kind, std::string_view text);
// The entries of an already downloaded reply.
std::vector<std::string> ReadSearchResults(SearchKind kind);

// The id of the entry in the side's last reply: decimal digits or "-".
// `entry` is in the reply's own bytes (UTF-8).
std::string FindFoundId(SearchKind kind, std::string_view entry);

// What the found list's chosen row is: an entry of the reply, or the
// placeholder the list shows when nothing was found (known by this flag, not
// by its text, which follows the interface language).
enum class FoundRow { Entry, Placeholder };

// Appends entry (Windows-1251, as the list shows it) + its id, looked up with
// the entry's UTF-8, to the side's list file. Shows entry + " уже есть в
// базе!" and returns false for a duplicate. An empty entry, the placeholder
// row or the Russian placeholder's text adds nothing and returns false.
bool AddFoundEntry(SearchKind kind, const std::string& entry, FoundRow row = FoundRow::Entry);

// The settings window's add command: AddFoundEntry, then "Игрок успешно
// добавлен!" / "Клан успешно добавлен!" or "Игрок НЕ добавлен!" / "Клан НЕ
// добавлен!". `entry` is the chosen entry as the list shows it (Windows-1251,
// upper case). Returns what AddFoundEntry returned.
bool AddFoundEntryCommand(SearchKind kind, const std::string& entry, FoundRow row = FoundRow::Entry);

}  // namespace brontal
