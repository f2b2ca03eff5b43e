#pragma once
// Start at logon on Linux: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/brontal.desktop (default ~/.config/autostart)
// that runs the program's executable in the working folder, or, for an
// installed program, the launcher beside it, which also starts the server.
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

// The launcher beside an installed program (bin/brontal-launch, executable);
// empty otherwise, as in a build tree, whose launcher lies elsewhere.
std::filesystem::path InstalledLauncher(const std::filesystem::path& executable);

// The whole entry text for the executable and the working folder: Exec is the
// executable and Path the folder; with a launcher, Exec is
// "launcher --folder FOLDER".
std::string LogonStartEntryText(const std::filesystem::path& executable, const std::filesystem::path& workingFolder,
                                const std::filesystem::path& launcher = {});

// On: writes the entry whole (AtomicFile), through the installed
// launcher when there is one. Off: removes it; a
// missing entry is no error. Throws FileAccessError on failure.
void WriteLogonStart(bool on, const std::filesystem::path& executable, const std::filesystem::path& workingFolder);

}  // namespace brontal
