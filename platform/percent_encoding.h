#pragma once
// Percent-encoding of URL parts, for the program's requests and the server's
// calls to the game API alike.
#include <string>
#include <string_view>

namespace brontal {

// The unreserved characters of a URL: letters, digits and - _ . ~
constexpr bool IsUrlUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// Every byte but the unreserved ones as %XX (upper-case hex), so the text
// travels as its bytes whatever its code page; a space is %20, never "+".
std::string PercentEncode(std::string_view bytes);

}  // namespace brontal
