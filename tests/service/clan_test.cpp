// The clan roster: the current clan entry, the clan document over HTTP, the
// member count and the roster the document's lines give, and the clan rating.
#include "service/clan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/translation.h"
#include "service/refresh.h"
#include "service/saved_choice.h"
#include "service/state.h"
#include "service/urls.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "support/http_test_server.h"
#include "tests/support/clan_documents.h"
#include "tests/support/roster_lookup.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Reads a hand-written hex fixture: byte pairs, "XXxN" for a byte repeated N
// times, "#" comments.
std::string HexFixture(std::string_view name) {
  std::istringstream in(ReadBytes(test::FixturePath(name)));
  std::string out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    while (words >> word) {
      const auto x = word.find('x');
      const int byte = std::stoi(word.substr(0, 2), nullptr, 16);
      // "00x3" has its x at index 2, giving byte 0 three times; "41" has none and gives one byte.
      // The byte's value comes from the first two characters alone.
      const int count = x == std::string::npos ? 1 : std::stoi(word.substr(x + 1));
      out.append(static_cast<size_t>(count), static_cast<char>(byte));
    }
  }
  return out;
}

// Source literals are UTF-8 while the roster stores CP1251, one byte per Cyrillic letter, so
// expected titles are converted before a comparison.
std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

using test::ClanDocument;
using test::MemberLines;

// Account document whose only counters are 10 battles and 10 destroyed: its
// efficiency rating is 250.00.
constexpr const char* kAccountDocument250 =
    "{\n  \"Проведено боёв:\", \n  \"10\", \n  \"Уничтожено:\", \n  \"10\", \n}\n";

// Puts a local HTTP server in place of the API host. A test registers documents by id, the
// handlers answer from those maps and log the request target, and an id with no entry gets a 404,
// which is how the tests make a download fail. The handlers run on the server's threads, so the
// maps and the log are reached under mutex_.
class ClanTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    CurrentClan() = TListRecord{};
    auto& srv = server_.server();
    srv.Get(R"(/community/clans/([^/]+)/api/1\.0/)", [this](const httplib::Request& req, httplib::Response& res) {
      // Record takes mutex_ itself and std::mutex is not recursive, so it has to finish before the
      // handler locks; the other way round the thread would block on itself.
      Record(req);
      std::lock_guard lock(mutex_);
      const auto it = clanDocuments_.find(req.matches[1]);
      if (it == clanDocuments_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/json");
    });
    srv.Get(R"(/community/accounts/([^/]+)/api/1\.0/)", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      std::lock_guard lock(mutex_);
      const auto it = accountDocuments_.find(req.matches[1]);
      if (it == accountDocuments_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/json");
    });
    // Routes are in place before the server starts, and the host is published before the test body
    // can ask for anything. setenv copies the text, so the temporary string may go.
    setenv("BRONTAL_API_HOST", server_.Start().c_str(), 1);
  }
  void TearDown() override {
    // The server stops first, so no handler is still at work while the environment and the work
    // folder are taken down.
    server_.Stop();
    unsetenv("BRONTAL_API_HOST");
    WorkDirTest::TearDown();
  }

  void ServeClan(const std::string& id, std::string body) {
    std::lock_guard lock(mutex_);
    clanDocuments_[id] = std::move(body);
  }
  void ServeAccount(const std::string& id, std::string body) {
    std::lock_guard lock(mutex_);
    accountDocuments_[id] = std::move(body);
  }
  std::vector<std::string> Targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }

 private:
  void Record(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    targets_.push_back(req.target);
  }

  // Declared first and so destroyed last, after the maps and the mutex its handlers use;
  // TearDown's Stop is what keeps a handler from running that late.
  test::HttpTestServer server_;
  std::mutex mutex_;
  std::map<std::string, std::string> clanDocuments_;
  std::map<std::string, std::string> accountDocuments_;
  std::vector<std::string> targets_;
};

// The stages pass data through files: the fetch creates klans and saves the document as
// klans/kl_html.tmp, the extract and count functions read that file, and WriteClanRoster turns it
// into klans/500_pl_list.pl. The id given to the writer just names the roster; the document is
// whichever was saved last.
TEST_F(ClanTest, FetchedDocumentBecomesTheRosterOfTheFixture) {
  ServeClan("500", ReadBytes(test::FixturePath("clan_document.json")));
  ASSERT_FALSE(fs::exists("klans"));

  ASSERT_TRUE(FetchClanDocument("500"));
  EXPECT_TRUE(fs::is_directory("klans"));
  EXPECT_EQ(Targets(),
            std::vector<std::string>{"/community/clans/500/api/1.0/?source_token=Quarterly_Lime-Zed_Client-Widgets"});
  EXPECT_EQ(ExtractClanValue(kMembersCountKey), "3");
  EXPECT_EQ(ClanMemberCount(), 3);

  WriteClanRoster("500");
  EXPECT_EQ(ReadBytes("klans/500_pl_list.pl"), HexFixture("clan_roster.hex"));
  // Both texts are at their limits: the name fills 24 bytes and the title is cut to 20.
  EXPECT_EQ(test::RosterRole("500", "Bravo_Long_Nickname_Over"), Cp("Заместитель командир"));
  EXPECT_EQ(test::RosterAccountId("500", "Charlie"), "1003");
  EXPECT_TRUE(messages.empty());
}

// The roster stores the Russian titles whatever the interface language (its
// file format); the English interface shows each read back to its role.
TEST_F(ClanTest, RolesAreStoredInRussianAndShownInTheInterfaceLanguage) {
  const struct {
    const char* key;
    const char* stored;   // as the roster keeps it (cut to 20 bytes)
    const char* english;  // as the English interface shows it
  } roles[] = {
      {"leader", "Командир", "Commander"},
      {"vice_leader", "Заместитель командир", "Executive Officer"},
      {"personnel_officer", "Офицер штаба", "Personnel Officer"},
      {"recruiter", "Вербовщик", "Recruitment Officer"},
      {"commander", "Полевой командир", "Combat Officer"},
      {"treasurer", "Казначей", "Quartermaster"},
      {"junior_officer", "Младший офицер", "Junior Officer"},
      {"intelligence_officer", "Офицер разведки", "Intelligence Officer"},
      {"private", "Солдат", "Private"},
      {"recruit", "Новобранец", "Recruit"},
      {"reservist", "Резервист", "Reservist"},
      {"diplomat", "Дипломат", "Diplomat"},
      {"envoy", "envoy", "envoy"},  // a role of no known title: as the document names it
  };
  std::string members;
  for (size_t i = 0; i < std::size(roles); ++i)
    members += MemberLines(std::to_string(1000 + i), roles[i].key, "M" + std::to_string(i));
  test::WriteBytes("klans/kl_html.tmp", ClanDocument(static_cast<unsigned>(std::size(roles)), members));
  WriteClanRoster("42");
  const std::string writtenInRussian = ReadBytes("klans/42_pl_list.pl");

  UseInterfaceLanguage(Language::English);
  const std::vector<TRosterRecord> roster = ReadRoster("42");
  ASSERT_EQ(roster.size(), std::size(roles));
  for (size_t i = 0; i < roster.size(); ++i) {
    SCOPED_TRACE(roles[i].key);
    EXPECT_EQ(roster[i].role, Cp(roles[i].stored));
    // The lookup must recognise the title as cut: "Заместитель командир" is the 20 bytes the
    // roster keeps and still gives "Executive Officer". "envoy" has no known title and comes back
    // unchanged.
    EXPECT_EQ(ShownRoleTitle(roster[i].role), roles[i].english);
  }
  EXPECT_EQ(ReadBytes("klans/42_pl_list.pl"), writtenInRussian) << "reading under English changed the file";
  // Written again under English: the same bytes.
  WriteClanRoster("42");
  EXPECT_EQ(ReadBytes("klans/42_pl_list.pl"), writtenInRussian);

  // The Russian interface shows the file's own bytes, a cut title included.
  UseInterfaceLanguage(Language::Russian);
  for (size_t i = 0; i < roster.size(); ++i) EXPECT_EQ(ShownRoleTitle(roster[i].role), roles[i].stored);
}

TEST_F(ClanTest, FailedFetchReportsFalseAndKeepsThePreviousDocument) {
  ServeClan("500", ClanDocument(1, MemberLines("1", "private", "A")));
  ASSERT_TRUE(FetchClanDocument("500"));
  const std::string previous = ReadBytes("klans/kl_html.tmp");

  EXPECT_FALSE(FetchClanDocument("501"));  // the server answers 404
  EXPECT_FALSE(FetchClanDocument("-"));    // the id a search stores when it found none
  // A failed download must leave klans/kl_html.tmp as it was, since the count and the roster are
  // read from it later. The failure is told by the return value, with no message to the user.
  EXPECT_EQ(ReadBytes("klans/kl_html.tmp"), previous);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ClanTest, FortyFiveMembersGive2565Bytes) {
  std::string members;
  for (int i = 0; i < 45; ++i)
    members += MemberLines(std::to_string(2000 + i), "private", "Member" + std::to_string(i));
  ServeClan("77", ClanDocument(45, members));

  ASSERT_TRUE(FetchClanDocument("77"));
  EXPECT_EQ(ClanMemberCount(), 45);
  WriteClanRoster("77");
  // 45 * 57 = 2565: a record takes 57 bytes whatever the length of its texts.
  EXPECT_EQ(fs::file_size("klans/77_pl_list.pl"), 2565u);
  const auto roster = ReadRoster("77");
  ASSERT_EQ(roster.size(), 45u);
  EXPECT_EQ(roster[44], (TRosterRecord{"Member44", "2044", Cp("Солдат")}));
}

TEST_F(ClanTest, RewritingARosterOf40With38LeavesOnly38) {
  fs::create_directory("klans");
  for (int i = 0; i < 40; ++i) AppendRosterRecord("9", TRosterRecord{"Old" + std::to_string(i), "1", "x"});
  ASSERT_EQ(fs::file_size("klans/9_pl_list.pl"), 40u * 57u);

  std::string members;
  for (int i = 0; i < 38; ++i) members += MemberLines(std::to_string(100 + i), "recruit", "New" + std::to_string(i));
  ServeClan("9", ClanDocument(38, members));
  ASSERT_TRUE(FetchClanDocument("9"));
  WriteClanRoster("9");

  // 38 * 57 = 2166. Writing over the old records without emptying the file would leave it at 40 *
  // 57 = 2280 bytes, with the last two old members still in it.
  EXPECT_EQ(fs::file_size("klans/9_pl_list.pl"), 2166u);
  EXPECT_EQ(test::RosterAccountId("9", "Old0"), "0");
  EXPECT_EQ(test::RosterRole("9", "New37"), Cp("Новобранец"));
}

struct DocumentCase {
  const char* what;
  std::string document;
  std::string count;                  // ExtractClanValue(members_count)
  std::vector<TRosterRecord> roster;  // what WriteClanRoster leaves
};

// A member is written once an id, a role and a name have been gathered, in whatever order their
// lines come, and gathering then starts afresh. Until that point repeated parts are joined: 123
// then 456 gives "123456". A value runs from after its key to the line's end less the tail, so a
// one-line document yields a single record with fields cut to 24, 10 and 20 bytes. The count joins
// the digits on the first count line that has some, hence 2, 7 and 8 become "278".
std::vector<DocumentCase> DocumentCases() {
  return {
      {"count line of blanks, key, blank, 45, comma, blank", "    \"members_count\": 45, \n", "45", {}},
      {"key line without digits is passed over",
       "\"members_count\": null, \n\"members_count\": \"x\", \n  \"members_count\": 12, \n\"members_count\": 99\n",
       "12",
       {}},
      {"leader becomes its title, Leader is kept",
       MemberLines("1", "leader", "A") + MemberLines("2", "Leader", "B"),
       "",
       {{"A", "1", Cp("Командир")}, {"B", "2", "Leader"}}},
      {"every role of the table",
       MemberLines("1", "vice_leader", "V") + MemberLines("2", "private", "P") + MemberLines("3", "recruiter", "R") +
           MemberLines("4", "recruit", "N") + MemberLines("5", "diplomat", "D") + MemberLines("6", "treasurer", "T") +
           MemberLines("7", "commander", "C"),
       "",
       {{"V", "1", Cp("Заместитель командир")},
        {"P", "2", Cp("Солдат")},
        {"R", "3", Cp("Вербовщик")},
        {"N", "4", Cp("Новобранец")},
        {"D", "5", Cp("Дипломат")},
        {"T", "6", Cp("Казначей")},
        {"C", "7", Cp("Полевой командир")}}},
      {"the four roles of today's clans",
       MemberLines("1", "personnel_officer", "S") + MemberLines("2", "intelligence_officer", "I") +
           MemberLines("3", "junior_officer", "J") + MemberLines("4", "reservist", "R"),
       "",
       {{"S", "1", Cp("Офицер штаба")},
        {"I", "2", Cp("Офицер разведки")},
        {"J", "3", Cp("Младший офицер")},
        {"R", "4", Cp("Резервист")}}},
      {"30-character name and 12-digit id are cut",
       MemberLines("123456789012", "private", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"),
       "",
       {{"ABCDEFGHIJKLMNOPQRSTUVWX", "1234567890", Cp("Солдат")}}},
      {"member without its name line: ids and roles joined",
       "\"account_id\": 123, \n\"role_localised\": \"private\", \n}, {\n" + MemberLines("456", "recruit", "Joined"),
       "",
       {{"Joined", "123456", "privaterecruit"}}},
      {"members complete in the order of their last line",
       "\"account_name\": \"First\"\n\"role_localised\": \"leader\", \n\"account_id\": 11, \n" +
           MemberLines("22", "private", "Second"),
       "",
       {{"First", "11", Cp("Командир")}, {"Second", "22", Cp("Солдат")}}},
      {"lines that end right after a key, or with nothing between key and tail",
       "\"account_id\": \n\"role_localised\": \"\n\"account_name\": \"\n\"account_id\": , \n"
       "\"role_localised\": \"\", \n\"account_name\": \"\"\n" +
           MemberLines("5", "private", "Only"),
       "",
       {{"Only", "5", Cp("Солдат")}}},
      {"one-line document: one record, values run to the line's end",
       "{\"members_count\": 2, \"members\": [{\"account_id\": 7, \"role_localised\": \"leader\", \"account_name\": "
       "\"Ann\"}, {\"account_id\": 8, \"role_localised\": \"private\", \"account_name\": \"Bob\"}]}",
       "278",
       {{"Ann\"}, {\"account_id\": 8,", "7, \"role_l", "leader\", \"account_na"}}},
      {"empty document", "", "", {}},
      {"document without members", ClanDocument(0, ""), "0", {}},
      {"CR LF line ends read like LF",
       "\"members_count\": 1, \r\n\"account_id\": 3, \r\n\"role_localised\": "
       "\"private\", \r\n\"account_name\": \"Crlf\"\r\n",
       "1",
       {{"Crlf", "3", Cp("Солдат")}}},
  };
}

TEST_F(ClanTest, DocumentEdgeCases) {
  for (const DocumentCase& c : DocumentCases()) {
    SCOPED_TRACE(c.what);
    WriteBytes("klans/kl_html.tmp", c.document);
    EXPECT_EQ(ExtractClanValue(kMembersCountKey), c.count);
    // The same roster is rewritten for each case, so the size check also catches records left from
    // the case before. An empty document still has to produce the file, with 0 bytes, or file_size
    // would throw.
    WriteClanRoster("42");
    EXPECT_EQ(ReadRoster("42"), c.roster);
    EXPECT_EQ(fs::file_size("klans/42_pl_list.pl"), c.roster.size() * kRosterRecordSize);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ClanTest, MemberCountIsKeptIn8BitsAndMustBeANumber) {
  WriteBytes("klans/kl_html.tmp", "\"members_count\": 300, \n");
  // 300 - 256 = 44: just the low eight bits are kept, so 255 is the largest count that survives.
  EXPECT_EQ(ClanMemberCount(), 44);
  WriteBytes("klans/kl_html.tmp", "\"members_count\": 255, \n");
  EXPECT_EQ(ClanMemberCount(), 255);
  WriteBytes("klans/kl_html.tmp", "\"members\": []\n");
  // With no count line the extracted text is empty, and converting that must throw instead of
  // counting as 0.
  EXPECT_THROW(ClanMemberCount(), ConversionError);
}

TEST_F(ClanTest, MissingDocumentShowsTheOpenMessageAndThrows) {
  // The work folder has no klans yet, so opening the document fails. The user message and the
  // exception are both expected, in contrast to a failed fetch, which gives neither.
  EXPECT_THROW(ExtractClanValue(kMembersCountKey), FileAccessError);
  EXPECT_EQ(messages, std::vector<std::string>{"Ошибка открытия файла =\\"});

  // The roster writer fails before it touches the previous roster.
  fs::create_directory("klans");
  AppendRosterRecord("42", TRosterRecord{"Kept", "1", "x"});
  EXPECT_THROW(WriteClanRoster("42"), FileAccessError);
  EXPECT_EQ(ReadRoster("42").size(), 1u);
}

TEST_F(ClanTest, FindSavedClanTakesTheEntryNamedBySettingsLine6) {
  WriteBytes("kl_list.lst", "");
  AppendListRecord(kClanListFile, "AAA", "1");
  AppendListRecord(kClanListFile, "BBB", "2");
  AppendListRecord(kClanListFile, "CCC", "3");
  // The sixth entry names the clan, here BBB; the search compares it with the names in the clan
  // list.
  WriteAllSettings({"0", "0", "0", "0", "-", "BBB", "0"});

  FindSavedClan();
  EXPECT_EQ(CurrentClan(), (TListRecord{"BBB", "2"}));

  // No match (case counts): the entry keeps the last record read.
  WriteAllSettings({"0", "0", "0", "0", "-", "bbb", "0"});
  FindSavedClan();
  EXPECT_EQ(CurrentClan(), (TListRecord{"CCC", "3"}));
}

TEST_F(ClanTest, FindSavedClanWithAnEmptyOrMissingList) {
  WriteAllSettings({"0", "0", "0", "0", "-", "BBB", "0"});
  EXPECT_THROW(FindSavedClan(), FileAccessError);
  WriteBytes("kl_list.lst", "");
  // With no record to read, the search must leave this entry alone; a recognisable value tells
  // that apart from a reset to an empty record.
  CurrentClan() = TListRecord{"Before", "5"};
  FindSavedClan();
  EXPECT_EQ(CurrentClan(), (TListRecord{"Before", "5"}));
}

TEST_F(ClanTest, NonDecimalIdsNeverNameAFileOrAnAddress) {
  ServeClan("500", ClanDocument(
                       2, MemberLines("\"12ab\"", "private", "Quoted") + MemberLines("../../x", "private", "Climber")));
  ASSERT_TRUE(FetchClanDocument("500"));
  WriteClanRoster("500");
  const std::string quoted = test::RosterAccountId("500", "Quoted");
  const std::string climber = test::RosterAccountId("500", "Climber");
  // Reading the roster keeps an id exactly as the document wrote it. The digits check comes later,
  // when the text is made into an AccountId.
  EXPECT_EQ(quoted, "\"12ab\"");
  EXPECT_EQ(climber, "../../x");

  const auto before = Targets().size();
  // Require throws while the argument is being built, so RefreshPlayerStats is never entered: the
  // request count stays the same and no players folder appears.
  EXPECT_THROW(RefreshPlayerStats(AccountId::Require(quoted), 0), InvalidInputError);
  EXPECT_THROW(RefreshPlayerStats(AccountId::Require(climber), 0), InvalidInputError);
  EXPECT_EQ(Targets().size(), before);
  EXPECT_FALSE(fs::exists("players"));
  EXPECT_FALSE(fs::exists("x"));

  // The rating counts them like members without snapshots and asks for nothing.
  EXPECT_EQ(ClanRating(ReadRoster("500"), 2), 0.0);
  EXPECT_EQ(Targets().size(), before);
  EXPECT_FALSE(fs::exists("players"));

  // A clan id that is not digits (nor "-") fails before the folder or an address.
  fs::remove_all("klans");
  // Parse reports a bad id by an empty result, Require by an exception. With klans removed just
  // before, the later check would notice if anything had created it again.
  EXPECT_FALSE(ClanId::Parse("5/../6"));
  EXPECT_FALSE(ClanId::Parse(""));
  EXPECT_THROW(ClanDocumentUrl(ClanId::Require("5/../6")), InvalidInputError);
  EXPECT_FALSE(fs::exists("klans"));
  EXPECT_EQ(Targets().size(), before);
}

TEST_F(ClanTest, BinaryGarbageIsReadWithoutHarm) {
  // The fixed seed and std::mt19937, whose sequence the standard defines, give the same bytes on
  // each run, so a failure can be repeated.
  std::mt19937 random(20130324);
  std::string garbage(256 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
  // Keys scattered through it, so the scans have something to cut.
  for (size_t at = 1000; at + 40 < garbage.size(); at += 7919) {
    static const std::string_view keys[] = {"\"account_id\": ", "\"role_localised\": \"", "\"account_name\": \"",
                                            "\"members_count\":"};
    // at is 1000 + 7919 * k, so at / 7919 is k and the four keys take turns. The longest has 19
    // characters, within the 40 the loop keeps free at the end, and replace swaps equal lengths,
    // so the size stays 256 KiB.
    const auto key = keys[(at / 7919) % 4];
    garbage.replace(at, key.size(), key);
  }
  // A 0x1A byte would end the text wherever the first one falls.
  for (char& c : garbage)
    if (c == '\x1A') c = '\n';
  WriteBytes("klans/kl_html.tmp", garbage);

  const std::string count = ExtractClanValue(kMembersCountKey);
  EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos);
  WriteClanRoster("42");
  const auto roster = ReadRoster("42");
  EXPECT_GT(roster.size(), 0u);
  for (const auto& member : roster) {
    // A record is complete only with a name, so none may be empty; the limits of 24, 10 and 20
    // bytes are the field widths of the roster.
    EXPECT_FALSE(member.name.empty());
    EXPECT_LE(member.name.size(), 24u);
    EXPECT_LE(member.accountId.size(), 10u);
    EXPECT_LE(member.role.size(), 20u);
  }
  EXPECT_EQ(fs::file_size("klans/42_pl_list.pl"), roster.size() * kRosterRecordSize);
}

TEST_F(ClanTest, TenMebibyteSingleLineDocument) {
  std::string line = "{\"members_count\": 1, \"account_id\": 7, \"role_localised\": \"leader\", \"account_name\": \"";
  // The name alone is 10 MiB on a single line, yet the roster must hold just its first 24 bytes.
  // The count reads "17" because it joins the 1 of the count with the id 7 from the same line.
  line.append(10u << 20, 'n');
  line += "\"";
  ServeClan("500", line);
  ASSERT_TRUE(FetchClanDocument("500"));
  EXPECT_EQ(fs::file_size("klans/kl_html.tmp"), line.size());

  EXPECT_EQ(ExtractClanValue(kMembersCountKey), "17");
  WriteClanRoster("500");
  EXPECT_EQ(ReadRoster("500"),
            (std::vector<TRosterRecord>{{std::string(24, 'n'), "7, \"role_l", "leader\", \"account_na"}}));

  // A mebibyte of digits as the member count: too large a number.
  ServeClan("501", "\"members_count\": " + std::string(1u << 20, '9') + "\n");
  ASSERT_TRUE(FetchClanDocument("501"));
  // Extraction returns the text at full length; the conversion is what refuses it. This differs
  // from 300, which converts and then loses its high bits.
  EXPECT_EQ(ExtractClanValue(kMembersCountKey).size(), 1u << 20);
  EXPECT_THROW(ClanMemberCount(), ConversionError);
}

// Joins encoded records in the given order, so the last rating is the newest snapshot. An empty
// list still creates the file, with 0 bytes, and a member with such a file is not downloaded
// again.
void WriteSnapshots(const std::string& id, const std::vector<double>& ers) {
  std::string bytes;
  for (const double er : ers) {
    TStatRecord record;
    record.battles = 1;
    record.er = er;
    record.stamp = "01.01.2013 [10:00:00]";
    const auto encoded = EncodeStatRecord(record);
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  WriteBytes("players/" + id + ".pst", bytes);
}

TEST_F(ClanTest, RatingIsTheNewestErOfEveryMemberOverTheStatedCount) {
  fs::create_directory("klans");
  WriteSnapshots("101", {50.0, 100.0});      // newest counts
  WriteSnapshots("102", {});                 // a file without snapshots adds nothing
  ServeAccount("103", kAccountDocument250);  // no file yet: refreshed first
  // 104 has no file and its download fails: it counts like a member without snapshots.
  AppendRosterRecord("8", TRosterRecord{"A", "101", "x"});
  AppendRosterRecord("8", TRosterRecord{"B", "102", "x"});
  AppendRosterRecord("8", TRosterRecord{"C", "103", "x"});
  AppendRosterRecord("8", TRosterRecord{"D", "104", "x"});

  // 100 from member 101, nothing from 102, 250 from the refreshed 103 and nothing from 104 make
  // 350, divided by the stated 4 for 87.5. One request goes out for each of the two members
  // without a file.
  EXPECT_DOUBLE_EQ(ClanRating(ReadRoster("8"), 4), 350.0 / 4);  // without progress
  const auto targets = Targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].rfind("/community/accounts/103/", 0), 0u);
  EXPECT_EQ(targets[1].rfind("/community/accounts/104/", 0), 0u);
  ASSERT_TRUE(fs::exists("players/103.pst"));
  EXPECT_FALSE(fs::exists("players/104.pst"));
  EXPECT_DOUBLE_EQ(ReadSnapshots("103").back().er, 250.0);

  // Now 103 has its file: only the still missing 104 is asked for again, and
  // the progress counts the refreshes, not the members.
  std::vector<std::pair<int, int>> steps;
  // The divisor is the count passed in, not the four roster entries: 350 / 200 = 1.75.
  EXPECT_DOUBLE_EQ(ClanRating(ReadRoster("8"), 200,
                              [&](int n, int total) {
                                steps.emplace_back(n, total);
                                // Progress is told before the download, so the two requests of the
                                // first rating are still the whole log; the third, for 104,
                                // follows.
                                EXPECT_EQ(Targets().size(), 2u) << "told before the refresh";
                              }),
                   350.0 / 200);
  EXPECT_EQ(Targets().size(), 3u);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 1}}));

  EXPECT_EQ(ClanRating(ReadRoster("8"), 0), 0.0);  // a stated count of 0 gives 0
  EXPECT_TRUE(messages.empty());
}

TEST_F(ClanTest, RatingProgressCountsEveryMissingMemberInRosterOrder) {
  fs::create_directory("klans");
  WriteSnapshots("101", {10.0});
  for (const char* id : {"102", "103", "104"}) ServeAccount(id, kAccountDocument250);
  // 101 has a file and sits second, so the total is 3 and the numbering passes over it without a
  // gap.
  for (const char* id : {"102", "101", "103", "104"}) AppendRosterRecord("8", TRosterRecord{id, id, "x"});
  std::vector<std::pair<int, int>> steps;
  std::vector<std::string> askedAt;
  ClanRating(ReadRoster("8"), 4, [&](int n, int total) {
    steps.emplace_back(n, total);
    // Noting the request count at each call shows that one download is made before the next step
    // is told: 0, 1, then 2.
    askedAt.push_back(std::to_string(Targets().size()));
  });
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(askedAt, (std::vector<std::string>{"0", "1", "2"}));
  // Every member has a file now: nothing to refresh, nothing told.
  steps.clear();
  ClanRating(ReadRoster("8"), 4, [&](int n, int total) { steps.emplace_back(n, total); });
  EXPECT_TRUE(steps.empty());
}

TEST_F(ClanTest, RatingOfAnEmptyOrMissingRoster) {
  // ReadRoster throws for the missing file while the argument is evaluated, so ClanRating is not
  // reached.
  EXPECT_THROW(ClanRating(ReadRoster("8"), 3), FileAccessError);
  fs::create_directory("klans");
  EmptyRoster("8");
  EXPECT_EQ(ClanRating(ReadRoster("8"), 3), 0.0);
  WriteSnapshots("101", {0.0});
  AppendRosterRecord("8", TRosterRecord{"A", "101", "x"});
  EXPECT_EQ(ClanRating(ReadRoster("8"), 1), 0.0);  // a sum of 0 gives 0
}

}  // namespace
}  // namespace brontal
