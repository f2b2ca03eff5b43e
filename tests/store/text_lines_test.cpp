/*
 * Checks how a text is cut into lines and how a whole file's bytes are read. A table of cases
 * feeds each text to TextLines and compares its lines with the expected ones. Separate tests cover
 * very long lines, reads past the end, and lines that must outlive copying, moving or reassigning
 * the object. The file tests run on WorkDirTest and compare the throwing reader with the one that
 * returns false.
 */
#include "store/text_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

using test::WorkDirTest;
using test::WriteBytes;

// Copies each line into its own string, so the result stays usable after a temporary TextLines is
// gone.
std::vector<std::string> Lines(const TextLines& t) { return {t.lines().begin(), t.lines().end()}; }

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in SplitCase's namespace;
// failures then show the case name instead of raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class TextLinesSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TextLinesSplit, FollowsTheLineRules) { EXPECT_EQ(Lines(TextLines(GetParam().text)), GetParam().lines); }

// A final line end adds no empty line: "\r\n\r\nz\r\n" gives "", "", "z". Byte 0x1A ends the text,
// even in mid-line. Its literals are split because a following hex digit such as 'c' would join
// the \x1A escape. Names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLinesSplit,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"NoLineEnd", "abc", {"abc"}},
                      SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, SplitCase{"LfAlone", "a\nb", {"a", "b"}},
                      SplitCase{"MixedEnds", "a\r\nb\nc", {"a", "b", "c"}},
                      SplitCase{"LoneCrDropped", "a\rb\r\nc", {"ab", "c"}},
                      SplitCase{"CrBeforeCrLf", "a\r\r\nb", {"a", "b"}}, SplitCase{"CrAtEnd", "x\r", {"x"}},
                      SplitCase{"EmptyLinesKept", "\r\n\r\nz\r\n", {"", "", "z"}},
                      SplitCase{"CtrlZEndsText",
                                std::string("a\r\nb\x1A"
                                            "c\r\nd"),
                                {"a", "b"}},
                      SplitCase{"CtrlZFirst",
                                std::string("\x1A"
                                            "abc"),
                                {}},
                      SplitCase{"CrThenCtrlZ", std::string("a\r\x1A"), {"a"}},
                      SplitCase{"HighBytesKept", "\xD0\x9F\xF0\r\n\x98", {"\xD0\x9F\xF0", "\x98"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TextLines, LongLineIsOneLine) {
  const std::string longLine(200000, 'q');
  const TextLines t(longLine + "\r\nend");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.line(0), longLine);
  EXPECT_EQ(t.line(1), "end");
  EXPECT_EQ(t.line(2), "");  // past the end reads as an empty line
}

TEST(TextLines, ViewsSurviveCopyAndMoveOfShortTexts) {
  // Short texts live inside std::string itself; the lines must not point there.
  TextLines original(std::string("ab\rc\r\nd"));
  TextLines copy = original;
  TextLines moved = std::move(original);
  // Reassigning the moved-from object would expose lines in the copy or the moved one that still
  // depended on it.
  original = TextLines(std::string("zz"));
  EXPECT_EQ(Lines(copy), (std::vector<std::string>{"abc", "d"}));
  EXPECT_EQ(Lines(moved), (std::vector<std::string>{"abc", "d"}));
  EXPECT_EQ(Lines(original), (std::vector<std::string>{"zz"}));
}

TEST(TextLines, CopiesMadeBeforeTheFirstSplitSeeTheSameLines) {
  const TextLines original(std::string("one\r\ntwo\nthree"));
  // Neither has split its lines yet; the copy is what is tested.
  const TextLines copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(copy.text(), "one\r\ntwo\nthree");
  EXPECT_EQ(Lines(copy), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(Lines(original), Lines(copy));
  EXPECT_EQ(original.line(1).data(), copy.line(1).data());  // one shared text
  EXPECT_EQ(TextLines().size(), 0u);
  EXPECT_EQ(TextLines().line(0), "");
}

class ReadFileBytesTest : public WorkDirTest {};

TEST_F(ReadFileBytesTest, ReadsEveryByte) {
  std::string bytes;
  // All 256 values include zero, CR, LF and 0x1A, so a reader that translates or stops at one of
  // them fails.
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  bytes += std::string(100000, 'x');
  WriteBytes("doc.tmp", bytes);
  EXPECT_EQ(ReadFileBytes("doc.tmp"), bytes);
  std::string read;
  ASSERT_TRUE(TryReadFileBytes("doc.tmp", read));
  EXPECT_EQ(read, bytes);
}

TEST_F(ReadFileBytesTest, MissingFile) {
  EXPECT_THROW(ReadFileBytes("missing.tmp"), FileAccessError);
  // Filled beforehand to show that a failed read leaves the caller's string alone.
  std::string read = "unchanged";
  EXPECT_FALSE(TryReadFileBytes("missing.tmp", read));
  EXPECT_EQ(read, "unchanged");
  EXPECT_FALSE(std::filesystem::exists("missing.tmp"));
}

TEST_F(ReadFileBytesTest, DirectoryIsAReadError) {
  std::filesystem::create_directory("folder");
  EXPECT_THROW(ReadFileBytes("folder"), FileAccessError);
}

}  // namespace
}  // namespace brontal
