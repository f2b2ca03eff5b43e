// Player and clan search: the search addresses on the wire, the found entries
// of a reply, the id of a found entry and adding it to the saved list.
#include "service/search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/translation.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "support/http_test_server.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;
using Entries = std::vector<std::string>;

// Turns the UTF-8 literals of this source into Windows-1251, the encoding in which entries are
// searched for, chosen and saved.
std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Serves one settable reply to player and clan searches alike and records what was asked. Tests of
// the parsing alone skip the server and write the reply file themselves.
class SearchTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // The raw target shows the encoding as sent, while the parameter below is the text after the
      // server has decoded it; the encoding test needs both.
      targets_.push_back(req.target);
      searches_.push_back(req.get_param_value("search"));
      // An error status is sent without the body, so the text given to Reply is not served in that
      // case.
      if (status_ != 200) {
        res.status = status_;
        return;
      }
      res.set_content(reply_, "application/json");
    };
    server_.server().Get("/community/accounts/api/1.1/", handler);
    server_.server().Get("/community/clans/api/1.1/", handler);
    // setenv copies its text, so the temporary string that Start returns need not outlive the
    // call.
    setenv("BRONTAL_API_HOST", server_.Start().c_str(), 1);
    // Both lists start out present and empty, which lets tests take a size of 0 as proof that
    // nothing was added.
    WriteBytes("pl_list.lst", "");
    WriteBytes("kl_list.lst", "");
  }
  void TearDown() override {
    server_.Stop();
    unsetenv("BRONTAL_API_HOST");
    WorkDirTest::TearDown();
  }

  void Reply(std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(body);
    status_ = status;
  }
  std::vector<std::string> Targets() {
    // Returning a copy made under the lock lets the test examine it while the handler may still
    // append.
    std::lock_guard lock(mutex_);
    return targets_;
  }
  std::vector<std::string> Searches() {
    std::lock_guard lock(mutex_);
    return searches_;
  }

 private:
  test::HttpTestServer server_;
  std::mutex mutex_;
  std::string reply_;
  int status_ = 200;
  std::vector<std::string> targets_;
  std::vector<std::string> searches_;
};

TEST_F(SearchTest, PlayerSearchWithThreeResults) {
  Reply(ReadBytes(test::FixturePath("search_players.json")));
  EXPECT_EQ(RunSearch(SearchKind::Player, "NICK"), (Entries{"Nick", "NICK", "Nick_Tanker"}));
  EXPECT_EQ(Targets(), Entries{"/community/accounts/api/1.1/?source_token=Quarterly_Lime-Zed_Client-Widgets"
                               "&search=NICK&offset=0&limit=100"});
  EXPECT_EQ(ReadBytes("cr_pl_url.tmp"), ReadBytes(test::FixturePath("search_players.json")));

  // Two results that differ only in case: the first one's id.
  EXPECT_EQ(FindFoundId(SearchKind::Player, "NICK"), "5001");
  // Matching ignores the case of Latin letters, so "NICK_TANKER" finds "Nick_Tanker". The search
  // for "NICK" does not stop there, since the closing quote belongs to the text looked for.
  EXPECT_EQ(FindFoundId(SearchKind::Player, "NICK_TANKER"), "5003");
  EXPECT_TRUE(AddFoundEntry(SearchKind::Player, "NICK"));
  // The list gets the name as it was passed in, "NICK", although the id is that of the result
  // spelled "Nick".
  EXPECT_EQ(ReadListRecords(kPlayerListFile), (std::vector<TListRecord>{{"NICK", "5001"}}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SearchTest, ClanSearchIdsAndTheLeadingSpaceOfTheClanKey) {
  Reply(ReadBytes(test::FixturePath("search_clans.json")));
  EXPECT_EQ(RunSearch(SearchKind::Clan, "AB"), (Entries{"ABC", "ABD", "ABE"}));
  EXPECT_EQ(Targets(), Entries{"/community/clans/api/1.1/?source_token=Quarterly_Lime-Zed_Client-Widgets"
                               "&search=AB&offset=0&limit=100"});
  // Players and clans keep their replies in separate files, so one kind of search does not disturb
  // the other's results.
  EXPECT_TRUE(fs::exists("cr_kl_url.tmp"));
  EXPECT_FALSE(fs::exists("cr_pl_url.tmp"));

  EXPECT_EQ(FindFoundId(SearchKind::Clan, "ABC"), "500");
  EXPECT_EQ(FindFoundId(SearchKind::Clan, "ABD"), "-");  // "id": null
  // No blank before its quote: never matched, the scan ends on the last line "}".
  EXPECT_EQ(FindFoundId(SearchKind::Clan, "ABE"), "-");

  // A missing id does not stop the adding: the entry is saved with "-" in its place and reported
  // as a success.
  EXPECT_TRUE(AddFoundEntryCommand(SearchKind::Clan, "ABD"));
  EXPECT_EQ(ReadListRecords(kClanListFile), (std::vector<TListRecord>{{"ABD", "-"}}));
  EXPECT_EQ(messages, Entries{"Клан успешно добавлен!"});
}

TEST_F(SearchTest, SearchTextIsPercentEncodedOnTheWire) {
  Reply("{}\n");
  const std::string text = "A B&limit=1/" + Cp("Я") + "%";
  EXPECT_TRUE(RunSearch(SearchKind::Player, text).empty());
  EXPECT_TRUE(RunSearch(SearchKind::Clan, "_-.~").empty());
  const auto targets = Targets();
  ASSERT_EQ(targets.size(), 2u);
  // Unencoded, the "&" would end the search text and pass a second limit to the server. The
  // Cyrillic letter is the single byte 0xDF in Windows-1251, hence %DF and not the two bytes of
  // UTF-8.
  EXPECT_NE(targets[0].find("&search=A%20B%26limit%3D1%2F%DF%25&offset=0&limit=100"), std::string::npos);
  // These four characters are unreserved in a URL and travel as they are.
  EXPECT_NE(targets[1].find("&search=_-.~&offset=0&limit=100"), std::string::npos);
  // The server reads back exactly the bytes that were searched for.
  EXPECT_EQ(Searches(), (Entries{text, "_-.~"}));
}

struct ReplyCase {
  const char* what;
  std::string reply;
  Entries entries;
};

TEST_F(SearchTest, ResultLines) {
  // A line is a result if it holds the key and its next-to-last character is a comma, once the
  // line end is gone. The value runs from the key's first occurrence up to the last three
  // characters: in "Kept" these are the quote, the comma and the blank. A line with the comma at
  // its very end therefore fails, and a span with nothing in it is dropped rather than listed as
  // an empty name.
  const std::vector<ReplyCase> cases = {
      {"nothing after the comma", "\"name\": \"Bare\",\n\"name\": \"Kept\", \n", {"Kept"}},
      {"empty value", "\"name\": \"\", \n\"name\": \"X\", \n", {"X"}},
      {"any one character after the comma", "\"name\": \"Tab\",\t\n\"name\": \"Crlf\", \r\n", {"Tab", "Crlf"}},
      {"last line of the reply without a line end", "\"name\": \"End\", ", {"End"}},
      {"the comma is not next-to-last", "\"name\": \"A\", x \n\"name\": \"B\"\n", {}},
      {"key's first occurrence starts the span", "x\"name\": \"a\"name\": \"b\", \n", {"a\"name\": \"b"}},
      {"nothing between the key and the tail", "\"name\": \",x\n", {}},
      {"a value met twice is listed twice", "\"name\": \"Twin\", \n\"name\": \"Twin\", \n", {"Twin", "Twin"}},
      {"no result lines", "{\n  \"status\": \"error\"\n}\n", {}},
      {"empty reply", "", {}},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The reply goes straight into the file that a player search would have written, so the
    // reading is tested without a download.
    WriteBytes("cr_pl_url.tmp", c.reply);
    EXPECT_EQ(ReadSearchResults(SearchKind::Player), c.entries);
  }
}

struct IdCase {
  const char* what;
  SearchKind kind;
  std::string reply;
  std::string entry;
  std::string id;
};

TEST_F(SearchTest, FoundIds) {
  // The scan looks for the first line with the key, the entry and its closing quote, then from
  // that same line on for an id. All digits up to the line's end are joined, so 1 2x3 followed by
  // "z": 4 gives 1234. Without a match the scan rests on the last line, and an id there still
  // counts: the clan key lacking its blank gives 13 in this way, while a closing "}" gives "-". An
  // id above the matching line is not used.
  const std::vector<IdCase> cases = {
      {"id some lines later", SearchKind::Player, "\"name\": \"Ab\", \n\"x\": 1, \n\"y\": 2, \n\"id\": 77\n}\n", "AB",
       "77"},
      {"id on the matching line itself", SearchKind::Player, "\"name\": \"ab\", \"id\": 5, \n\"id\": 6\n", "AB", "5"},
      {"digits to the line's end, others skipped", SearchKind::Player,
       "\"name\": \"ab\", \n\"id\": 1 2x3, \"z\": 4\n}\n", "AB", "1234"},
      {"only Latin letters change case", SearchKind::Player, "\"name\": \"ab" + Cp("я") + "\", \n\"id\": 8\n}\n",
       "AB" + Cp("Я"), "-"},
      {"the closing quote is part of the key", SearchKind::Player, "\"name\": \"abc\", \n\"id\": 9\n}\n", "AB", "-"},
      {"no match and no id on the last line", SearchKind::Player, "\"name\": \"zz\", \n\"id\": 3\n}\n", "AB", "-"},
      {"matching line but no id after it", SearchKind::Player, "\"id\": 1\n\"name\": \"ab\", \n}\n", "AB", "-"},
      {"empty reply", SearchKind::Player, "", "AB", "-"},
      {"clan key with its blank", SearchKind::Clan, "  \"abbreviation\": \"Ab\", \n  \"id\": 12\n}\n", "AB", "12"},
      {"clan key without the blank; the last line holds an id", SearchKind::Clan,
       "\"abbreviation\": \"AB\", \n\"id\": 13\n", "AB", "13"},
      {"clan lines compared in lower case", SearchKind::Clan, " \"ABBREVIATION\": \"AB\", \n\"id\": 14\n}\n", "ab",
       "14"},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(c.kind == SearchKind::Player ? "cr_pl_url.tmp" : "cr_kl_url.tmp", c.reply);
    EXPECT_EQ(FindFoundId(c.kind, c.entry), c.id);
  }
}

TEST_F(SearchTest, FailedDownloadGivesNoResultsAndThePlaceholderAddsNothing) {
  Reply(ReadBytes(test::FixturePath("search_players.json")));
  ASSERT_EQ(RunSearch(SearchKind::Player, "NICK").size(), 3u);
  Reply("server trouble", 500);
  // The earlier reply is still on disk, but a failed download must not show it as the result of
  // the new search.
  EXPECT_TRUE(RunSearch(SearchKind::Player, "NICK").empty());
  // The previous reply stays where it was.
  EXPECT_EQ(ReadBytes("cr_pl_url.tmp"), ReadBytes(test::FixturePath("search_players.json")));

  // What the window shows then is the placeholder, upper-cased, in Windows-1251.
  EXPECT_FALSE(AddFoundEntryCommand(SearchKind::Player, Cp("НЕ НАЙДЕНО!")));
  EXPECT_FALSE(AddFoundEntryCommand(SearchKind::Player, std::string(kNotFoundPlaceholder)));
  EXPECT_FALSE(AddFoundEntryCommand(SearchKind::Clan, ""));  // nothing chosen
  EXPECT_EQ(messages, (Entries{"Игрок НЕ добавлен!", "Игрок НЕ добавлен!", "Клан НЕ добавлен!"}));
  // Sizes of zero show that the refused entries were not saved under an id of "-", as an unknown
  // name otherwise would be.
  EXPECT_EQ(fs::file_size("pl_list.lst"), 0u);
  EXPECT_EQ(fs::file_size("kl_list.lst"), 0u);
}

// The placeholder row is known by its flag, whatever its text; the messages
// follow the interface language, the entry standing where the language puts it.
TEST_F(SearchTest, PlaceholderRowAddsNothingAndMessagesFollowTheLanguage) {
  Reply(ReadBytes(test::FixturePath("search_players.json")));
  ASSERT_EQ(RunSearch(SearchKind::Player, "NICK").size(), 3u);
  // The switch comes before the commands, since the messages take the language in force when they
  // are made.
  UseInterfaceLanguage(Language::English);
  // A found entry's own text, but chosen on the placeholder row.
  EXPECT_FALSE(AddFoundEntryCommand(SearchKind::Player, "NICK", FoundRow::Placeholder));
  EXPECT_FALSE(AddFoundEntryCommand(SearchKind::Player, Cp("NOT FOUND!"), FoundRow::Placeholder));
  EXPECT_TRUE(ReadListRecords(kPlayerListFile).empty());
  EXPECT_TRUE(AddFoundEntryCommand(SearchKind::Player, "NICK"));
  // The second attempt yields two messages: the duplicate notice, which names the entry, and then
  // the general refusal.
  EXPECT_FALSE(AddFoundEntryCommand(SearchKind::Player, "NICK"));
  EXPECT_EQ(messages, (Entries{"Player NOT added!", "Player NOT added!", "Player added!", "NICK is already saved!",
                               "Player NOT added!"}));
  EXPECT_EQ(ReadListRecords(kPlayerListFile), (std::vector<TListRecord>{{"NICK", "5001"}}));
}

TEST_F(SearchTest, UnreachableServerGivesNoResults) {
  // Replaces the address set in SetUp with a local port where no server is expected, so the
  // connection fails before there is a reply to save.
  setenv("BRONTAL_API_HOST", "127.0.0.1:1", 1);
  EXPECT_TRUE(RunSearch(SearchKind::Clan, "ABC").empty());
  EXPECT_FALSE(fs::exists("cr_kl_url.tmp"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SearchTest, AddingADuplicateShowsTwoMessagesInOrder) {
  Reply(ReadBytes(test::FixturePath("search_players.json")));
  ASSERT_EQ(RunSearch(SearchKind::Player, "NICK").size(), 3u);
  EXPECT_TRUE(AddFoundEntryCommand(SearchKind::Player, "NICK"));
  EXPECT_FALSE(AddFoundEntryCommand(SearchKind::Player, "NICK"));
  // The duplicate notice comes from the adding itself and the refusal from the command around it,
  // which fixes their order.
  EXPECT_EQ(messages, (Entries{"Игрок успешно добавлен!", "NICK уже есть в базе!", "Игрок НЕ добавлен!"}));
  EXPECT_EQ(ReadListRecords(kPlayerListFile), (std::vector<TListRecord>{{"NICK", "5001"}}));

  // A Windows-1251 entry goes into the message as UTF-8; its id is "-" here.
  messages.clear();
  // AddFoundEntry called directly says nothing on success and reports only the duplicate; the
  // success and refusal texts belong to AddFoundEntryCommand.
  EXPECT_TRUE(AddFoundEntry(SearchKind::Player, Cp("ТАНКИСТ")));
  EXPECT_FALSE(AddFoundEntry(SearchKind::Player, Cp("ТАНКИСТ")));
  EXPECT_EQ(messages, Entries{"ТАНКИСТ уже есть в базе!"});
  EXPECT_EQ(ReadListRecords(kPlayerListFile).back(), (TListRecord{Cp("ТАНКИСТ"), "-"}));
}

struct CyrillicAddCase {
  const char* what;
  SearchKind kind;
  std::string reply;  // UTF-8, as the service sends it
  std::string shown;  // the chosen entry as the list shows it (UTF-8 here, Windows-1251 when added)
  std::string id;
};

// The list holds a found entry in Windows-1251; its id is looked up in the
// UTF-8 reply it came from, and the list file keeps the Windows-1251 name.
TEST_F(SearchTest, ACyrillicEntryFindsItsIdInTheUtf8Reply) {
  // The Windows-1251 entry has to be turned into UTF-8 before the comparison, or its bytes would
  // not occur in the reply. In the last case "ЁЖИК" and "Ёжик" stay different because Cyrillic
  // case is not folded, so the entry is saved without an id.
  const std::vector<CyrillicAddCase> cases = {
      {"player", SearchKind::Player, "\"name\": \"ТАНКИСТ\", \n\"id\": 7001\n}\n", "ТАНКИСТ", "7001"},
      {"player among Latin names", SearchKind::Player,
       "\"name\": \"TANK\", \n\"id\": 1\n\"name\": \"ТАНК_2\", \n\"id\": 2\n}\n", "ТАНК_2", "2"},
      {"clan", SearchKind::Clan, " \"abbreviation\": \"РУС\", \n \"id\": 880\n}\n", "РУС", "880"},
      {"lower-case Cyrillic in the reply: only Latin letters change case", SearchKind::Player,
       "\"name\": \"Ёжик\", \n\"id\": 3\n}\n", "ЁЖИК", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string_view list = c.kind == SearchKind::Player ? kPlayerListFile : kClanListFile;
    // Emptying the list for each case lets the check expect exactly one record.
    WriteBytes(list, "");
    WriteBytes(c.kind == SearchKind::Player ? "cr_pl_url.tmp" : "cr_kl_url.tmp", c.reply);
    EXPECT_TRUE(AddFoundEntry(c.kind, Cp(c.shown)));
    EXPECT_EQ(ReadListRecords(list), (std::vector<TListRecord>{{Cp(c.shown), c.id}}));
  }
}

TEST_F(SearchTest, AddingWithoutASearchDocumentFailsAndAddsNothing) {
  // No search has run, so there is no reply file. Unlike a name that is not found, which is saved
  // with "-", this throws, and it must do so before the list is touched.
  EXPECT_THROW(AddFoundEntry(SearchKind::Clan, "ABC"), FileAccessError);
  EXPECT_EQ(fs::file_size("kl_list.lst"), 0u);
  EXPECT_THROW(ReadSearchResults(SearchKind::Player), FileAccessError);
}

TEST_F(SearchTest, SearchingAgainReplacesTheReply) {
  Reply(ReadBytes(test::FixturePath("search_players.json")));
  ASSERT_EQ(RunSearch(SearchKind::Player, "NICK").size(), 3u);
  Reply("\"name\": \"Other\", \n\"id\": 9\n}\n");
  EXPECT_EQ(RunSearch(SearchKind::Player, "OTHER"), Entries{"Other"});
  // The new reply overwrites the old one instead of being appended, so the earlier result can no
  // longer be found.
  EXPECT_EQ(FindFoundId(SearchKind::Player, "NICK"), "-");
  EXPECT_EQ(FindFoundId(SearchKind::Player, "OTHER"), "9");
}

TEST_F(SearchTest, BinaryGarbageAndATenMebibyteLineAreReadWithoutHarm) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(20130324);
  std::string garbage(256 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
  // A 0x1A byte would end the text wherever the first one falls.
  for (char& c : garbage)
    if (c == '\x1A') c = '\n';
  // Three results on lines of their own between pieces of garbage.
  std::string reply;
  // The pieces start at 0, 80000 and 160000. The line end before each name keeps the garbage from
  // sharing the result's line, where it could change the key's first occurrence.
  for (int i = 0; i < 3; ++i)
    reply += garbage.substr(static_cast<size_t>(i) * 80000, 80000) + "\n\"name\": \"Found" + std::to_string(i) +
             "\", \n\"id\": " + std::to_string(700 + i) + "\n";
  // The remaining 22144 bytes come last. The closing "}" leaves the final line without an id, so
  // the search for "NOBODY" ends in "-".
  reply += garbage.substr(240000) + "\n}\n";
  Reply(reply);
  EXPECT_EQ(RunSearch(SearchKind::Player, "FOUND"), (Entries{"Found0", "Found1", "Found2"}));
  EXPECT_EQ(FindFoundId(SearchKind::Player, "FOUND1"), "701");
  EXPECT_EQ(FindFoundId(SearchKind::Player, "NOBODY"), "-");

  const size_t big = 10u << 20;
  Reply(" \"abbreviation\": \"" + std::string(big, 'a') + "\", \n\"id\": 42\n}\n");
  const Entries found = RunSearch(SearchKind::Clan, "A");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], std::string(big, 'a'));
  // The entry is in capitals and the reply in small letters, so the comparison has to fold case
  // over all 10485760 characters.
  EXPECT_EQ(FindFoundId(SearchKind::Clan, std::string(big, 'A')), "42");

  // One line of 10 MiB without a line end and without a result.
  Reply(std::string(big, '"'));
  // The line holds neither the key nor a comma, so it gives no result; being also the last line
  // and without an id, it gives "-" below.
  EXPECT_TRUE(RunSearch(SearchKind::Player, "X").empty());
  EXPECT_EQ(FindFoundId(SearchKind::Player, "X"), "-");
}

}  // namespace
}  // namespace brontal
