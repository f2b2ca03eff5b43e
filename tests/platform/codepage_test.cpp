#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace brontal {
namespace {

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(Codepage, EveryHighByteRoundTripsThroughOneCharacter) {
  std::set<char16_t> seen;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const QString text = FromCp1251(Byte(b));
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
  EXPECT_EQ(FromCp1251(ascii), QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size())));
  EXPECT_EQ(ToCp1251(FromCp1251(ascii)), ascii);
}

TEST(Codepage, KnownLetters) {
  struct Case {
    int byte;
    char16_t unicode;
  };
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
  EXPECT_EQ(UpperLatin("abz_AZ-\xE0"), "ABZ_AZ-\xE0");
  EXPECT_EQ(LowerLatin("ABZ_az-\xC0"), "abz_az-\xC0");
}

}  // namespace
}  // namespace brontal
