#include "platform/command_line.h"

#include <array>
#include <string_view>

namespace brontal {
namespace {

// Qt's options that take a value and those that do not (QGuiApplication,
// QApplication and the X11 platform's).
constexpr std::array<std::string_view, 14> kQtValueOptions = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-session",       "-style",  "-stylesheet",
    "-display",     "-geometry",           "-name",          "-title"};
constexpr std::array<std::string_view, 8> kQtFlags = {"-reverse", "-widgetcount", "-nograb", "-dograb",
                                                      "-sync",    "-visual",      "-ncols",  "-cmap"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view word) {
  for (const auto item : list) {
    if (item == word) return true;
  }
  return false;
}

ProgramCommand Error(const std::string& why) { return {ProgramCommand::Action::Error, false, why}; }

}  // namespace

ProgramCommand ParseProgramCommand(int argc, const char* const* argv) {
  ProgramCommand command;
  // One window of its own at most: the rest of the line cannot say two.
  auto choose = [&](ProgramCommand::Action action) {
    if (command.action != ProgramCommand::Action::Run) return false;
    command.action = action;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    using A = ProgramCommand::Action;
    // --help and --version win over anything else on the line, as the
    // usual tools behave.
    if (arg == "--help" || arg == "-h") return {A::Help, false, {}};
    if (arg == "--version") return {A::Version, false, {}};
    if (arg == "--raise" || arg == "--setup") {
      if (!choose(arg == "--raise" ? A::Raise : A::Setup)) return Error("only one of --raise, --setup, --message");
    } else if (arg == "--message") {
      if (i + 1 >= argc) return Error("missing text for --message");
      if (!choose(A::Message)) return Error("only one of --raise, --setup, --message");
      command.text = argv[++i];
    } else if (arg == "--welcome") {
      command.welcome = true;
    } else if (Contains(kQtValueOptions, arg)) {
      if (i + 1 >= argc) return Error("missing value for " + std::string(arg));
      ++i;
    } else if (Contains(kQtFlags, arg)) {
      continue;
    } else {
      return Error("unknown option " + std::string(arg));
    }
  }
  return command;
}

std::string ProgramUsage() {
  return "Usage: brontal [options] [Qt options]\n"
         "Follows a player and a clan; keeps its files in the current folder.\n"
         "  --help             prints this help and ends\n"
         "  --version          prints the version and ends\n"
         "  --raise            brings Brontal running in the current folder to the front\n"
         "                     (status 1 when none runs there)\n"
         "  --setup            shows only the window that sets up one's own statistics\n"
         "  --welcome          says after the main menu that the world is simulated\n"
         "  --message TEXT     shows TEXT in a message window and ends\n"
         "Qt's own options (-platform NAME, -style NAME, ...) go to Qt. brontal-launch\n"
         "starts the program in its data folder with its statistics server.\n";
}

}  // namespace brontal
