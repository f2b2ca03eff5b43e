// The English catalogue and the interface language: every source text of
// translations/brontal_en.ts has a finished translation that keeps the
// template's arguments, the compiled catalogue in the resources answers each
// one, and choosing a language sets the texts, the numbers and the stamps.
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "platform/texts.h"
#include "tests/support/scoped_program_state.h"

namespace brontal {
namespace {

struct CatalogueEntry {
  QString context;
  QString source;
  QString translation;
  QString type;  // the translation's type attribute: empty when finished
};

// A <source> or <translation> text: lupdate writes a carriage return as
// <byte value="xd"/>.
QString ReadText(QXmlStreamReader& xml) {
  QString text;
  const QString element = xml.name().toString();
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isCharacters()) text += xml.text();
    if (xml.isStartElement() && xml.name() == QLatin1String("byte")) {
      text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
    }
    if (xml.isEndElement() && xml.name() == element) break;
  }
  return text;
}

std::vector<CatalogueEntry> ReadCatalogue() {
  QFile file(QStringLiteral(BRONTAL_TRANSLATIONS_FILE));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << BRONTAL_TRANSLATIONS_FILE;
  QXmlStreamReader xml(&file);
  std::vector<CatalogueEntry> entries;
  QString context;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("name")) context = xml.readElementText();
    if (xml.name() == QLatin1String("message")) entries.push_back({context, {}, {}, {}});
    if (xml.name() == QLatin1String("source")) entries.back().source = ReadText(xml);
    if (xml.name() == QLatin1String("translation")) {
      entries.back().type = xml.attributes().value(QLatin1String("type")).toString();
      entries.back().translation = ReadText(xml);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return entries;
}

QSet<QString> Arguments(const QString& text) {
  QSet<QString> found;
  static const QRegularExpression argument(QStringLiteral("%[1-9]"));
  for (const auto& match : argument.globalMatch(text)) found.insert(match.captured());
  return found;
}

class TranslationTest : public ::testing::Test {
 protected:
  test::ScopedProgramState state_;  // the language and the locale come back after each test
};

TEST_F(TranslationTest, EverySourceTextHasAFinishedTranslationWithItsArguments) {
  const std::vector<CatalogueEntry> entries = ReadCatalogue();
  // One context per layer, and every layer has texts.
  QSet<QString> contexts;
  for (const auto& entry : entries) contexts.insert(entry.context);
  EXPECT_EQ(contexts, (QSet<QString>{QString::fromUtf8(kPlatformContext), QString::fromUtf8(kStoreContext),
                                     QString::fromUtf8(kServiceContext), QString::fromUtf8(kPresentationContext),
                                     QString::fromUtf8(kWindowsContext)}));
  ASSERT_GT(entries.size(), 150U);
  UseInterfaceLanguage(Language::English);
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.context.toStdString() + ": " + entry.source.toStdString());
    EXPECT_TRUE(entry.type.isEmpty()) << "type=" << entry.type.toStdString();
    EXPECT_FALSE(entry.translation.trimmed().isEmpty());
    EXPECT_EQ(Arguments(entry.translation), Arguments(entry.source));
    // Line breaks are the message window's: as many in the English text.
    EXPECT_EQ(entry.translation.count(QLatin1Char('\n')), entry.source.count(QLatin1Char('\n')));
    // An English text holds no Cyrillic letter (a forgotten piece of Russian).
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    EXPECT_FALSE(entry.translation.contains(cyrillic));
    // The compiled catalogue in the resources gives the same text.
    const QByteArray context = entry.context.toUtf8();
    const QByteArray source = entry.source.toUtf8();
    EXPECT_TRUE(HasTranslation(context.constData(), source.constData()));
    EXPECT_EQ(Translate(context.constData(), source.constData()), entry.translation);
  }
}

TEST_F(TranslationTest, TheLanguageChoosesTheTextsAndTheApplicationsCatalogue) {
  const char* source = texts::kAlreadyRunning;
  UseInterfaceLanguage(Language::English);
  EXPECT_EQ(InterfaceLanguage(), Language::English);
  EXPECT_EQ(texts::PlatformText(source), "The program is already running in this folder!");
  // Installed in the application: Qt's own translate finds it too.
  EXPECT_EQ(QCoreApplication::translate(kPlatformContext, source).toStdString(),
            "The program is already running in this folder!");
  // A text the catalogue does not hold stays as it is.
  EXPECT_EQ(texts::PlatformText("ver. 0"), "ver. 0");

  UseInterfaceLanguage(Language::Russian);
  EXPECT_EQ(InterfaceLanguage(), Language::Russian);
  EXPECT_EQ(texts::PlatformText(source), source);
  EXPECT_EQ(QCoreApplication::translate(kPlatformContext, source).toStdString(), source);
}

TEST_F(TranslationTest, TemplatesAreFilledInOnePass) {
  const struct {
    const char* text;
    std::vector<std::string> args;
    std::string filled;
  } cases[] = {
      {"%1 уже есть в базе!", {"XNICKX"}, "XNICKX уже есть в базе!"},
      {"Статистика %1\\%2 игроков клана %3", {"3", "12", "IRONW"}, "Статистика 3\\12 игроков клана IRONW"},
      // An argument's own "%2" is not replaced again.
      {"%1 из %2", {"50%2", "100"}, "50%2 из 100"},
      {"%2, %1", {"a", "b"}, "b, a"},
      // Without its argument a %N stays; a lone % and %0 are text.
      {"%1 и %2", {"x"}, "x и %2"},
      {"100% и %0", {"x"}, "100% и %0"},
      {"", {"x"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string_view> views(c.args.begin(), c.args.end());
    std::string filled;
    switch (views.size()) {
      case 1:
        filled = FillTemplate(c.text, {views[0]});
        break;
      case 2:
        filled = FillTemplate(c.text, {views[0], views[1]});
        break;
      default:
        filled = FillTemplate(c.text, {views[0], views[1], views[2]});
        break;
    }
    EXPECT_EQ(filled, c.filled);
  }
}

// The messages built from parts: the Russian result byte for byte as the
// parts gave it, the English one in its own order.
TEST_F(TranslationTest, MessagesFromPartsInBothLanguages) {
  const auto lockFailed = [] { return texts::PlatformText(texts::kLockFailed, {"/home/u", "причина"}); };
  EXPECT_EQ(lockFailed(), "Не удалось занять рабочую папку /home/u\n\rпричина");
  EXPECT_EQ(texts::PlatformText(texts::kNotAnInteger, {""}), "\"\" не является целым числом");
  UseInterfaceLanguage(Language::English);
  EXPECT_EQ(lockFailed(), "Could not take the working folder /home/u\n\rпричина");
  EXPECT_EQ(texts::PlatformText(texts::kNotAnInteger, {"12x"}), "\"12x\" is not a whole number");
}

TEST_F(TranslationTest, EnglishNumbersUseTheDecimalPointWhateverTheLocale) {
  SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
  EXPECT_EQ(FormatFixed(15.625, 2), "15,63");
  UseInterfaceLanguage(Language::English);
  EXPECT_EQ(DecimalSeparator(), '.');
  EXPECT_EQ(FormatFixed(15.625, 2), "15.63");
  EXPECT_EQ(ParseFloat("1.5"), 1.5);
  // Back to Russian: the user's locale again, not a leftover English one.
  UseInterfaceLanguage(Language::Russian);
  EXPECT_FALSE(SetLocaleOverride(std::nullopt).has_value());
}

// Stamps made under the English interface: ISO date and 24-hour time, 21
// characters whatever the locale; read back by the chart's reader under
// either language, as are the Russian interface's.
TEST_F(TranslationTest, EnglishStampsAndStampsOfEitherLanguageReadBack) {
  const struct {
    QDateTime when;
    const char* english;
    const char* russian;
  } cases[] = {
      {QDateTime(QDate(2013, 12, 24), QTime(23, 5, 3)), "2013-12-24 [23:05:03]", "24.12.2013 [23:05:03]"},
      {QDateTime(QDate(2013, 3, 4), QTime(9, 5, 3)), "2013-03-04 [09:05:03]", "04.03.2013 [9:05:03]"},
      {QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0)), "2026-12-31 [00:00:00]", "31.12.2026 [0:00:00]"},
      {QDateTime(QDate(2024, 2, 29), QTime(12, 0, 59)), "2024-02-29 [12:00:59]", "29.02.2024 [12:00:59]"},
  };
  const QLocale userLocales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                                 QLocale(QLocale::Russian, QLocale::Russia), QLocale::c()};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    SetClock([&] { return c.when; });
    for (const QLocale& user : userLocales) {
      UseInterfaceLanguage(Language::Russian);
      SetLocaleOverride(user);
      UseInterfaceLanguage(Language::English);
      const std::string stamp = StampText();
      EXPECT_EQ(stamp, c.english) << user.name().toStdString();
      EXPECT_EQ(stamp.size(), 21U);
    }
    for (const Language language : {Language::English, Language::Russian}) {
      UseInterfaceLanguage(language);
      if (language == Language::Russian) SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
      for (const char* stored : {c.english, c.russian}) {
        SCOPED_TRACE(stored);
        const auto read = StampDateTime(stored);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.when);
      }
    }
  }
  // Under the Russian interface the stamp is the locale's, as before.
  UseInterfaceLanguage(Language::Russian);
  SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
  SetClock([] { return QDateTime(QDate(2013, 12, 24), QTime(23, 5, 3)); });
  EXPECT_EQ(FromCp1251(StampText()).toStdString(), "24.12.2013 [23:05:03]");
}

}  // namespace
}  // namespace brontal
