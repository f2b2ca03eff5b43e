// Prints the interface language the program would choose from this
// environment, "ru" or "en", and the user's interface languages as Qt reads
// them: the launcher's own reading of the locale is checked against it.
#include <QLocale>
#include <cstdio>

#include "platform/language.h"

int main() {
  const QStringList languages = QLocale::system().uiLanguages();
  std::printf("%s %s\n", brontal::LanguageOfUiLanguages(languages) == brontal::Language::Russian ? "ru" : "en",
              languages.join(QLatin1Char(',')).toUtf8().constData());
  return 0;
}
