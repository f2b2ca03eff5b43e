/*
 * Turns the argument vector into one ProgramCommand in a single pass from left to right, returning
 * at the first word that settles the outcome. Qt's own options are looked up in two tables and
 * stepped over, so that they are not taken for unknown ones. A wrong line is not thrown but
 * returned, as an Error command whose text gives the reason.
 */
#include "platform/command_line.h"

#include <array>
#include <string_view>

#include "platform/texts.h"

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

ProgramCommand Error(const std::string& why) { return {ProgramCommand::Action::Error, false, why, std::nullopt}; }

}  // namespace

ProgramCommand ParseProgramCommand(int argc, const char* const* argv) {
  ProgramCommand command;
  // One window of its own at most: the rest of the line cannot say two.
  auto choose = [&](ProgramCommand::Action action) {
    // Run doubles as "nothing chosen yet", so a second choice fails even when it repeats the
    // first: --setup --setup is an error.
    if (command.action != ProgramCommand::Action::Run) return false;
    command.action = action;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    using A = ProgramCommand::Action;
    // --help and --version win over anything else on the line, as the
    // usual tools behave.
    if (arg == "--help" || arg == "-h") return {A::Help, false, {}, command.language};
    if (arg == "--version") return {A::Version, false, {}, std::nullopt};
    if (arg == "--raise" || arg == "--setup") {
      if (!choose(arg == "--raise" ? A::Raise : A::Setup)) return Error("only one of --raise, --setup, --message");
    } else if (arg == "--message") {
      if (i + 1 >= argc) return Error("missing text for --message");
      if (!choose(A::Message)) return Error("only one of --raise, --setup, --message");
      // Taking the text here keeps the loop from reading it as an option: --message --help shows
      // the text "--help", not the usage.
      command.text = argv[++i];
    } else if (arg == "--language") {
      if (i + 1 >= argc) return Error("missing value for --language");
      // A later --language replaces an earlier one. Help carries the language read so far, so
      // --language must stand before --help to count.
      command.language = ParseLanguage(argv[++i]);
      if (!command.language) return Error("unknown language " + std::string(argv[i]) + " (ru or en)");
    } else if (arg == "--welcome") {
      command.welcome = true;
    } else if (Contains(kQtValueOptions, arg)) {
      if (i + 1 >= argc) return Error("missing value for " + std::string(arg));
      // Steps over the value: in "-style fusion" the word "fusion" would otherwise be refused as
      // an unknown option.
      ++i;
    } else if (Contains(kQtFlags, arg)) {
      continue;
    } else {
      return Error("unknown option " + std::string(arg));
    }
  }
  return command;
}

std::string ProgramUsage() { return texts::PlatformText(texts::kUsage); }

}  // namespace brontal
