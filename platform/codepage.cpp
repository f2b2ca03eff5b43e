#include "platform/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <cstdint>

namespace brontal {

namespace {

// Qt's (ICU) converter is asked once for the 128 upper bytes; every later
// conversion is a table look-up. Building a converter per call cost more than
// the conversion itself (a list of 100,000 names spent most of its time there).
struct Tables {
  std::array<char16_t, 256> toUnicode{};
  // Upper half only: 0 means Windows-1251 has no byte for the character.
  std::array<std::uint8_t, 65536> fromUnicode{};

  Tables() {
    QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const QString text = b < 0x80 ? QString(QChar(b)) : decoder.decode(QByteArrayView(&byte, 1));
      toUnicode[static_cast<size_t>(b)] = text.size() == 1 ? text.at(0).unicode() : u'\uFFFD';
    }
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    for (int b = 0x80; b < 256; ++b) {
      const char16_t c = toUnicode[static_cast<size_t>(b)];
      if (c < 0x80 || c == u'\uFFFD') continue;
      // Only characters that the converter also takes back to this byte.
      encoder.resetState();
      const QByteArray back = encoder.encode(QStringView(&c, 1));
      if (!encoder.hasError() && back.size() == 1 && static_cast<std::uint8_t>(back.at(0)) == b)
        fromUnicode[c] = static_cast<std::uint8_t>(b);
    }
  }
};

const Tables& CodePage() {
  static const Tables tables;
  return tables;
}

}  // namespace

QString FromCp1251(std::string_view cp1251) {
  const auto& table = CodePage().toUnicode;
  QString out(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
  QChar* at = out.data();
  for (const char byte : cp1251) *at++ = QChar(table[static_cast<std::uint8_t>(byte)]);
  return out;
}

std::string ToCp1251(const QString& text) {
  // A character that Windows-1251 cannot hold becomes '?'; a high surrogate
  // takes the next unit with it, so a pair is one '?'.
  const auto& table = CodePage().fromUnicode;
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  const QChar* units = text.constData();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = units[i].unicode();
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (units[i].isHighSurrogate() && i + 1 < text.size()) {
      ++i;
      out.push_back('?');
      continue;
    }
    const std::uint8_t byte = table[c];
    out.push_back(byte != 0 ? static_cast<char>(byte) : '?');
  }
  return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) { return FromCp1251(cp1251).toStdString(); }

std::string Utf8ToCp1251(std::string_view utf8) {
  return ToCp1251(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string UpperCp1251(std::string_view cp1251) { return ToCp1251(FromCp1251(cp1251).toUpper()); }

std::string UpperLatin(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LowerLatin(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace brontal
