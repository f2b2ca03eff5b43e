#pragma once
// setting.stg: seven lines, Windows-1251, CR LF. The line number is the key.
#include <array>
#include <string>

namespace brontal {

inline constexpr int kSettingLogonStart = 1;
inline constexpr int kSettingRefreshClanAtStart = 2;
inline constexpr int kSettingRefreshPlayerAtStart = 3;
inline constexpr int kSettingRandomMemberAtStart = 4;
inline constexpr int kSettingPlayer = 5;
inline constexpr int kSettingClan = 6;
inline constexpr int kSettingCheckUpdates = 7;

// No settings file: creates it empty and returns the empty text. Otherwise the
// line's text, or "0" when it is empty or beyond the end (line 0 too).
std::string ReadSetting(int line);

// The file emptied; then one line (text + CR LF) appended. AppendSetting on a
// missing file throws FileAccessError.
void ClearSettings();
void AppendSetting(const std::string& text);

// What the settings window calls when it hides: all seven lines written to a
// scratch file beside it and renamed over it, so a failure never leaves a
// shortened file. The bytes are those of ClearSettings + 7 x AppendSetting.
void WriteAllSettings(const std::array<std::string, 7>& lines);

// The settings window's choice: lines 1 to 7 of the settings file.
struct SettingsChoice {
  bool LogonStart = false;
  bool RefreshClanAtStart = false;
  bool RefreshPlayerAtStart = false;
  bool RandomMemberAtStart = false;
  bool CheckUpdatesAtStart = false;
  std::string player;  // Windows-1251
  std::string clan;    // Windows-1251
  bool operator==(const SettingsChoice&) const = default;
};
// The choice as the file's seven lines, in the file's order.
std::array<std::string, 7> SettingsLines(const SettingsChoice& choice);
// The choice the file holds: a flag is on when its line is "1"; each line is
// read as ReadSetting reads it.
SettingsChoice ReadSettingsChoice();

}  // namespace brontal
