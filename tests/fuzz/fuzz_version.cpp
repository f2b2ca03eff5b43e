// The version check's reading of the forum page. Promise: at most 31 bytes per
// title line of the first five; what the about window shows is valid UTF-8 of
// characters Windows-1251 holds.
#include <QString>

#include "platform/codepage.h"
#include "service/version.h"
#include "tests/fuzz/fuzz_support.h"

using namespace brontal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string found = FoundTitle(TextLines(std::string(fuzz::AsText(data, size))));
  BRONTAL_PROMISE(found.size() <= 5 * 31);
  const std::string shown = ShownTitle(found);
  const QString decoded = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
  BRONTAL_PROMISE(decoded.toStdString() == shown);
  BRONTAL_PROMISE(!decoded.contains(QChar(QChar::ReplacementCharacter)));
  BRONTAL_PROMISE(Cp1251ToUtf8(Utf8ToCp1251(shown)) == shown);
  return 0;
}
