/*
 * Runs argument lists through ParseProgramCommand and compares the resulting action, welcome flag,
 * language and text with tables of expected values. A second concern is the usage text, which must
 * list the options the parser accepts. Wrong input is expected back as Action::Error with the
 * explanation in text.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brontal {
namespace {

using Action = ProgramCommand::Action;

// Puts a program name in front, as argv[0] has it, so the cases list only real arguments. The
// vector is a copy, which leaves the caller's table unchanged. It has no closing null pointer, so
// the parser has to go by the count.
ProgramCommand Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "brontal");
  return ParseProgramCommand(static_cast<int>(args.size()), args.data());
}

TEST(ProgramCommandLine, EachLineGivesItsAction) {
  const struct {
    std::vector<const char*> args;
    Action action;
    // Goes with Action::Run in these cases: --welcome sets a flag and is not an action of its own.
    bool welcome;
    // Holds the message for Action::Message and the explanation for Action::Error; the other
    // actions leave it empty.
    std::string text;
  } cases[] = {
      {{}, Action::Run, false, ""},
      {{"--help"}, Action::Help, false, ""},
      {{"-h"}, Action::Help, false, ""},
      {{"--version"}, Action::Version, false, ""},
      // Help wins wherever it stands, also after a wrong option.
      {{"--setup", "--help"}, Action::Help, false, ""},
      {{"--raise"}, Action::Raise, false, ""},
      {{"--setup"}, Action::Setup, false, ""},
      {{"--welcome"}, Action::Run, true, ""},
      {{"--message", "Нет сервера\n\rчто делать"}, Action::Message, false, "Нет сервера\n\rчто делать"},
      // A text that looks like an option is still the text.
      {{"--message", "--help"}, Action::Message, false, "--help"},
      // Qt's own options and their values are left to Qt.
      {{"-platform", "offscreen", "-reverse", "--welcome"}, Action::Run, true, ""},
      {{"-style", "fusion", "--setup"}, Action::Setup, false, ""},
      {{"--colour"}, Action::Error, false, "unknown option --colour"},
      {{"-colour"}, Action::Error, false, "unknown option -colour"},
      {{"somefile"}, Action::Error, false, "unknown option somefile"},
      {{"--message"}, Action::Error, false, "missing text for --message"},
      {{"-platform"}, Action::Error, false, "missing value for -platform"},
      {{"--raise", "--setup"}, Action::Error, false, "only one of --raise, --setup, --message"},
  };
  for (const auto& c : cases) {
    const ProgramCommand got = Parse(c.args);
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    // Names the failing case by its joined arguments, since all rows share the same assertions.
    SCOPED_TRACE(line);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.welcome, c.welcome);
    EXPECT_EQ(got.text, c.text);
  }
}

TEST(ProgramCommandLine, TheUsageListsEveryOptionTheParserTakes) {
  const std::string usage = ProgramUsage();
  for (const char* option : {"--help", "--version", "--raise", "--setup", "--welcome", "--message TEXT"}) {
    // The line break, two spaces and closing space make the option match only at the start of its
    // own usage line, not inside a sentence or a longer option.
    EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    // Drops the placeholder: "--message TEXT" gives "--message". Without a space find returns
    // npos, and substr keeps the whole word.
    const std::string word = std::string(option).substr(0, std::string(option).find(' '));
    // args keeps only a pointer into word, so word must outlive the Parse call.
    std::vector<const char*> args{word.c_str()};
    // Without a value --message is itself an error, which would look like an unknown option here.
    if (word == "--message") args.push_back("x");
    EXPECT_NE(Parse(args).action, Action::Error) << option;
  }
}

TEST(ProgramCommandLine, LanguageChoosesTheInterfaceOrIsAnError) {
  const struct {
    std::vector<const char*> args;
    Action action;
    // Empty both when no language was asked for and when the one given was refused. The codes are
    // matched by case, so "EN" is refused though "en" is taken.
    std::optional<Language> language;
    std::string text;
  } cases[] = {
      {{}, Action::Run, std::nullopt, ""},
      {{"--language", "en"}, Action::Run, Language::English, ""},
      {{"--language", "ru", "--welcome"}, Action::Run, Language::Russian, ""},
      {{"--setup", "--language", "en"}, Action::Setup, Language::English, ""},
      // --help speaks the language asked for before it.
      {{"--language", "en", "--help"}, Action::Help, Language::English, ""},
      {{"--language", "de"}, Action::Error, std::nullopt, "unknown language de (ru or en)"},
      {{"--language", "EN"}, Action::Error, std::nullopt, "unknown language EN (ru or en)"},
      {{"--language"}, Action::Error, std::nullopt, "missing value for --language"},
  };
  for (const auto& c : cases) {
    const ProgramCommand got = Parse(c.args);
    EXPECT_EQ(got.action, c.action) << c.args.size();
    EXPECT_EQ(got.language, c.language) << c.args.size();
    EXPECT_EQ(got.text, c.text);
  }
  // The option list in the usage test above leaves out --language, so its usage line is checked
  // here.
  EXPECT_NE(ProgramUsage().find("\n  --language ru|en "), std::string::npos);
}

}  // namespace
}  // namespace brontal
