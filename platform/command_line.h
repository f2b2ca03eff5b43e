#pragma once
// The program's own command line, read before the application object exists
// so that --help and a wrong option need no display and touch no folder.
// Qt's own options (-platform NAME, -style NAME, ...) are left to Qt.
#include <optional>
#include <string>

#include "platform/language.h"

namespace brontal {

struct ProgramCommand {
  enum class Action {
    Run,      // the whole program in the current folder
    Help,     // print the usage, status 0
    Version,  // print the version, status 0
    Raise,    // bring forward the copy running in the current folder
    Setup,    // the set-up window of one's own statistics only
    Message,  // one message window with `text`
    Error,    // a wrong command line: `text` says why, status 2
  };
  Action action = Action::Run;
  bool welcome = false;  // the simulated world's first-start window after the menu
  std::string text;
  std::optional<Language> language;  // --language ru|en; nothing: the user's locale decides
};

ProgramCommand ParseProgramCommand(int argc, const char* const* argv);

// What --help prints, in the interface language: every option on a line of
// its own starting with two spaces and the option (the man page test reads
// them from there).
std::string ProgramUsage();

}  // namespace brontal
