/*
 * Checks the conversions between Windows-1251 bytes, QString and UTF-8, and the letter-case
 * functions, first against fixed bytes and letters and then against Qt's own converter. Byte makes
 * the one-byte inputs, while QtDecode and QtEncode give the answers the last two tests compare
 * with, over all 256 bytes and all 65536 UTF-16 units.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <set>

namespace brontal {
namespace {

// The count of 1 makes Byte(0) a string holding one NUL byte, not an empty string.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(Codepage, EveryHighByteRoundTripsThroughOneCharacter) {
  std::set<char16_t> seen;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const QString text = FromCp1251(Byte(b));
    // Stops the test on a wrong length, because at(0) below needs a character to read.
    ASSERT_EQ(text.size(), 1) << std::hex << b;
    EXPECT_NE(text.at(0).unicode(), 0xFFFD) << std::hex << b;
    seen.insert(text.at(0).unicode());
    EXPECT_EQ(ToCp1251(text), Byte(b)) << std::hex << b;
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(Byte(b))), Byte(b)) << std::hex << b;
  }
  EXPECT_EQ(seen.size(), 128u);  // no two bytes share a character
}

TEST(Codepage, AsciiIsUnchanged) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii.push_back(static_cast<char>(b));
  // The length is passed because the text begins with a NUL byte, at which a plain C string would
  // end.
  EXPECT_EQ(FromCp1251(ascii), QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size())));
  EXPECT_EQ(ToCp1251(FromCp1251(ascii)), ascii);
}

TEST(Codepage, KnownLetters) {
  struct Case {
    int byte;
    char16_t unicode;
  };
  // Byte 0x98 has no letter in the code page and is paired with the control character U+0098, so
  // it too survives both directions.
  for (const Case c : {Case{0xC0, u'А'}, Case{0xFF, u'я'}, Case{0xA8, u'Ё'}, Case{0xB8, u'ё'}, Case{0xB9, u'№'},
                       Case{0x88, u'€'}, Case{0x98, u'\u0098'}, Case{0x80, u'Ђ'}, Case{0xA0, u'\u00A0'}}) {
    EXPECT_EQ(FromCp1251(Byte(c.byte)), QString(QChar(c.unicode))) << std::hex << c.byte;
    EXPECT_EQ(ToCp1251(QString(QChar(c.unicode))), Byte(c.byte)) << std::hex << c.byte;
  }
  EXPECT_EQ(Cp1251ToUtf8("\xC1\xF0\xEE\xED\xF2\xE0\xEB"), "Бронтал");
  EXPECT_EQ(Utf8ToCp1251("Бронтал"), "\xC1\xF0\xEE\xED\xF2\xE0\xEB");
}

TEST(Codepage, CharactersOutsideTheCodePageBecomeAQuestionMark) {
  // Never 0x1A, which would end a text file when read back.
  EXPECT_EQ(Utf8ToCp1251("é"), "?");
  EXPECT_EQ(Utf8ToCp1251("中文"), "??");
  EXPECT_EQ(Utf8ToCp1251("a😀b"), "a?b");  // a surrogate pair is one character
  EXPECT_EQ(Utf8ToCp1251("?"), "?");
}

TEST(Codepage, UpperCase) {
  EXPECT_EQ(UpperCp1251(Utf8ToCp1251("бронтал ёж tank_1")), Utf8ToCp1251("БРОНТАЛ ЁЖ TANK_1"));
  // The trailing byte is a Cyrillic letter (0xE0 is а), which the Latin-only functions must leave
  // alone.
  EXPECT_EQ(UpperLatin("abz_AZ-\xE0"), "ABZ_AZ-\xE0");
  EXPECT_EQ(LowerLatin("ABZ_az-\xC0"), "abz_az-\xC0");
}

// Qt's converter asked afresh for every conversion: the reference for the
// tables the code page is converted with.
QString QtDecode(std::string_view cp1251) {
  QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
  return decoder.decode(QByteArrayView(cp1251.data(), static_cast<qsizetype>(cp1251.size())));
}

std::string QtEncode(const QString& text) {
  QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
  std::string out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A high surrogate takes whatever unit follows it, so U+D800 before "Ab" forms one piece with
    // the A and the result has two bytes, not three.
    const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    const QString piece = text.mid(i, len);
    i += len - 1;
    if (piece.size() == 1 && piece.at(0).unicode() < 0x80) {
      out.push_back(static_cast<char>(piece.at(0).unicode()));
      continue;
    }
    // Clears an error left by the piece before, which hasError would otherwise report for this one
    // too.
    encoder.resetState();
    const QByteArray bytes = encoder.encode(piece);
    // Each piece gives exactly one byte, so "a😀b" becomes "a?b".
    const bool lost = encoder.hasError() || bytes.size() != 1 || (bytes.at(0) == '?' && piece != QStringLiteral("?"));
    out.push_back(lost ? '?' : bytes.at(0));
  }
  return out;
}

TEST(Codepage, EveryByteDecodesAsQtsConverterDecodesIt) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(FromCp1251(Byte(b)), QtDecode(Byte(b))) << std::hex << b;
    all += Byte(b);
  }
  EXPECT_EQ(FromCp1251(all), QtDecode(all));
  EXPECT_EQ(FromCp1251(""), QString());
}

TEST(Codepage, EveryUtf16UnitEncodesAsQtsConverterEncodesIt) {
  for (int u = 0; u < 0x10000; ++u) {
    const QString one(QChar(static_cast<char16_t>(u)));
    // Lone surrogates are among these units. The assertion ends the loop at the first difference
    // instead of reporting thousands.
    ASSERT_EQ(ToCp1251(one), QtEncode(one)) << std::hex << u;
  }
  // Surrogates: a pair, a high one before a plain character, lone ones.
  for (const QString& text :
       {QStringLiteral("a😀b"), QString(QChar(0xD800)) + QStringLiteral("Ab"), QStringLiteral("x") + QChar(0xDC00),
        QString(QChar(0xD83D)), QStringLiteral("Бронтал ёЁ№ €") + QChar(0x98)})
    EXPECT_EQ(ToCp1251(text), QtEncode(text)) << text.toStdString();
}

}  // namespace
}  // namespace brontal
