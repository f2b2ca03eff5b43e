/*
 * Holds one process-wide interface language in an atomic and derives candidate values from a word
 * or from the user's language list. Parsing and detection only return a value; it takes effect
 * when passed to SetInterfaceLanguage.
 */
#include "platform/language.h"

#include <QLocale>
#include <atomic>

namespace brontal {
namespace {

// Made at first use, so static initialisers elsewhere may ask for the language in any order.
std::atomic<Language>& CurrentLanguage() {
  static std::atomic<Language> language{Language::Russian};
  return language;
}

}  // namespace

std::optional<Language> ParseLanguage(std::string_view word) {
  if (word == "ru") return Language::Russian;
  if (word == "en") return Language::English;
  return std::nullopt;
}

Language LanguageOfUiLanguages(const QStringList& uiLanguages) {
  if (uiLanguages.isEmpty()) return Language::English;
  // "ru", "ru-RU", "ru_RU" alike.
  const QString first = uiLanguages.front().toLower();
  return first == QLatin1String("ru") || first.startsWith(QLatin1String("ru-")) ||
                 first.startsWith(QLatin1String("ru_"))
             ? Language::Russian
             : Language::English;
}

Language SystemLanguage() { return LanguageOfUiLanguages(QLocale::system().uiLanguages()); }

// Swap and read are one atomic step.
Language SetInterfaceLanguage(Language language) { return CurrentLanguage().exchange(language); }

Language InterfaceLanguage() { return CurrentLanguage().load(); }

}  // namespace brontal
