#pragma once
// Start at logon on Linux: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/brontal.desktop (default ~/.config/autostart)
// that runs the program's executable in the working folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace brontal {

// Where the entry lives. XDG_CONFIG_HOME counts only when it is an absolute
// path; otherwise $HOME/.config.
std::filesystem::path LogonStartEntryPath();

// The running executable (/proc/self/exe); empty when it cannot be read.
std::filesystem::path RunningExecutable();

// One Exec argument quoted by the Desktop Entry rules (always quoted; ", `, $
// and \ escaped, % doubled). The result still needs the string escapes.
std::string QuoteExecArgument(std::string_view argument);
// The string value escapes: \\ \n \t \r, and \s for every space.
std::string EscapeDesktopValue(std::string_view value);

// The whole entry text for the executable and the working folder.
std::string LogonStartEntryText(const std::filesystem::path& executable, const std::filesystem::path& workingFolder);

// On: writes the entry (scratch file renamed over it). Off: removes it; a
// missing entry is no error. Throws FileAccessError on failure.
void WriteLogonStart(bool on, const std::filesystem::path& executable, const std::filesystem::path& workingFolder);

}  // namespace brontal
