#include "service/extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

#include "platform/errors.h"
#include "platform/locale_text.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

const std::string kLabel = "Побед:";
const std::string kXp = "\"xp\":";
const std::string kOpen = "\"rating\": {";

TextLines Doc(const std::string& text) { return TextLines(text); }

struct ValueCase {
  const char* name;
  std::string doc;
  std::string key;
  std::string expected;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class LabelValue : public ::testing::TestWithParam<ValueCase> {};
TEST_P(LabelValue, Reads) { EXPECT_EQ(FindLabelValue(Doc(GetParam().doc), GetParam().key), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelValue,
    ::testing::Values(
        ValueCase{"ValueOnNextLine", "\"label\": \"" + kLabel + "\",\r\n\"value\": 520\r\n", kLabel, "520"},
        ValueCase{"LabelOnLastLine", "x\r\n" + kLabel, kLabel, "0"}, ValueCase{"Absent", "a\r\nb\r\n", kLabel, "0"},
        ValueCase{"NonDigitsSkipped", kLabel + "\r\n12 345 wins\r\n", kLabel, "12345"},
        ValueCase{"TwiceJoined", kLabel + "\r\n10\r\nx\r\n" + kLabel + "\r\n20\r\n", kLabel, "1020"},
        ValueCase{"ValueLineNotTestedForTheKey", kLabel + "\r\n" + kLabel + " 7\r\n8\r\n", kLabel, "7"},
        ValueCase{"DigitsOnTheLabelLineIgnored", kLabel + " 99\r\n5\r\n", kLabel, "5"},
        ValueCase{"SignsAndPointsSkipped", kLabel + "\n-1.5e3\n", kLabel, "153"},
        ValueCase{"LfLines", "a\n" + kLabel + "\n42\n", kLabel, "42"},
        ValueCase{"LoneCrInsideTheValue", kLabel + "\r\n4\r2\r\n", kLabel, "42"},
        ValueCase{"CtrlZEndsTheDocument",
                  kLabel + "\r\n\x1A"
                           "42\r\n",
                  kLabel, "0"},
        ValueCase{"CaseSensitive", "побед:\r\n42\r\n", kLabel, "0"},
        ValueCase{"TotalXpKeyMatchesByItsFirstByte", "Суммарный опыт:\r\n777\r\n", "Суммарный опы\xD1", "777"},
        ValueCase{"EmptyDocument", "", kLabel, "0"}),
    [](const auto& test) { return std::string(test.param.name); });

class RatingValue : public ::testing::TestWithParam<ValueCase> {};
TEST_P(RatingValue, Reads) { EXPECT_EQ(FindRatingValue(Doc(GetParam().doc), GetParam().key), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RatingValue,
    ::testing::Values(
        ValueCase{"InRegion", kOpen + "\r\n\"xp\": 1500, \r\n", kXp, "1500"},
        ValueCase{"BeforeRegionIgnored", "\"xp\": 11, \r\n" + kOpen + "\r\n\"xp\": 22\r\n", kXp, "22"},
        ValueCase{"NoRegion", "\"xp\": 11\r\n", kXp, "0"},
        ValueCase{"NotInsideALongerKey", kOpen + "\r\n\"battle_avg_xp\": 400, \r\n", kXp, "0"},
        ValueCase{"LongerKeyThenKey", kOpen + "\r\n\"battle_avg_xp\": 400, \r\n\"xp\": 1500\r\n", kXp, "1500"},
        ValueCase{"BattlesNotInBattleWins", kOpen + "\r\n\"battle_wins\": 3\r\n\"battles\": 4\r\n",
                  "\"battles\":", "4"},
        ValueCase{"KeyWithoutDigitPassedOver", kOpen + "\r\n\"xp\": {\r\n\"place\": 9\r\n\"xp\": 77\r\n", kXp, "77"},
        ValueCase{"DigitsBeforeTheKeyIgnored", kOpen + "\r\n12 \"xp\": 34\r\n", kXp, "34"},
        ValueCase{"FirstOccurrenceOnTheLine", kOpen + "\r\n\"xp\": 1 \"xp\": 2\r\n", kXp, "12"},
        ValueCase{"OpeningLineItselfNotSearched", kOpen + " \"xp\": 5\r\n\"xp\": 6\r\n", kXp, "6"},
        ValueCase{"LineAfterTheOpeningIsSearched", kOpen + "\r\n" + kOpen + " \"xp\": 5\r\n", kXp, "5"},
        ValueCase{"LaterOpeningLineNotSearched", kOpen + "\r\na\r\n" + kOpen + " \"xp\": 5\r\n\"xp\": 6\r\n", kXp, "6"},
        ValueCase{"RegionNeverCloses", kOpen + "\r\n}\r\n}\r\n\"xp\": 8\r\n", kXp, "8"},
        ValueCase{"FirstFoundStops", kOpen + "\r\n\"xp\": 1\r\n\"xp\": 2\r\n", kXp, "1"},
        ValueCase{"OpeningOnTheLastLine", "\"xp\": 1\r\n" + kOpen, kXp, "0"}),
    [](const auto& test) { return std::string(test.param.name); });

std::string Vehicle(const std::string& level, const std::string& count) {
  return "\"level\": " + level + ", \r\n\"battle_count\": " + count + ", \r\n";
}

struct TierCase {
  const char* name;
  std::string doc;
  std::int32_t battles;
  double expected;
};
void PrintTo(const TierCase& c, std::ostream* os) { *os << c.name; }

class Tier : public ::testing::TestWithParam<TierCase> {};
TEST_P(Tier, Averages) { EXPECT_DOUBLE_EQ(AverageTier(Doc(GetParam().doc), GetParam().battles), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Tier,
    ::testing::Values(TierCase{"OnePair", Vehicle("10", "30"), 60, 5.0},
                      TierCase{"NoVehicles", "\"name\": \"T-34\"\r\n", 60, 0.0},
                      TierCase{"TwoVehicles", Vehicle("4", "500") + Vehicle("6", "500"), 1000, 5.0},
                      TierCase{"CountBeforeLevel", "\"battle_count\": 30\r\n\"level\": 10\r\n", 60, 5.0},
                      // Both keys take every digit to the line's end: tier "81", count "15".
                      TierCase{"BothOnOneLine", "\"level\": 8, \"battle_count\": 15\r\n", 30, 40.5},
                      TierCase{"TierCutToTwoDigits", "\"level\": 123\r\n\"battle_count\": 10\r\n", 10, 12.0},
                      TierCase{"SecondTierAppendsToPending", "\"level\": 5\r\n\"level\": 7\r\n\"battle_count\": 1\r\n",
                               1, 57.0},
                      TierCase{"CountCutToTenDigits", "\"level\": 1\r\n\"battle_count\": 0000000002999\r\n", 1, 2.0},
                      TierCase{"KeyNeedsItsBlank", "\"level\":10\r\n\"battle_count\": 30\r\n", 60, 0.0},
                      TierCase{"UnpairedTierWaits", Vehicle("10", "30") + "\"level\": 3\r\n", 60, 5.0},
                      TierCase{"NoPairWithZeroBattles", "\"level\": 3\r\n", 0, 0.0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TierErrors, ZeroBattlesWithACompleteEntryIsAnArithmeticError) {
  EXPECT_THROW(AverageTier(Doc(Vehicle("5", "10")), 0), ArithmeticError);
}

TEST(TierErrors, CountBeyond32BitsIsAConversionError) {
  EXPECT_THROW(AverageTier(Doc(Vehicle("5", "9999999999")), 10), ConversionError);
}

// The routines as a plain line-by-line reader does them, to hold the
// searching implementation to the same answers on many small documents.
namespace reference {

bool Has(std::string_view line, std::string_view key) { return line.find(key) != std::string_view::npos; }
void Digits(std::string_view s, std::string& out, size_t limit = std::string::npos) {
  for (char c : s)
    if (c >= '0' && c <= '9' && out.size() < limit) out.push_back(c);
}

std::string Label(const TextLines& d, std::string_view key) {
  std::string r;
  for (size_t i = 0; i < d.size(); ++i)
    if (Has(d.line(i), key)) Digits(d.line(++i), r);
  return r.empty() ? "0" : r;
}

std::string Rating(const TextLines& d, std::string_view key) {
  std::string r;
  bool in = false;
  for (size_t i = 0; i < d.size() && r.empty(); ++i) {
    std::string_view l = d.line(i);
    if (Has(l, kOpen)) {
      in = true;
      l = d.line(++i);
    }
    if (in && Has(l, key)) Digits(l.substr(l.find(key) + key.size()), r);
  }
  return r.empty() ? "0" : r;
}

// nullopt where the routine must raise: 0 battles with a pair (arithmetic)
// or a count beyond 32 bits (conversion, flagged in `conversion`).
std::optional<double> TierOf(const TextLines& d, std::int32_t battles, bool& conversion) {
  conversion = false;
  double sum = 0;
  std::string t, c;
  for (size_t i = 0; i < d.size(); ++i) {
    const std::string_view l = d.line(i);
    if (Has(l, "\"level\": ")) Digits(l.substr(l.find("\"level\": ") + 9), t, 2);
    if (Has(l, "\"battle_count\": ")) Digits(l.substr(l.find("\"battle_count\": ") + 16), c, 10);
    if (!t.empty() && !c.empty()) {
      if (battles == 0) return std::nullopt;
      if (std::stod(c) > 2147483647.0) {
        conversion = true;
        return std::nullopt;
      }
      sum += std::stod(t) * std::stod(c) / battles;
      t.clear();
      c.clear();
    }
  }
  return sum;
}

}  // namespace reference

TEST(ExtractAgreesWithALineByLineReader, OnRandomDocuments) {
  // Pieces include halves of keys and long fillers, so that keys fall at
  // every position of the 16-byte blocks the search works in.
  const std::vector<std::string> pieces{kOpen,
                                        kXp + " 3",
                                        kXp,
                                        "\"battle_avg_xp\": 9",
                                        kLabel,
                                        "1 2",
                                        "\"level\": 4",
                                        "7",
                                        "\"battle_count\": 25",
                                        "",
                                        "x",
                                        kOpen + " " + kXp + " 1",
                                        "\"level\": 1, \"battle_count\": 2",
                                        kLabel + " 5",
                                        "\"x",
                                        "p:",
                                        "\"rating\":",
                                        "По",
                                        "\"level\":"};
  const std::vector<std::string> ends{"\r\n", "\n", "\r", "\r\r\n", ""};
  std::mt19937 random(20130324);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int lines = static_cast<int>(random() % (round < 2000 ? 12 : 40));
    for (int i = 0; i < lines; ++i) {
      if (random() % 3 == 0) text += std::string(random() % 40, "ab\"\xD0"[random() % 4]);
      text += pieces[random() % pieces.size()] + ends[random() % ends.size()];
    }
    if (random() % 2) text.resize(text.size() - std::min<size_t>(text.size(), random() % 3));
    const TextLines doc(text);
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_EQ(FindLabelValue(doc, kLabel), reference::Label(doc, kLabel));
    ASSERT_EQ(FindRatingValue(doc, kXp), reference::Rating(doc, kXp));
    const std::int32_t battles = static_cast<std::int32_t>(random() % 3);
    bool conversion = false;
    const auto expected = reference::TierOf(doc, battles, conversion);
    if (expected) {
      ASSERT_DOUBLE_EQ(AverageTier(doc, battles), *expected);
    } else if (conversion) {
      ASSERT_THROW(AverageTier(doc, battles), ConversionError);
    } else {
      ASSERT_THROW(AverageTier(doc, battles), ArithmeticError);
    }
  }
}

TEST(ExtractSearch, FindsKeysAtEveryOffsetOfALongLine) {
  for (size_t pad = 0; pad < 70; ++pad) {
    std::string doc = kOpen + "\r\n";
    doc.append(pad, '"').append(kXp).append(pad % 5, ' ').append("42");
    EXPECT_EQ(FindRatingValue(TextLines(doc), kXp), "42") << pad;
    const std::string label = std::string(pad, '\xD0') + kLabel + "\n7";
    EXPECT_EQ(FindLabelValue(TextLines(label), kLabel), "7") << pad;
    // A key cut off by the end of the text is not found.
    const std::string cut = std::string(pad, 'a') + kLabel.substr(0, kLabel.size() - 1);
    EXPECT_EQ(FindLabelValue(TextLines(cut), kLabel), "0") << pad;
  }
}

class LoadDocumentTest : public test::WorkDirTest {};

TEST_F(LoadDocumentTest, MissingDocumentShowsTheOpenErrorAndGivesFalse) {
  TextLines doc(std::string("old"));
  EXPECT_FALSE(LoadAccountDocument(doc));
  EXPECT_EQ(messages, std::vector<std::string>{"Ошибка открытия файла =\\"});
  EXPECT_EQ(doc.line(0), "old");
  EXPECT_FALSE(std::filesystem::exists("players"));
}

TEST_F(LoadDocumentTest, ReadsTheAccountDocumentOnce) {
  test::WriteBytes("players/pl_html.tmp", kLabel + "\r\n9\r\n");
  TextLines doc;
  ASSERT_TRUE(LoadAccountDocument(doc));
  EXPECT_TRUE(messages.empty());
  std::filesystem::remove("players/pl_html.tmp");  // the scans run over the text in memory
  EXPECT_EQ(FindLabelValue(doc, kLabel), "9");
}

}  // namespace
}  // namespace brontal
