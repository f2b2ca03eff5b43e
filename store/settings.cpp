#include "store/settings.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/file_errors.h"
#include "store/file_io.h"
#include "store/paths.h"
#include "store/text_lines.h"

namespace brontal {
namespace {

// Beside setting.stg, so the rename never crosses file systems.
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
  if (!ReplaceFileViaScratch(kSettingsFile, kSettingsScratchFile, bytes)) {
    const int error = errno;
    std::error_code ec;
    std::filesystem::remove(WorkPath(kSettingsScratchFile), ec);
    ThrowFileError(kSettingsFile, error);
  }
}

}  // namespace brontal
