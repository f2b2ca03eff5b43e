// Single records of a snapshot file by index.
#include "store/snapshot_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "store/paths.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;

// Derives the rating from the battle count, 10 battles giving 1.0, so records with different
// counts differ in more than one field; the fields not set here keep their defaults.
TStatRecord Record(std::int32_t battles, const char* stamp) {
  TStatRecord r;
  r.battles = battles;
  r.stamp = stamp;
  r.er = battles / 10.0;
  return r;
}

class SnapshotReaderTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    // Snapshot files are written straight into this folder by the tests, so it must exist first.
    fs::create_directory("players");
  }
};

TEST_F(SnapshotReaderTest, ReadsEachWholeRecordByItsIndex) {
  std::string bytes;
  for (const TStatRecord& r : {Record(10, "01.01.2027 [10:00:00]"), Record(20, "02.01.2027 [10:00:00]"),
                               Record(30, "03.01.2027 [10:00:00]")}) {
    const auto encoded = EncodeStatRecord(r);
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  // The file holds 3 * 136 + 7 = 415 bytes. Count keeps the three whole records, and index 3
  // throws instead of decoding the seven bytes that are left.
  test::WriteBytes(SnapshotFile("8"), bytes + "a piece");
  const std::optional<SnapshotReader> reader = SnapshotReader::Open(AccountId::Require("8"));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Count(), 3) << "a trailing piece is no record";
  // The last record is read before the first, so At must find its place from the index and not
  // from the previous read.
  EXPECT_EQ(reader->At(2), Record(30, "03.01.2027 [10:00:00]"));
  EXPECT_EQ(reader->At(0), Record(10, "01.01.2027 [10:00:00]"));
  EXPECT_THROW(reader->At(3), FileAccessError) << "past the last whole record";
}

// Opening has three outcomes: no file gives an empty optional, an empty file gives a reader with
// no records, and a folder under that name throws. A caller can thus tell a player without a file
// from a file that cannot be read.
TEST_F(SnapshotReaderTest, AMissingFileIsNoneAndAFolderAFailure) {
  EXPECT_FALSE(SnapshotReader::Open(AccountId::Require("9")));
  test::WriteBytes(SnapshotFile("10"), "");
  ASSERT_TRUE(SnapshotReader::Open(AccountId::Require("10")));
  EXPECT_EQ(SnapshotReader::Open(AccountId::Require("10"))->Count(), 0);
  fs::create_directory(SnapshotFile(AccountId::Require("11")));
  EXPECT_THROW(SnapshotReader::Open(AccountId::Require("11")), FileAccessError);
}

}  // namespace
}  // namespace brontal
