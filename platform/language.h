#pragma once
// The interface language: chosen once at start (the command line, the
// launcher's setting, else the user's locale) and read by every layer that
// shows a text, picks a picture or writes a stamp.
#include <QStringList>
#include <optional>
#include <string_view>

namespace brontal {

enum class Language { Russian, English };

// "ru" or "en"; nothing for any other word.
std::optional<Language> ParseLanguage(std::string_view word);
// As Qt programs follow the locale: Russian when Russian comes first among
// the user's interface languages, English otherwise.
Language LanguageOfUiLanguages(const QStringList& uiLanguages);
// The language the user's locale asks for (QLocale::system().uiLanguages()).
Language SystemLanguage();

// Russian until set. Returns the language it replaces, for tests.
Language SetInterfaceLanguage(Language language);
Language InterfaceLanguage();

}  // namespace brontal
