#include "store/stat_record.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "store/file_io.h"
#include "store/paths.h"
#include "tests/store/hex_fixture.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::AsBytes;
using test::AsString;
using test::ReadBytes;
using test::ReadHexFixture;
using test::WriteBytes;

// The values of tests/fixtures/store_stat_record.hex.
TStatRecord FixtureRecord() {
  TStatRecord r;
  r.battles = 1000;
  r.wins = 520;
  r.losses = 460;
  r.survived = 300;
  r.destroyed = 800;
  r.detected = 1200;
  r.hit_percent = 44;
  r.damage = 500000;
  r.capture_points = 732;
  r.defense_points = 500;
  r.total_xp = 1234567;
  r.avg_xp = 650;
  r.max_xp = 2100;
  r.stamp = "3/24/2013 [9:05:03 PM";
  r.rating_spotted = 17;
  r.rating_integrated = 2048;
  r.rating_battle_wins = 5001;
  r.rating_battle_avg_performance = 53;
  r.rating_battle_avg_xp = 77;
  r.rating_battles = 2;
  r.rating_ctf_points = 9;
  r.rating_damage_dealt = 11;
  r.rating_dropped_ctf_points = 3;
  r.rating_frags = 43;
  r.rating_xp = -2;
  r.er = 840.71;
  return r;
}

TStatRecord Snapshot(std::int32_t battles, const std::string& stamp) {
  TStatRecord r;
  r.battles = battles;
  r.wins = battles / 2;
  r.stamp = stamp;
  r.er = battles / 10.0;
  return r;
}

std::string Encoded(const TStatRecord& r) { return AsString(EncodeStatRecord(r)); }

TEST(StatRecordLayout, MatchesTheHandBuiltFixture) {
  const std::string expected = ReadHexFixture("store_stat_record.hex");
  ASSERT_EQ(expected.size(), kStatRecordSize);
  TStatRecord record = FixtureRecord();
  record.stamp = "3/24/2013 [9:05:03 PM]";  // 22 characters: cut to 21 when written
  EXPECT_EQ(Encoded(record), expected);
  EXPECT_EQ(DecodeStatRecord(AsBytes(expected)), FixtureRecord());
}

TEST(StatRecordLayout, StampOfExactly21FillsTheFieldAndShortOnesLeaveZeros) {
  TStatRecord r;
  r.stamp = "24.03.2013 [21:05:03]";
  ASSERT_EQ(r.stamp.size(), 21u);
  std::string bytes = Encoded(r);
  EXPECT_EQ(static_cast<unsigned char>(bytes[52]), 21);
  EXPECT_EQ(bytes.substr(53, 21), r.stamp);
  r.stamp = "1.1.2013 [1:02:03]";
  bytes = Encoded(r);
  EXPECT_EQ(static_cast<unsigned char>(bytes[52]), 18);
  EXPECT_EQ(bytes.substr(71, 5), std::string(5, '\0'));
}

TEST(StatRecordLayout, ReaderIgnoresFillersAndClampsAnOverlongStampLength) {
  std::string bytes = ReadHexFixture("store_stat_record.hex");
  bytes[25] = bytes[26] = bytes[27] = '\x7F';  // filler
  bytes[74] = '\x55';
  for (int i = 128; i < 136; ++i) bytes[i] = '\x01';  // reserved
  bytes[52] = '\xFF';                                 // a corrupt length byte
  const TStatRecord r = DecodeStatRecord(AsBytes(bytes));
  EXPECT_EQ(r.stamp, "3/24/2013 [9:05:03 PM");
  EXPECT_EQ(r.hit_percent, 44);
  EXPECT_EQ(r.er, 840.71);
}

// The single-field readers that streaming readers use give what the decoder
// gives, from the same hand-built bytes: every counter at its offset, the
// hit percentage, the stamp (clamped) and the rating.
TEST(StatRecordLayout, FieldReadersGiveTheDecodedFields) {
  std::string bytes = ReadHexFixture("store_stat_record.hex");
  const TStatRecord expected = FixtureRecord();
  for (const StatCounterField& field : kStatCounterFields)
    EXPECT_EQ(RecordInt32(AsBytes(bytes), field.offset), expected.*field.member) << "offset " << field.offset;
  EXPECT_EQ(RecordHitPercent(AsBytes(bytes)), expected.hit_percent);
  EXPECT_EQ(RecordStamp(AsBytes(bytes)), expected.stamp);
  EXPECT_EQ(RecordEr(AsBytes(bytes)), expected.er);
  bytes[kStampOffset] = '\xFF';  // a corrupt length byte reads as the field's 21 characters
  EXPECT_EQ(RecordStamp(AsBytes(bytes)), expected.stamp);
  EXPECT_EQ(kLossesOffset, 8u);
  EXPECT_EQ(kTotalXpOffset, 40u);
}

class SnapshotFileTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    fs::create_directory("players");
  }
  void Write(const std::vector<TStatRecord>& records, const std::string& tail = {}) {
    std::string bytes;
    for (const auto& r : records) bytes += Encoded(r);
    WriteBytes("players/42.pst", bytes + tail);
  }
  std::string File() { return ReadBytes("players/42.pst"); }
};

TEST_F(SnapshotFileTest, EmptyFileHasNoBattleCountAndGrowsBy136) {
  WriteBytes("players/42.pst", "");
  EXPECT_EQ(LastBattleCount("42"), std::nullopt);
  EXPECT_TRUE(ReadSnapshots("42").empty());
  StoreSnapshot("42", Snapshot(10, "a"));
  EXPECT_EQ(File(), Encoded(Snapshot(10, "a")));
  EXPECT_EQ(LastBattleCount("42"), 10);
}

// A reader that keeps a copy (the date lists) tells a file that only grew or
// had its newest replaced from one put in its place.
TEST_F(SnapshotFileTest, StoresKeepTheFileAndAFilePutInItsPlaceIsAnother) {
  Write({Snapshot(1, "s1")});
  const std::string first = FileVersion("players/42.pst");
  StoreSnapshot("42", Snapshot(2, "s2"));  // appended
  StoreSnapshot("42", Snapshot(3, "s2"));  // the newest replaced
  const std::string stored = FileVersion("players/42.pst");
  EXPECT_NE(stored, first);
  EXPECT_TRUE(SameFileOfVersions(stored, first));
  WriteBytes("players/42.new", File());
  fs::rename("players/42.new", "players/42.pst");  // both existed at once: another inode
  EXPECT_FALSE(SameFileOfVersions(FileVersion("players/42.pst"), first));
  EXPECT_FALSE(SameFileOfVersions(first.substr(0, 8), first)) << "a cut version names no file";
}

TEST_F(SnapshotFileTest, AppendsAfterTheNewestWhenNoStampMatches) {
  Write({Snapshot(1, "s1"), Snapshot(2, "s2")});
  StoreSnapshot("42", Snapshot(3, "s3"));
  EXPECT_EQ(ReadSnapshots("42"), (std::vector{Snapshot(1, "s1"), Snapshot(2, "s2"), Snapshot(3, "s3")}));
  EXPECT_EQ(LastBattleCount("42"), 3);
}

struct ReplaceCase {
  const char* name;
  size_t matching;  // index of the stored record whose stamp the new one has
  bool replaced;    // whether it takes that record's place (else it is appended)
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class SnapshotReplace : public SnapshotFileTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Only the newest record's stamp is compared: a stamp holds the time to the
// second, so an older record can carry the new stamp only when the clock went
// back; then the new record is appended after it, and of the two equal stamps
// the period lists load the later one.
TEST_P(SnapshotReplace, ReplacesTheNewestInPlaceAndAppendsOtherwise) {
  std::vector<TStatRecord> records{Snapshot(1, "s0"), Snapshot(2, "s1"), Snapshot(3, "s2")};
  Write(records);
  const size_t i = GetParam().matching;
  const TStatRecord replacement = Snapshot(99, records[i].stamp);
  StoreSnapshot("42", replacement);
  if (GetParam().replaced)
    records[i] = replacement;
  else
    records.push_back(replacement);
  EXPECT_EQ(ReadSnapshots("42"), records);
  EXPECT_EQ(File().size(), records.size() * kStatRecordSize);
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapshotReplace,
                         ::testing::Values(ReplaceCase{"Newest", 2, true}, ReplaceCase{"Middle", 1, false},
                                           ReplaceCase{"Oldest", 0, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SnapshotFileTest, WithTwoEqualStampsTheLastOneIsReplaced) {
  Write({Snapshot(1, "dup"), Snapshot(2, "x"), Snapshot(3, "dup")});
  StoreSnapshot("42", Snapshot(4, "dup"));
  EXPECT_EQ(ReadSnapshots("42"), (std::vector{Snapshot(1, "dup"), Snapshot(2, "x"), Snapshot(4, "dup")}));
}

TEST_F(SnapshotFileTest, StampsAreComparedAfterTheCutTo21) {
  Write({Snapshot(1, "3/24/2013 [9:05:03 PM")});
  StoreSnapshot("42", Snapshot(2, "3/24/2013 [9:05:03 PM]"));
  EXPECT_EQ(ReadSnapshots("42"), (std::vector{Snapshot(2, "3/24/2013 [9:05:03 PM")}));
}

TEST_F(SnapshotFileTest, StampsAreComparedExactlyAndCaseSensitively) {
  Write({Snapshot(1, "1.1.2013 [1:00:00 pm]")});
  StoreSnapshot("42", Snapshot(2, "1.1.2013 [1:00:00 PM]"));
  EXPECT_EQ(ReadSnapshots("42").size(), 2u);
}

TEST_F(SnapshotFileTest, TruncatedFileOf300BytesReadsTwoRecordsAndTheNextAppendMakes408) {
  const std::vector records{Snapshot(5, "a"), Snapshot(6, "b")};
  Write(records, std::string(300 - 2 * kStatRecordSize, '\x33'));
  ASSERT_EQ(File().size(), 300u);
  EXPECT_EQ(ReadSnapshots("42"), records);
  EXPECT_EQ(LastBattleCount("42"), 6);
  const std::string before = File().substr(0, 2 * kStatRecordSize);
  StoreSnapshot("42", Snapshot(7, "c"));
  const std::string after = File();
  ASSERT_EQ(after.size(), 408u);
  EXPECT_EQ(after.substr(0, 272), before);  // the two whole records are untouched
  EXPECT_EQ(after.substr(272), Encoded(Snapshot(7, "c")));
}

TEST_F(SnapshotFileTest, MissingFileIsAFailureAndIsNotCreated) {
  EXPECT_THROW(LastBattleCount("42"), FileAccessError);
  EXPECT_THROW(ReadSnapshots("42"), FileAccessError);
  EXPECT_THROW(StoreSnapshot("42", Snapshot(1, "a")), FileAccessError);
  EXPECT_FALSE(fs::exists("players/42.pst"));
}

TEST_F(SnapshotFileTest, IdThatIsNotDigitsIsRefusedBeforeAnyFileIsTouched) {
  WriteBytes("victim.pst", "keep");
  // The snapshot routines take an AccountId only; such a text never becomes one.
  for (const char* id : {"../victim", "abc", "", "1/2"}) {
    EXPECT_FALSE(AccountId::Parse(id)) << id;
    EXPECT_THROW(AccountId::Require(id), InvalidInputError) << id;
  }
  EXPECT_EQ(ReadBytes("victim.pst"), "keep");
  EXPECT_TRUE(fs::is_empty("players"));
}

// What a reading of the whole file gives: the reference for the readers that
// look at the newest record only.
struct WholeFileReading {
  std::optional<std::int32_t> lastBattles;
  std::optional<TStatRecord> newest;
  std::string afterStore;  // the file after storing `stored`: the last record with its stamp replaced, else appended
};

WholeFileReading ReadWholeFile(const std::string& bytes, const TStatRecord& stored) {
  WholeFileReading out;
  const size_t count = bytes.size() / kStatRecordSize;
  size_t slot = count;
  for (size_t i = 0; i < count; ++i) {
    out.newest = DecodeStatRecord(AsBytes(bytes.substr(i * kStatRecordSize, kStatRecordSize)));
    out.lastBattles = out.newest->battles;
    if (out.newest->stamp == stored.stamp.substr(0, kStampCapacity)) slot = i;
  }
  out.afterStore = bytes;
  const std::string encoded = Encoded(stored);
  if (out.afterStore.size() < (slot + 1) * kStatRecordSize) out.afterStore.resize((slot + 1) * kStatRecordSize);
  out.afterStore.replace(slot * kStatRecordSize, kStatRecordSize, encoded);
  return out;
}

struct HistoryCase {
  const char* name;
  size_t records;
  size_t tail;       // bytes of a trailing piece shorter than a record
  bool newestStamp;  // the stored record carries the newest record's stamp
};
void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class NewestRecordReading : public SnapshotFileTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(NewestRecordReading, GivesWhatTheWholeFileGives) {
  const HistoryCase& c = GetParam();
  std::string bytes;
  for (size_t i = 0; i < c.records; ++i)
    bytes += Encoded(Snapshot(static_cast<std::int32_t>(7 * i + 3), "st" + std::to_string(i)));
  for (size_t i = 0; i < c.tail; ++i) bytes.push_back(static_cast<char>(0xA5 ^ i));
  WriteBytes("players/42.pst", bytes);
  const TStatRecord stored =
      Snapshot(123456, c.newestStamp && c.records > 0 ? "st" + std::to_string(c.records - 1) : "new stamp");
  const WholeFileReading expected = ReadWholeFile(bytes, stored);

  EXPECT_EQ(LastBattleCount("42"), expected.lastBattles);
  EXPECT_EQ(NewestSnapshot("42"), expected.newest);
  StoreSnapshot("42", stored);
  EXPECT_EQ(File(), expected.afterStore);
  EXPECT_EQ(NewestSnapshot("42"), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NewestRecordReading,
    ::testing::Values(HistoryCase{"Empty", 0, 0, false}, HistoryCase{"OneByte", 0, 1, false},
                      HistoryCase{"AlmostARecord", 0, 135, false}, HistoryCase{"One", 1, 0, false},
                      HistoryCase{"OneSameStamp", 1, 0, true}, HistoryCase{"OneAndOneByte", 1, 1, false},
                      HistoryCase{"OneAndAlmostARecord", 1, 135, true}, HistoryCase{"Two", 2, 0, false},
                      HistoryCase{"TwoAndTail", 2, 28, true}, HistoryCase{"Many", 1000, 0, false},
                      HistoryCase{"ManySameStamp", 1000, 0, true}, HistoryCase{"ManyAndTail", 1000, 77, false},
                      HistoryCase{"ManyAndTailSameStamp", 1000, 135, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SnapshotFileTest, NewestSnapshotOfAMissingFileIsAFailure) {
  EXPECT_THROW(NewestSnapshot("42"), FileAccessError);
  fs::create_directory("players/43.pst");
  EXPECT_THROW(NewestSnapshot("43"), FileAccessError);
  EXPECT_THROW(LastBattleCount("43"), FileAccessError);
  EXPECT_THROW(StoreSnapshot("43", Snapshot(1, "a")), FileAccessError);
}

}  // namespace
}  // namespace brontal
