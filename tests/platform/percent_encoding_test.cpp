// The one percent-encoder of the program's addresses and the server's calls
// to the game API.
#include "platform/percent_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace brontal {
namespace {

using namespace std::string_view_literals;

TEST(PercentEncoding, EncodesEveryByteButTheUnreservedOnes) {
  struct Case {
    std::string_view text;
    std::string_view encoded;
  };
  for (const Case& c : {
           Case{"", ""},
           Case{"AZaz09-_.~", "AZaz09-_.~"},
           // Every reserved character of a URL, and the escape character itself.
           Case{":/?#[]@", "%3A%2F%3F%23%5B%5D%40"},
           Case{"!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
           Case{"%", "%25"},
           Case{"100%25", "100%2525"},
           // A space is %20 on the wire, never "+".
           Case{"a b", "a%20b"},
           Case{"  ", "%20%20"},
           // UTF-8 bytes one by one, upper-case hex.
           Case{"é", "%C3%A9"},
           Case{"Кот", "%D0%9A%D0%BE%D1%82"},
           Case{"\xE2\x82\xAC", "%E2%82%AC"},
           // Windows-1251 bytes and the edges of a byte.
           Case{"\xE1\xF0", "%E1%F0"},
           Case{"\x00\x1F\x7F\x80\xFF"sv, "%00%1F%7F%80%FF"},
           Case{"a\nb\tc", "a%0Ab%09c"},
           Case{"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
       }) {
    EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
  }
}

TEST(PercentEncoding, UnreservedAreLettersDigitsAndFourMarksOnly) {
  std::string unreserved;
  for (int c = 0; c < 256; ++c)
    if (IsUrlUnreserved(static_cast<char>(c))) unreserved.push_back(static_cast<char>(c));
  EXPECT_EQ(unreserved, "-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");
}

}  // namespace
}  // namespace brontal
