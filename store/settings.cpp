/*
 * Keeps the program's settings as numbered text lines and converts them to and from
 * SettingsChoice. ReadSetting reads and splits the file anew at each call and nothing is cached,
 * so ReadSettingsChoice reads it up to seven times. Saving takes one of two paths:
 * WriteAllSettings replaces the whole file at once, while ClearSettings must be followed by one
 * AppendSetting per line, in line order, because position alone tells the settings apart.
 */
#include "store/settings.h"

#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "store/file_io.h"
#include "store/paths.h"
#include "store/text_lines.h"

namespace brontal {
namespace {

// A failed write is told under the scratch file's name of earlier versions,
// whose leftover beside setting.stg goes first.
constexpr std::string_view kSettingsScratchFile = "setting.stg.new";

}  // namespace

std::string ReadSetting(int line) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(WorkPath(kSettingsFile), ec)) {
    EnsureFile(kSettingsFile);
    return std::string();
  }
  const TextLines lines(ReadFileBytes(kSettingsFile));
  if (line < 1 || static_cast<size_t>(line) > lines.size()) return "0";
  const std::string_view value = lines.line(static_cast<size_t>(line) - 1);
  return value.empty() ? std::string("0") : std::string(value);
}

void ClearSettings() { WriteNewFile(kSettingsFile, {}); }

void AppendSetting(const std::string& text) { AppendToFile(kSettingsFile, text + "\r\n"); }

void WriteAllSettings(const std::array<std::string, 7>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  ReplaceFile(WorkPath(kSettingsFile),
              {std::string(kSettingsFile), std::string(kSettingsScratchFile), std::string(kSettingsScratchFile)},
              bytes);
}

}  // namespace brontal

namespace brontal {

std::array<std::string, 7> SettingsLines(const SettingsChoice& c) {
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  std::array<std::string, 7> lines;
  lines[kSettingLogonStart - 1] = flag(c.LogonStart);
  lines[kSettingRefreshClanAtStart - 1] = flag(c.RefreshClanAtStart);
  lines[kSettingRefreshPlayerAtStart - 1] = flag(c.RefreshPlayerAtStart);
  lines[kSettingRandomMemberAtStart - 1] = flag(c.RandomMemberAtStart);
  lines[kSettingPlayer - 1] = c.player;
  lines[kSettingClan - 1] = c.clan;
  lines[kSettingCheckUpdates - 1] = flag(c.CheckUpdatesAtStart);
  return lines;
}

SettingsChoice ReadSettingsChoice() {
  // One ReadSetting per line, in line order: the first makes a missing file,
  // after which its empty lines read "0" as ever.
  std::array<std::string, 8> line;
  // Eight slots let the file's line number serve as the index; slot 0 stays unused.
  for (int i = 1; i <= 7; ++i) line[static_cast<size_t>(i)] = ReadSetting(i);
  SettingsChoice choice;
  // Only the exact text "1" turns a flag on, so the empty text from a newly created file counts as
  // off.
  choice.LogonStart = line[kSettingLogonStart] == "1";
  choice.RefreshClanAtStart = line[kSettingRefreshClanAtStart] == "1";
  choice.RefreshPlayerAtStart = line[kSettingRefreshPlayerAtStart] == "1";
  choice.RandomMemberAtStart = line[kSettingRandomMemberAtStart] == "1";
  choice.CheckUpdatesAtStart = line[kSettingCheckUpdates] == "1";
  choice.player = line[kSettingPlayer];
  choice.clan = line[kSettingClan];
  return choice;
}

}  // namespace brontal
