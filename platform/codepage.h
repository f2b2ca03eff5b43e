#pragma once
// Windows-1251, the code page of every text file the program writes. The
// mapping is Qt's (ICU) converter's, asked once at first use; a character that Windows-1251 cannot
// hold becomes '?', so nothing ever produces bytes a reader cannot take back.
#include <QString>
#include <string>
#include <string_view>

namespace brontal {

std::string Cp1251ToUtf8(std::string_view cp1251);
std::string Utf8ToCp1251(std::string_view utf8);

// The windows' edge: byte strings of the core to and from QString.
QString FromCp1251(std::string_view cp1251);
std::string ToCp1251(const QString& text);

// Upper case of every letter Windows-1251 holds (Cyrillic included), as the
// settings window's lists show their entries.
std::string UpperCp1251(std::string_view cp1251);

// Only the Latin letters a-z / A-Z change.
std::string UpperLatin(std::string_view text);
std::string LowerLatin(std::string_view text);

}  // namespace brontal
