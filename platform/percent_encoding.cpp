/*
 * Encodes bytes one by one, with IsUrlUnreserved deciding which stay as they are.
 */
#include "platform/percent_encoding.h"

namespace brontal {

std::string PercentEncode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    if (IsUrlUnreserved(ch)) {
      out.push_back(ch);
    } else {
      // Unsigned, or bytes above 0x7F could give negative indexes; 0xCF gives %CF.
      const auto c = static_cast<unsigned char>(ch);
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

}  // namespace brontal
