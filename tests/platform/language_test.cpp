/*
 * Checks how the interface language is chosen, from the user's list of languages or from a
 * command-line word, and how it is kept for the whole process. The first language of the list
 * decides, and whatever is not Russian gives English.
 */
#include "platform/language.h"

#include <gtest/gtest.h>

namespace brontal {
namespace {

TEST(InterfaceLanguage, FollowsTheFirstUiLanguageAndTheTwoWordsOfTheCommandLine) {
  // The user's interface languages, first first, joined by commas.
  const struct {
    const char* uiLanguages;
    Language expected;
  } cases[] = {
      {"ru-RU,en-US", Language::Russian},
      {"ru", Language::Russian},
      {"RU_ru", Language::Russian},
      {"en-US,ru-RU", Language::English},
      {"de-DE", Language::English},
      {"rue", Language::English},
      {"", Language::English},
  };
  for (const auto& c : cases) {
    const QString joined = QString::fromLatin1(c.uiLanguages);
    // Splitting an empty QString gives a list of one empty string, so the case of no languages at
    // all has to be built as an empty list.
    const QStringList list = joined.isEmpty() ? QStringList() : joined.split(u',');
    EXPECT_EQ(LanguageOfUiLanguages(list), c.expected) << c.uiLanguages;
  }
  EXPECT_EQ(ParseLanguage("ru"), Language::Russian);
  EXPECT_EQ(ParseLanguage("en"), Language::English);
  EXPECT_EQ(ParseLanguage("EN"), std::nullopt);
  EXPECT_EQ(ParseLanguage(""), std::nullopt);
}

TEST(InterfaceLanguage, IsRussianUntilSetAndReturnsWhatItReplaces) {
  const Language before = SetInterfaceLanguage(Language::English);
  EXPECT_EQ(before, Language::Russian);
  EXPECT_EQ(InterfaceLanguage(), Language::English);
  // Puts the first language back, so later tests in the same process still start from Russian.
  EXPECT_EQ(SetInterfaceLanguage(before), Language::English);
}

}  // namespace
}  // namespace brontal
