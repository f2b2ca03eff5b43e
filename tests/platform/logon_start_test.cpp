/*
 * Checks the desktop entry that starts the program at logon: where it lives, what it says, and
 * that switching it on twice or off twice does no harm. Each test calls WriteLogonStart and reads
 * the file back through the helpers in a fixed order: EntryValue finds the line, UnescapeValue
 * removes the string escapes, and SplitExec then undoes the Exec quoting. The order matters
 * because both layers use the backslash. The fixture points XDG_CONFIG_HOME into the test's own
 * folder, so the entries written here stay out of the user's real autostart folder.
 */
#include "platform/logon_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;

// Reading the entry back the way a session's autostart does: the string
// escapes first, then the Exec quoting.
std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (value[i] == '\\' && i + 1 < value.size()) {
      // Taking the second character here stops it from starting another escape: two backslashes
      // followed by s give a backslash and an s, not a backslash and a blank.
      const char n = value[++i];
      switch (n) {
        case 's':
          out += ' ';
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case '\\':
          out += '\\';
          break;
        // An unknown escape keeps both characters, so a backslash before a quote or a dollar sign
        // is still there for SplitExec.
        default:
          out += '\\';
          out += n;
      }
    } else {
      out += value[i];
    }
  }
  return out;
}

// Splits an unescaped Exec value into arguments: "/a b/x" --folder gives /a b/x and --folder. have
// tells that an argument has begun, even an empty one, which current alone cannot show.
std::vector<std::string> SplitExec(std::string_view exec) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, have = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (inQuotes) {
      // Within quotes a backslash escapes only the quote, the backtick, the dollar sign and the
      // backslash; before any other character it is literal.
      if (c == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
        current += exec[++i];
      } else if (c == '"') {
        inQuotes = false;
      } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
        // A doubled percent sign stands for one, inside quotes and outside, since a single one
        // starts a field code in Exec. A lone percent sign is kept as plain text here.
        current += '%';
        ++i;
      } else {
        current += c;
      }
    } else if (c == '"') {
      // have is set at the opening quote, so "" yields an empty argument.
      inQuotes = have = true;
    } else if (c == ' ') {
      // Several blanks in a row add no empty arguments.
      if (have) args.push_back(current);
      current.clear();
      have = false;
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      current += '%';
      have = true;
      ++i;
    } else {
      current += c;
      have = true;
    }
  }
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_FALSE(inQuotes) << "unterminated quote in " << exec;
  if (have) args.push_back(current);
  return args;
}

// Gives the value of the first line that begins with the key and an equals sign. The key must
// match from the start of the line, so "Exec" does not find "TryExec=". A missing key gives
// std::nullopt, an empty value an empty string.
std::optional<std::string> EntryValue(const std::string& text, std::string_view key) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    if (line.substr(0, key.size()) == key && line.size() > key.size() && line[key.size()] == '=') {
      return std::string(line.substr(key.size() + 1));
    }
    pos = end + 1;
  }
  return std::nullopt;
}

class LogonStartTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
    // Taken only after the base SetUp has run, as it depends on the current folder. Nothing
    // creates it here: WriteLogonStart has to make the folders itself.
    config_ = fs::current_path() / "config home";
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  void TearDown() override {
    if (oldXdg_) {
      setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    WorkDirTest::TearDown();
  }
  fs::path entry() const { return config_ / "autostart" / "brontal.desktop"; }

  fs::path config_;
  // Empty when the variable was not set, so that TearDown removes it again and does not leave it
  // set to an empty text.
  std::optional<std::string> oldXdg_;
};

TEST_F(LogonStartTest, EntryLivesUnderXdgConfigHomeOrHomeConfig) {
  EXPECT_EQ(LogonStartEntryPath(), entry());
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  // The XDG rules ask for an absolute path, so an empty or relative value falls back to .config in
  // the home folder. Only the path is asked for; nothing is written there.
  for (const char* ignored : {"", "relative/config"}) {
    setenv("XDG_CONFIG_HOME", ignored, 1);
    EXPECT_EQ(LogonStartEntryPath(), fs::path(home) / ".config" / "autostart" / "brontal.desktop") << ignored;
  }
}

TEST_F(LogonStartTest, ExecAndPathSurviveAWorkingFolderWithAwkwardCharacters) {
  const std::vector<std::string> folders = {
      "plain",
      "with spaces",
      R"(quotes "double" and 'single')",
      R"(back\slash $HOME `cmd` 100% done)",
      " leading and trailing ",
      "tab\tand;semicolon&amp|pipe",
  };
  for (const auto& name : folders) {
    SCOPED_TRACE(name);
    const fs::path folder = fs::current_path() / name;
    fs::create_directories(folder);
    // The program is never created: the entry is written from its path alone, and with no launcher
    // beside it the form with Exec and Path is expected.
    const fs::path exe = folder / "bin dir" / "brontal";
    WriteLogonStart(true, exe, folder);
    ASSERT_TRUE(fs::is_regular_file(entry()));
    const std::string text = test::ReadBytes(entry());
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(EntryValue(text, "Name"), "Brontal");
    EXPECT_EQ(EntryValue(text, "Type"), "Application");
    const auto exec = EntryValue(text, "Exec");
    const auto path = EntryValue(text, "Path");
    ASSERT_TRUE(exec && path);
    EXPECT_EQ(UnescapeValue(*path), folder.string());
    const auto args = SplitExec(UnescapeValue(*exec));
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], exe.string());
    // The temporary file beside the entry must be gone after a successful write.
    EXPECT_FALSE(fs::exists(entry().parent_path() / ".brontal.desktop.new"));
  }
}

TEST_F(LogonStartTest, EntryPassesDesktopFileValidate) {
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
  }
  const fs::path folder = fs::current_path() / R"(my "stats" $dir `x` 50% \ end)";
  fs::create_directories(folder);
  // Once as a build tree's program, once as an installed one with its launcher.
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "installed" : "build tree");
    // The launcher stays in the folder once written, so the build-tree pass has to come first.
    if (installed) {
      test::WriteBytes(folder / "brontal-launch", "#!/bin/sh\n");
      fs::permissions(folder / "brontal-launch", fs::perms::owner_all);
    }
    WriteLogonStart(true, folder / "brontal", folder);
    // Path is present only without the launcher; this makes sure that the validator sees the
    // intended kind of entry in each pass.
    ASSERT_EQ(EntryValue(test::ReadBytes(entry()), "Path").has_value(), !installed);
    // Only the entry's own path reaches the shell; the awkward folder name is inside the file.
    // 2>&1 puts the validator's complaints into the output read below.
    const std::string command = "desktop-file-validate '" + entry().string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    // Any output fails the test, even a remark that comes with exit status 0.
    EXPECT_EQ(output, "");
  }
}

// An installed program has brontal-launch beside it: the entry starts the
// launcher (which also starts the statistics server) for the same folder. A
// build tree's program has none beside it and keeps Exec + Path.
TEST_F(LogonStartTest, InstalledProgramStartsThroughTheLauncherBesideIt) {
  struct Case {
    const char* name;
    const char* launcherText;  // nullptr: no file beside the program
    fs::perms mode;
    bool throughLauncher;
  };
  const Case cases[] = {
      {"installed", "#!/bin/sh\n", fs::perms::owner_all, true},
      {"build tree", nullptr, fs::perms::none, false},
      {"launcher not executable", "#!/bin/sh\n", fs::perms::owner_read | fs::perms::owner_write, false},
      {"launcher is a folder", "", fs::perms::owner_all, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path tree = fs::current_path() / (std::string("tree ") + c.name);
    const fs::path bin = tree / "usr $HOME" / "bin";
    const fs::path data = tree / R"(data "50%" \ `here`)";
    fs::create_directories(bin);
    fs::create_directories(data);
    const fs::path exe = bin / "brontal";
    test::WriteBytes(exe, "");
    const fs::path launcher = bin / "brontal-launch";
    // launcherText selects one of three set-ups: a text makes a file with the given mode, an empty
    // text makes a folder of that name, and nullptr leaves nothing there. A folder usually has
    // execute permission too, so that bit alone must not count as a launcher.
    if (c.launcherText && *c.launcherText) {
      test::WriteBytes(launcher, c.launcherText);
      fs::permissions(launcher, c.mode);
    } else if (c.launcherText) {
      fs::create_directories(launcher);
    }
    EXPECT_EQ(InstalledLauncher(exe), c.throughLauncher ? launcher : fs::path());
    WriteLogonStart(true, exe, data);
    const std::string text = test::ReadBytes(entry());
    const auto exec = EntryValue(text, "Exec");
    ASSERT_TRUE(exec);
    const auto tryExec = EntryValue(text, "TryExec");
    ASSERT_TRUE(tryExec);
    // TryExec holds a bare path without Exec quoting, so only the string escapes are undone.
    EXPECT_EQ(UnescapeValue(*tryExec), (c.throughLauncher ? launcher : exe).string());
    if (c.throughLauncher) {
      EXPECT_EQ(SplitExec(UnescapeValue(*exec)),
                (std::vector<std::string>{launcher.string(), "--folder", data.string()}));
      // The launcher gets the folder through --folder, so the entry has no Path.
      EXPECT_EQ(EntryValue(text, "Path"), std::nullopt);
    } else {
      EXPECT_EQ(SplitExec(UnescapeValue(*exec)), std::vector<std::string>{exe.string()});
      const auto path = EntryValue(text, "Path");
      ASSERT_TRUE(path);
      EXPECT_EQ(UnescapeValue(*path), data.string());
    }
  }
}

TEST_F(LogonStartTest, OffRemovesTheEntryAndOffAgainChangesNothing) {
  const fs::path folder = fs::current_path();
  WriteLogonStart(true, folder / "brontal", folder);
  ASSERT_TRUE(fs::exists(entry()));
  // Another file in the folder is not ours to touch.
  test::WriteBytes(entry().parent_path() / "other.desktop", "[Desktop Entry]\n");
  WriteLogonStart(false, folder / "brontal", folder);
  EXPECT_FALSE(fs::exists(entry()));
  EXPECT_NO_THROW(WriteLogonStart(false, folder / "brontal", folder));
  EXPECT_FALSE(fs::exists(entry()));
  EXPECT_TRUE(fs::exists(entry().parent_path() / "other.desktop"));
  // With no autostart folder at all, off is no error and creates nothing.
  fs::remove_all(config_);
  // Off must not create the folders that on would need.
  EXPECT_NO_THROW(WriteLogonStart(false, folder / "brontal", folder));
  EXPECT_FALSE(fs::exists(config_));
}

TEST_F(LogonStartTest, OnTwiceRewritesTheSameEntry) {
  const fs::path folder = fs::current_path();
  WriteLogonStart(true, "/opt/a/brontal", folder);
  WriteLogonStart(true, "/opt/b/brontal", folder);
  const auto exec = EntryValue(test::ReadBytes(entry()), "Exec");
  ASSERT_TRUE(exec);
  EXPECT_EQ(SplitExec(UnescapeValue(*exec)), std::vector<std::string>{"/opt/b/brontal"});
}

TEST_F(LogonStartTest, UnwritableConfigFolderThrows) {
  // A file where the autostart folder should be.
  fs::create_directories(config_);
  // A file in the way makes the write fail even for root, whom folder permissions would not stop.
  test::WriteBytes(config_ / "autostart", "not a folder");
  EXPECT_THROW(WriteLogonStart(true, "/opt/brontal", fs::current_path()), BrontalError);
}

}  // namespace
}  // namespace brontal
