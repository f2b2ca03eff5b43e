/*
 * Runs RefreshPlayerStats from the HTTP request to the snapshot file and checks what it returns,
 * throws, stores and tells the user. RefreshTest answers requests from a local server with the
 * body and status last given to Serve, and takes the time from now_, so a test sets the reply and
 * the clock, refreshes, then reads players/ back. The handler and Serve share body_ and status_
 * under one mutex. SeedSnapshots gives a known earlier file against which a rejected reply can be
 * seen to change nothing. The key table and the rating text are checked apart from this, without a
 * server.
 */
#include "service/refresh.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/errors.h"
#include "platform/locale_text.h"
#include "store/stat_record.h"
#include "support/http_test_server.h"
#include "tests/support/scoped_program_state.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

const QLocale kRussian(QLocale::Russian, QLocale::Russia);
const QLocale kEnglishUs(QLocale::English, QLocale::UnitedStates);
// An evening hour with one-digit minutes and seconds tells the two locales' stamps apart: 21:05:03
// in Russian, 9:05:03 PM in US English.
const QDateTime kEvening(QDate(2013, 3, 24), QTime(21, 5, 3));

// The account document of the fixture with another battle count.
std::string AccountDocument(std::int64_t battles = 1000) {
  std::string doc = ReadBytes(test::FixturePath("account_player.json"));
  const std::string from = "\"value\": 1000\n";
  // The line end in the search text keeps a longer number such as 10005 from matching. If the
  // fixture lost this text, find would give npos and replace would throw std::out_of_range, so a
  // test cannot go on with an unchanged document.
  doc.replace(doc.find(from), from.size(), "\"value\": " + std::to_string(battles) + "\n");
  return doc;
}

// What the fixture's document must give (the worked example of the rating).
TStatRecord ExpectedRecord(const std::string& stamp) {
  TStatRecord r;
  r.battles = 1000;
  r.wins = 520;
  r.losses = 460;
  r.survived = 300;
  r.destroyed = 800;
  r.detected = 1200;
  r.hit_percent = 44;  // 300 modulo 256
  r.damage = 500000;
  r.capture_points = 732;
  r.defense_points = 500;
  r.total_xp = 1234567;
  r.avg_xp = 1235;
  r.max_xp = 2100;
  r.stamp = stamp;
  r.rating_integrated = 2048;
  r.rating_battle_avg_performance = 53;
  r.rating_battle_avg_xp = 77;
  r.rating_battle_wins = 5001;
  r.rating_battles = 2;
  r.rating_ctf_points = 9;
  r.rating_damage_dealt = 11;
  r.rating_dropped_ctf_points = 3;
  r.rating_frags = 43;
  r.rating_spotted = 17;
  r.rating_xp = 6;
  // The six counters that the WorkedExample test sets have the same values here, so its result,
  // 840.71, is also the rating expected from the document.
  r.er = 840.71;
  return r;
}

TEST(StatKeysTable, KeysHaveTheirByteCountsAndExtractors) {
  // The loop runs to the size of StatKeys but indexes this array, so a row added to the table
  // needs its byte count here too.
  const size_t bytes[24] = {28, 11, 21, 27, 21, 21, 34, 44, 33, 31, 26, 36,
                            46, 20, 25, 16, 14, 10, 13, 15, 21, 8,  10, 5};
  for (size_t i = 0; i < StatKeys.size(); ++i) {
    EXPECT_EQ(StatKeys[i].key.size(), bytes[i]) << i;
    // Order matters in the table: rows 0 to 12 are read by label, rows 13 to 23 as ratings.
    EXPECT_EQ(StatKeys[i].extractor, i < 13 ? Extractor::Label : Extractor::Rating) << i;
    // Row 6 is the one row that has no record field to write to.
    EXPECT_EQ(StatKeys[i].field == nullptr, i == 6) << i;
  }
  // In UTF-8, 0xD1 opens a two-byte letter, so this key ends on half a character. Completing the
  // letter would change the key and its count of 26.
  EXPECT_EQ(StatKeys[10].key.back(), '\xD1');
}

struct RatingCase {
  const char* name;
  QLocale locale;
  std::string text;
};
void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }

class RatingText : public ::testing::TestWithParam<RatingCase> {
 protected:
  test::ScopedProgramState state_;  // the locale comes back after each test
};

TEST_P(RatingText, WorkedExample) {
  SetLocaleOverride(GetParam().locale);
  TStatRecord c;
  c.battles = 1000;
  c.damage = 500000;
  c.destroyed = 800;
  c.detected = 1200;
  c.capture_points = 732;
  c.defense_points = 500;
  const std::string text = EfficiencyRatingText(c, 5.0);
  EXPECT_EQ(text, GetParam().text);
  // Parsing happens under the same locale override as formatting, so "840,71" must be read back
  // with its decimal comma.
  EXPECT_EQ(ParseFloat(text), 840.71);
}

INSTANTIATE_TEST_SUITE_P(Locales, RatingText,
                         ::testing::Values(RatingCase{"FullStop", QLocale::c(), "840.71"},
                                           RatingCase{"Russian", kRussian, "840,71"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RatingTextZero, NoBattlesGivesZeroWithoutDividing) {
  TStatRecord c;
  // A damage above zero with battles left at its default would show a division by zero. The
  // expected text is a bare "0", without decimals.
  c.damage = 100;
  EXPECT_EQ(EfficiencyRatingText(c, 0.0), "0");
}

class RefreshTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    SetLocaleOverride(kRussian);
    // The lambda reads now_ at each call, so a test moves the clock by assigning to now_.
    SetClock([this] { return now_; });
    // The pattern takes digits alone as the account id, and its capture is what lastId_ receives.
    server_.server().Get(R"(/community/accounts/(\d+)/api/1\.0/)",
                         [this](const httplib::Request& req, httplib::Response& res) {
                           // Requests are handled on the server's side while the test thread may
                           // call Serve, hence the lock.
                           std::lock_guard lock(mutex_);
                           ++requests_;
                           lastToken_ = req.get_param_value("source_token");
                           lastId_ = req.matches[1];
                           res.status = status_;
                           res.set_content(body_, "application/json");
                         });
    // Start has to come first, as it returns the host text that the environment variable must hold
    // before a refresh.
    const std::string host = server_.Start();
    setenv("BRONTAL_API_HOST", host.c_str(), 1);
    fs::create_directory("players");
  }
  void TearDown() override {
    // The server stops before the base class tears down, so that no request is handled while the
    // fixture is being taken apart.
    server_.Stop();
    unsetenv("BRONTAL_API_HOST");
    WorkDirTest::TearDown();
  }
  void Serve(std::string body, int status = 200) {
    // Body and status change under one lock, so a request cannot get the new body with the old
    // status.
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    status_ = status;
  }
  // A snapshot file holding one record with 999 battles, as a known "before".
  std::string SeedSnapshots() {
    TStatRecord old;
    // 999 differs from the fixture's 1000, so a refresh is not turned away as unchanged and would
    // add a record if the reply were accepted.
    old.battles = 999;
    old.stamp = "23.03.2013 [10:00:00]";
    const auto bytes = EncodeStatRecord(old);
    std::string file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    WriteBytes("players/5001.pst", file);
    return file;
  }
  std::string Snapshots() { return ReadBytes("players/5001.pst"); }

  test::HttpTestServer server_;
  std::mutex mutex_;
  std::string body_ = AccountDocument();
  int status_ = 200;
  int requests_ = 0;
  std::string lastToken_;
  std::string lastId_;
  QDateTime now_ = kEvening;
};

TEST_F(RefreshTest, DownloadsExtractsAndStoresOverRealHttp) {
  EXPECT_TRUE(RefreshPlayerStats("5001", 1));
  EXPECT_EQ(requests_, 1);
  EXPECT_EQ(lastId_, "5001");
  EXPECT_EQ(lastToken_, "Quarterly_Lime-Zed_Client-Widgets");
  EXPECT_EQ(ReadSnapshots("5001"), std::vector{ExpectedRecord("24.03.2013 [21:05:03]")});
  EXPECT_EQ(ReadBytes("players/pl_html.tmp"), AccountDocument());  // the document stays behind
  EXPECT_TRUE(messages.empty());
}

TEST_F(RefreshTest, UnchangedBattleCountStoresNothingAndTellsOnlyWhenAskedWithOne) {
  ASSERT_TRUE(RefreshPlayerStats("5001", 1));
  const std::string stored = Snapshots();
  // Other counters change, the battle count does not; a later second.
  std::string doc = AccountDocument();
  // Both texts are 12 characters long; the wins go from 520 to 521 while the battles stay at 1000.
  doc.replace(doc.find("\"value\": 520"), 12, "\"value\": 521");
  Serve(doc);
  now_ = kEvening.addSecs(60);
  struct Case {
    std::uint8_t tell;
    std::vector<std::string> messages;
  };
  // The second argument is no plain true or false: 1 brings the message, while 0, 2 and 255 stay
  // silent.
  for (const Case& c : {Case{1, {"Количество боев не изменилось"}}, Case{0, {}}, Case{2, {}}, Case{255, {}}}) {
    messages.clear();
    EXPECT_FALSE(RefreshPlayerStats("5001", c.tell)) << int{c.tell};
    EXPECT_EQ(messages, c.messages) << int{c.tell};
    EXPECT_EQ(Snapshots(), stored) << int{c.tell};
  }
}

TEST_F(RefreshTest, TwoRefreshesWithinOneSecondLeaveOneRecord) {
  ASSERT_TRUE(RefreshPlayerStats("5001", 1));
  // The count 1001 passes the check for unchanged battles, but the clock has not moved, so the
  // equal stamp makes the new record replace the old one.
  Serve(AccountDocument(1001));
  ASSERT_TRUE(RefreshPlayerStats("5001", 1));
  const auto records = ReadSnapshots("5001");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].battles, 1001);
  // A second later, a new battle count is a second record.
  now_ = kEvening.addSecs(1);
  Serve(AccountDocument(1002));
  ASSERT_TRUE(RefreshPlayerStats("5001", 1));
  EXPECT_EQ(ReadSnapshots("5001").size(), 2u);
  EXPECT_EQ(LastBattleCount("5001"), 1002);
}

TEST_F(RefreshTest, StampIsCutTo21CharactersBeforeItIsStoredAndCompared) {
  SetLocaleOverride(kEnglishUs);
  ASSERT_TRUE(RefreshPlayerStats("5001", 1));
  // The full stamp "3/24/2013 [9:05:03 PM]" has 22 characters, so the cut takes its closing
  // bracket. Comparing the uncut text with the stored 21 characters would find no match, and the
  // next refresh would append a second record. The Russian stamp has exactly 21 and stays whole.
  EXPECT_EQ(ReadSnapshots("5001").at(0), ExpectedRecord("3/24/2013 [9:05:03 PM"));  // er read back with '.'
  Serve(AccountDocument(1001));
  ASSERT_TRUE(RefreshPlayerStats("5001", 1));  // same cut stamp: replaces
  ASSERT_EQ(ReadSnapshots("5001").size(), 1u);
  EXPECT_EQ(ReadSnapshots("5001").at(0).battles, 1001);
}

TEST_F(RefreshTest, EmptyOrMissingSnapshotFileGetsTheRecord) {
  WriteBytes("players/5001.pst", "");
  EXPECT_TRUE(RefreshPlayerStats("5001", 1));
  EXPECT_EQ(Snapshots().size(), kStatRecordSize);
  EXPECT_TRUE(RefreshPlayerStats("5002", 1));  // no file yet: created
  EXPECT_EQ(ReadBytes("players/5002.pst").size(), kStatRecordSize);
}

TEST_F(RefreshTest, TruncatedSnapshotFileOf300BytesIsAppendedAfterItsWholeRecords) {
  const std::string seed = SeedSnapshots();
  // Two records of 136 bytes and 28 stray bytes make 300. The stray bytes are overwritten by the
  // new record, giving 272 + 136 = 408.
  WriteBytes("players/5001.pst", seed + seed + std::string(28, '\x7F'));
  ASSERT_TRUE(RefreshPlayerStats("5001", 0));
  const std::string after = Snapshots();
  ASSERT_EQ(after.size(), 408u);
  EXPECT_EQ(after.substr(0, 272), seed + seed);
  EXPECT_EQ(ReadSnapshots("5001").back(), ExpectedRecord("24.03.2013 [21:05:03]"));
}

TEST_F(RefreshTest, ZeroBattlesWithoutVehiclesStoresZerosWithRatingZero) {
  SeedSnapshots();
  // The missing labels leave their counters at zero, and 0 differs from the seeded 999, so the
  // record is stored. With other counters above zero the same battle count raises ArithmeticError
  // instead, as the ZeroBattlesWithVehicles case shows.
  Serve("{\n  \"label\": \"Проведено боёв:\", \n  \"value\": 0\n}\n");
  ASSERT_TRUE(RefreshPlayerStats("5001", 1));
  TStatRecord zeros;
  zeros.stamp = "24.03.2013 [21:05:03]";
  EXPECT_EQ(ReadSnapshots("5001").back(), zeros);
  EXPECT_EQ(ReadSnapshots("5001").size(), 2u);
}

// Each reply must leave the snapshot file exactly as it was.
struct BadReply {
  const char* name;
  std::string body;
  int status;
  // False is a quiet refusal by return value; the other two are exceptions that leave
  // RefreshPlayerStats.
  enum Outcome { False, Conversion, Arithmetic } outcome;
};
void PrintTo(const BadReply& c, std::ostream* os) { *os << c.name; }

std::string WithValue(const std::string& from, const std::string& to) {
  std::string doc = AccountDocument();
  doc.replace(doc.find(from), from.size(), to);
  return doc;
}

// RefreshTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class RefreshBadReply : public RefreshTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(RefreshBadReply, StoresNothing) {
  const std::string before = SeedSnapshots();
  Serve(GetParam().body, GetParam().status);
  switch (GetParam().outcome) {
    case BadReply::False:
      EXPECT_FALSE(RefreshPlayerStats("5001", 1));
      break;
    case BadReply::Conversion:
      EXPECT_THROW(RefreshPlayerStats("5001", 1), ConversionError);
      break;
    case BadReply::Arithmetic:
      EXPECT_THROW(RefreshPlayerStats("5001", 1), ArithmeticError);
      break;
  }
  EXPECT_EQ(Snapshots(), before);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(fs::exists("players/5002.pst"));
}

// 2147483648 is one more than a signed 32-bit number holds. In the doubled label, 1000 and 2147483
// each fit, but their digits joined give 10002147483, which does not. The two HTTP errors carry a
// valid document with 1234 battles, so storing it would show that the status had been ignored. The
// reply without the label does hold a "value" of 1000, which must not be taken for the battle
// count.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshBadReply,
    ::testing::Values(
        BadReply{"NumberBeyond32Bits", WithValue("\"value\": 500000", "\"value\": 2147483648"), 200,
                 BadReply::Conversion},
        BadReply{"LabelTwiceJoinedBeyond32Bits",
                 AccountDocument() + "\"label\": \"Проведено боёв:\"\n\"value\": 2147483\n", 200, BadReply::Conversion},
        BadReply{"ZeroBattlesWithVehicles", AccountDocument(0), 200, BadReply::Arithmetic},
        BadReply{"ReplyWithoutTheBattlesLabel",
                 "{\n  \"status\": \"error\", \n  \"error\": {\n    \"code\": 402, \n    \"value\": 1000\n  }\n}\n",
                 200, BadReply::False},
        BadReply{"NotFound", AccountDocument(1234), 404, BadReply::False},
        BadReply{"ServerError", AccountDocument(1234), 500, BadReply::False}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RefreshTest, ReplyWithoutTheBattlesLabelCreatesNoSnapshotFile) {
  // No snapshot file is seeded here, so this also shows that a refused reply does not leave an
  // empty file.
  Serve("{\"status\": \"error\"}\n");
  EXPECT_FALSE(RefreshPlayerStats("5001", 1));
  EXPECT_FALSE(fs::exists("players/5001.pst"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(RefreshTest, FailedDownloadKeepsThePreviousDocumentAndStoresNothing) {
  WriteBytes("players/pl_html.tmp", "previous document");
  const std::string before = SeedSnapshots();
  Serve("gone", 404);
  EXPECT_FALSE(RefreshPlayerStats("5001", 1));
  EXPECT_EQ(ReadBytes("players/pl_html.tmp"), "previous document");
  EXPECT_EQ(Snapshots(), before);
}

TEST_F(RefreshTest, IdThatIsNotDigitsIsRefusedBeforeAnyRequestOrFile) {
  // RefreshPlayerStats takes an AccountId; such a text is refused where it enters.
  for (const char* id : {"../5001", "abc", "", "5001/../../x", "12 3"}) {
    // Require throws while the argument is being built, so the refresh itself does not start.
    // "5001/../../x" shows that leading digits are not enough.
    EXPECT_THROW(RefreshPlayerStats(AccountId::Require(id), 1), InvalidInputError) << id;
  }
  EXPECT_EQ(requests_, 0);
  EXPECT_TRUE(fs::is_empty("players"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(RefreshTest, MissingPlayersFolderIsAFailedDownload) {
  fs::remove("players");
  // The server would answer 200, but the document has no folder to be saved in; the refresh
  // returns false and does not create the folder.
  EXPECT_FALSE(RefreshPlayerStats("5001", 1));
  EXPECT_FALSE(fs::exists("players"));
}

}  // namespace
}  // namespace brontal
