#include "platform/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace brontal {

QString FromCp1251(std::string_view cp1251) {
  QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
  return decoder.decode(QByteArrayView(cp1251.data(), static_cast<qsizetype>(cp1251.size())));
}

std::string ToCp1251(const QString& text) {
  // Encode one character at a time so that an unmappable one becomes '?'
  // instead of whatever substitute the converter would choose.
  QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    const QString piece = text.mid(i, len);
    i += len - 1;
    if (piece.size() == 1 && piece.at(0).unicode() < 0x80) {
      out.push_back(static_cast<char>(piece.at(0).unicode()));
      continue;
    }
    encoder.resetState();
    QByteArray bytes = encoder.encode(piece);
    if (encoder.hasError() || bytes.size() != 1 || (bytes.at(0) == '?' && piece != QStringLiteral("?"))) {
      out.push_back('?');
      encoder.resetState();
    } else {
      out.push_back(bytes.at(0));
    }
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
