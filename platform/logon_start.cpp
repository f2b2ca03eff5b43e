/*
 * Builds the path and text of an XDG autostart entry and writes or removes it. WriteLogonStart
 * drives the rest: the entry path, the search for a launcher, then the text. Arguments of Exec
 * pass through two escapes in a fixed order, QuoteExecArgument and then EscapeDesktopValue,
 * because a reader of the entry undoes them in reverse.
 */
#include "platform/logon_start.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_errors.h"

namespace brontal {
namespace {

std::filesystem::path HomeFolder() {
  // A HOME that is set but empty counts as unset, and the user database is asked instead.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

}  // namespace

std::filesystem::path LogonStartEntryPath() {
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    config = xdg;
  } else {
    config = HomeFolder() / ".config";
  }
  return config / "autostart" / "brontal.desktop";
}

std::filesystem::path RunningExecutable() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

// For example, a$b 5% becomes "a\$b 5%%", with the outer quotes part of the result.
std::string QuoteExecArgument(std::string_view argument) {
  std::string out = "\"";
  for (char c : argument) {
    switch (c) {
      case '"':
      case '`':
      case '$':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '%':
        out += "%%";
        break;
      default:
        out += c;
    }
  }
  out += '"';
  return out;
}

// Doubles the backslashes that quoting added, so \$ becomes \\$ and is \$ again once the value is
// read.
std::string EscapeDesktopValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case ' ':
        out += "\\s";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::filesystem::path InstalledLauncher(const std::filesystem::path& executable) {
  if (executable.empty()) return {};
  auto launcher = executable.parent_path() / "brontal-launch";
  std::error_code ec;
  // access asks whether this user may run the file; a failure of either test gives the empty path,
  // which makes the entry start the executable directly.
  if (!std::filesystem::is_regular_file(launcher, ec) || access(launcher.c_str(), X_OK) != 0) return {};
  return launcher;
}

std::string LogonStartEntryText(const std::filesystem::path& executable, const std::filesystem::path& workingFolder,
                                const std::filesystem::path& launcher) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=Brontal\n";
  // A session skips an entry whose program is gone (the package removed)
  // instead of failing to start it at every logon.
  text += "TryExec=" + EscapeDesktopValue((launcher.empty() ? executable : launcher).string()) + "\n";
  if (launcher.empty()) {
    // Path takes no quoting, as it is a plain string value and not a command line.
    text += "Exec=" + EscapeDesktopValue(QuoteExecArgument(executable.string())) + "\n";
    text += "Path=" + EscapeDesktopValue(workingFolder.string()) + "\n";
  } else {
    // The launcher enters the folder itself and starts the statistics server.
    text += "Exec=" +
            EscapeDesktopValue(QuoteExecArgument(launcher.string()) + " --folder " +
                               QuoteExecArgument(workingFolder.string())) +
            "\n";
  }
  text += "Terminal=false\n";
  return text;
}

void WriteLogonStart(bool on, const std::filesystem::path& executable, const std::filesystem::path& workingFolder) {
  const auto entry = LogonStartEntryPath();
  std::error_code ec;
  if (!on) {
    // remove returns false both for an absent entry and for a failure, so ec has to tell them
    // apart.
    if (!std::filesystem::remove(entry, ec) && ec && ec != std::errc::no_such_file_or_directory) {
      ThrowFileError(entry.string(), ec.value());
    }
    return;
  }
  // A new account may have no autostart folder yet; one that exists already is no error.
  std::filesystem::create_directories(entry.parent_path(), ec);
  if (ec) ThrowFileError(entry.parent_path().string(), ec.value());
  // Failures of the writing are told under the scratch name of earlier
  // versions, which does not end in .desktop, so no session read it half-written.
  const auto scratch = entry.parent_path() / ".brontal.desktop.new";
  ReplaceFile(entry, {entry.string(), scratch.string(), scratch.filename().string()},
              LogonStartEntryText(executable, workingFolder, InstalledLauncher(executable)));
}

}  // namespace brontal
