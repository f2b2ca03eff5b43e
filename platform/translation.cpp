/*
 * Keeps the interface language, the English catalogue and the locale override in step, and looks
 * texts up. UseInterfaceLanguage changes the three together. The lookups ask the catalogue
 * directly rather than through the application, so they work before a QCoreApplication exists.
 * What they return depends on the current interface language, and a text the catalogue lacks falls
 * back to its Russian source.
 */
#include "platform/translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include "platform/locale_text.h"

namespace brontal {
namespace {

// Loaded once, at the first English choice; never unloaded, so a text read
// from it on another thread stays valid.
QTranslator& EnglishCatalogue() {
  static QTranslator* catalogue = [] {
    auto* loaded = new QTranslator;
    if (!loaded->load(QStringLiteral(":/i18n/brontal_en.qm"))) {
      delete loaded;
      loaded = new QTranslator;  // empty: every text stays Russian
    }
    return loaded;
  }();
  return *catalogue;
}

bool& CatalogueInstalled() {
  static bool installed = false;
  return installed;
}

}  // namespace

void UseInterfaceLanguage(Language language) {
  SetInterfaceLanguage(language);
  auto* application = QCoreApplication::instance();
  if (language == Language::English) {
    QTranslator& catalogue = EnglishCatalogue();
    // The flag keeps a repeated call from installing the catalogue twice, and takes its value from
    // what installTranslator returned.
    if (application && !CatalogueInstalled()) CatalogueInstalled() = QCoreApplication::installTranslator(&catalogue);
    SetLocaleOverride(QLocale(QLocale::English, QLocale::UnitedKingdom));
  } else {
    if (application && CatalogueInstalled()) QCoreApplication::removeTranslator(&EnglishCatalogue());
    CatalogueInstalled() = false;
    SetLocaleOverride(std::nullopt);
  }
}

QString Translate(const char* context, const char* source) {
  if (InterfaceLanguage() == Language::English) {
    QString text = EnglishCatalogue().translate(context, source);
    if (!text.isEmpty()) return text;
  }
  return QString::fromUtf8(source);
}

std::string TranslateUtf8(const char* context, const char* source) {
  // Russian needs no lookup, so the source bytes go back without a round trip through QString.
  if (InterfaceLanguage() == Language::Russian) return source;
  return Translate(context, source).toStdString();
}

std::string TranslateUtf8(const char* context, const char* source, std::initializer_list<std::string_view> args) {
  return FillTemplate(TranslateUtf8(context, source), args);
}

std::string FillTemplate(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string filled;
  filled.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // One digit is read after the percent sign: "%12" with the single argument "a" gives "a2".
    // Without a matching argument the sign is copied here and its digit on the next turn.
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto n = static_cast<size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        filled.append(*(args.begin() + n));
        ++i;
        continue;
      }
    }
    filled.push_back(c);
  }
  return filled;
}

bool HasTranslation(const char* context, const char* source) {
  return !EnglishCatalogue().translate(context, source).isEmpty();
}

}  // namespace brontal
