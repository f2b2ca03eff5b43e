// The new version check: the forum topic's title, what the main window
// announces, and update.tmp gone afterwards.
#include "service/version.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "store/settings.h"
#include "support/http_test_server.h"
#include "tests/support/strange_files.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::WriteBytes;

// Stands before the title in each announcement. The line end is \n\r, in that order, and the
// comparisons below are byte for byte.
constexpr const char* kNews = "Доступна новая версия программы!\n\r";

// Turns each %XX into its byte and copies the rest. For "%E1" at i = 0 the test 0 + 2 < 3 holds,
// the byte 0xE1 is added and i moves past both digits. A '%' with fewer than two characters after
// it is copied as it stands; two characters that are no hex number make std::stoi throw.
std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

class VersionTest : public test::WorkDirTest {
 protected:
  // The handler is registered before Start, and the environment variable is set from the address
  // Start returns. Requests are answered on the server's own threads, so whatever the handler
  // shares with the test body goes through mutex_. The target is noted before the status is looked
  // at, so that refused requests count too.
  void SetUp() override {
    WorkDirTest::SetUp();
    server_.server().Get("/index.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      targets_.push_back(req.target);
      if (status_ != 200) {
        res.status = status_;
        return;
      }
      res.set_content(page_, "text/html; charset=utf-8");
    });
    setenv("BRONTAL_FORUM_HOST", server_.Start().c_str(), 1);
  }
  // The server stops first because its handler uses this object's members. The variable is removed
  // so that later tests do not inherit the address of a stopped server.
  void TearDown() override {
    server_.Stop();
    unsetenv("BRONTAL_FORUM_HOST");
    WorkDirTest::TearDown();
  }

  // Body and status change under one lock, so a request never sees the new page with the old
  // status.
  void Page(std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    page_ = std::move(body);
    status_ = status;
  }
  std::vector<std::string> Targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  static void CheckUpdates(const std::string& line7) { WriteAllSettings({"0", "0", "0", "0", "-", "-", line7}); }

 private:
  test::HttpTestServer server_;
  std::mutex mutex_;
  std::string page_;
  int status_ = 200;
  std::vector<std::string> targets_;
};

// Puts line - 1 meta lines before the title: with line = 3 two of them come first, with line = 1
// none. The closing tag shares the title's line, so a title that is too short for the cut lets the
// tag into the result.
std::string PageWithTitleOnLine(int line, const std::string& title) {
  std::string page;
  for (int i = 1; i < line; ++i) page += "<meta name=\"line" + std::to_string(i) + "\">\n";
  page += "  <title>" + title + "</title>\n<body>Бронтал</body>\n";
  return page;
}

struct PageCase {
  const char* what;
  std::string page;
  int status;
  std::string found;         // CheckNewVersion
  std::string announcement;  // NewVersionAnnouncement with line 7 = "1"
};

// The title is cut to 31 bytes counted after the tag. "Бронтал " takes 15 in UTF-8 (seven letters
// of two bytes and a blank), "1.3 " four and "[01.05.2013]" twelve, which is exactly 31. Only the
// first five lines are searched, and what several matching lines give is joined.
TEST_F(VersionTest, TitlesOfTheForumPage) {
  const std::string own = kOwnVersionTitle;
  const std::vector<PageCase> cases = {
      {"own title followed by more words", PageWithTitleOnLine(1, own + " - Моды - Форум"), 200, own, ""},
      {"own title exactly", PageWithTitleOnLine(3, own), 200, own, ""},
      {"version 1.3", PageWithTitleOnLine(2, "Бронтал 1.3 [01.05.2013]"), 200, "Бронтал 1.3 [01.05.2013]",
       std::string(kNews) + "Бронтал 1.3 [01.05.2013]"},
      // 31 bytes run into the rest of the title and cut the letter Ф in two;
      // the shown text leaves the half letter out.
      {"shorter version text", PageWithTitleOnLine(1, "Бронтал 1.3 [1.5.13] - Форум"), 200,
       "Бронтал 1.3 [1.5.13] - \xD0", std::string(kNews) + "Бронтал 1.3 [1.5.13] - "},
      {"short title line: to the line's end", "<title>Бронтал 2</title>\n", 200, "Бронтал 2</title>",
       std::string(kNews) + "Бронтал 2</title>"},
      {"title on line 5", PageWithTitleOnLine(5, "Бронтал 1.4 [01.06.2013]"), 200, "Бронтал 1.4 [01.06.2013]",
       std::string(kNews) + "Бронтал 1.4 [01.06.2013]"},
      {"title on line 6", PageWithTitleOnLine(6, "Бронтал 1.4 [01.06.2013]"), 200, "", ""},
      {"two matching lines are joined", PageWithTitleOnLine(1, own) + "<title>Бронтал 1.5</title>\n", 200,
       own + "Бронтал 1.5</title>", std::string(kNews) + own + "Бронтал 1.5</title>"},
      {"the name without its blank", PageWithTitleOnLine(1, "Бронтал"), 200, "", ""},
      {"another program's title", PageWithTitleOnLine(1, "Форум"), 200, "", ""},
      {"empty page", "", 200, "", ""},
      {"error page", PageWithTitleOnLine(1, "Бронтал 9.9 [01.01.2014]"), 500, "", ""},
  };
  CheckUpdates("1");
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    Page(c.page, c.status);
    EXPECT_EQ(CheckNewVersion(), c.found);
    EXPECT_FALSE(fs::exists("update.tmp"));

    // Fresh for each case: a flag left true by one case would keep the next from fetching its
    // page.
    bool shown = false;
    EXPECT_EQ(NewVersionAnnouncement(shown), c.announcement);
    EXPECT_EQ(shown, !c.announcement.empty());
    EXPECT_FALSE(fs::exists("update.tmp"));
  }
  // Two requests for each case, one by CheckNewVersion and one by NewVersionAnnouncement: 24 for
  // the 12 cases.
  EXPECT_EQ(Targets().size(), 2 * cases.size());
  EXPECT_TRUE(messages.empty());
}

TEST_F(VersionTest, ForumAddressCarriesTheWindows1251Letters) {
  Page(PageWithTitleOnLine(1, kOwnVersionTitle));
  CheckNewVersion();
  const auto targets = Targets();
  ASSERT_EQ(targets.size(), 1u);
  // Raw bytes above 0x7F are not valid in a URL, so they travel percent-encoded.
  EXPECT_EQ(targets[0], "/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB");
  EXPECT_EQ(PercentDecode(targets[0]), "/index.php?/topic/567247-" + Utf8ToCp1251("бронтал"));
}

TEST_F(VersionTest, NoCheckUnlessLine7IsExactly1) {
  // The page does hold news, so each empty text below comes from the setting and not from the
  // page.
  Page(PageWithTitleOnLine(1, "Бронтал 1.3 [01.05.2013]"));
  bool shown = false;
  EXPECT_EQ(NewVersionAnnouncement(shown), "");  // no settings file: an empty text
  EXPECT_TRUE(fs::exists("setting.stg"));
  // " 1" shows that blanks are not trimmed and "11" that a matching beginning is not enough.
  for (const char* line7 : {"0", "", " 1", "11"}) {
    CheckUpdates(line7);
    EXPECT_EQ(NewVersionAnnouncement(shown), "");
  }
  EXPECT_FALSE(shown);
  // An empty text alone could also follow a fruitless fetch; the empty list proves that no request
  // was made.
  EXPECT_TRUE(Targets().empty());
}

// The caller's flag is the memory between calls: once it is true, the call returns an empty text
// without a request. Three calls with shown make one request, and two calls with again, which
// stays false, bring the total to three.
TEST_F(VersionTest, NothingIsDownloadedAfterOneAnnouncement) {
  Page(PageWithTitleOnLine(1, "Бронтал 1.3 [01.05.2013]"));
  CheckUpdates("1");
  bool shown = false;
  EXPECT_EQ(NewVersionAnnouncement(shown), std::string(kNews) + "Бронтал 1.3 [01.05.2013]");
  EXPECT_TRUE(shown);
  EXPECT_EQ(NewVersionAnnouncement(shown), "");
  EXPECT_EQ(NewVersionAnnouncement(shown), "");
  EXPECT_EQ(Targets().size(), 1u);

  // Without news the page is fetched at every showing.
  Page(PageWithTitleOnLine(1, kOwnVersionTitle));
  bool again = false;
  EXPECT_EQ(NewVersionAnnouncement(again), "");
  EXPECT_EQ(NewVersionAnnouncement(again), "");
  EXPECT_FALSE(again);
  EXPECT_EQ(Targets().size(), 3u);
}

TEST_F(VersionTest, UpdateFileIsDeletedWhateverHappened) {
  // A stale update.tmp from an earlier run goes too, when the forum cannot be reached.
  WriteBytes("update.tmp", "<title>Бронтал 1.3 [01.05.2013]</title>\n");
  // Replaces the address from SetUp. The stale file's title would count as news, so the empty
  // result also shows that the old file is not read in place of a download.
  setenv("BRONTAL_FORUM_HOST", "127.0.0.1:1", 1);
  EXPECT_EQ(CheckNewVersion(), "");
  EXPECT_FALSE(fs::exists("update.tmp"));
}

// What is not a file of the program's in update.tmp's place (a folder, a
// FIFO, a socket) is neither waited on nor removed: the check finds no news.
TEST_F(VersionTest, AnUpdateFileThatIsNoFileStaysAndTheCheckFindsNothing) {
  test::ScopedIgnorePipeSignal pipes;
  Page(PageWithTitleOnLine(1, "Бронтал 1.3 [01.05.2013]"));
  const struct {
    const char* name;
    bool (*make)(const fs::path&);
  } kinds[] = {{"folder", test::MakeFolder}, {"FIFO", test::MakeFifo}, {"socket", test::MakeSocket}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // Clears away the previous kind, so that the next one can be made under the same name.
    fs::remove_all("update.tmp");
    ASSERT_TRUE(kind.make("update.tmp"));
    const std::string before = test::Identity("update.tmp");
    // Starts as a value the check does not give here, so the empty string found afterwards must
    // have been assigned by a call that returned.
    std::string found = "?";
    EXPECT_EQ(test::OutcomeOf([&] { found = CheckNewVersion(); }, {"update.tmp"}), "returned");
    EXPECT_EQ(found, "");
    EXPECT_EQ(test::Identity("update.tmp"), before);
  }
}

// The cut comes before the cleaning. After the 15 bytes of "Бронтал " there is room for 16: two
// stray bytes, five of "(1.3)", two stray ones and seven of "</title". The '>' is therefore lost,
// and the four stray bytes then drop out of the shown text.
TEST_F(VersionTest, StrayBytesInTheTitleAreLeftOutOfTheShownText) {
  Page("<title>Бронтал \xFF\xC3(1.3)\xE2\x82</title>\n");
  CheckUpdates("1");
  bool shown = false;
  EXPECT_EQ(NewVersionAnnouncement(shown), std::string(kNews) + "Бронтал (1.3)</title");
  EXPECT_TRUE(shown);
}

// Sequences that look whole but are no UTF-8 (overlong forms, surrogates,
// code points above U+10FFFF) and characters Windows-1251 cannot hold are shown
// as "?", as the title's conversion to Windows-1251 makes them.
TEST_F(VersionTest, BrokenUtf8AndUnmappableCharactersBecomeQuestionMarks) {
  const struct {
    const char* what;
    std::string title;  // the 16 bytes after "Бронтал "
    std::string shown;
  } cases[] = {
      {"overlong three-byte form", "\xE0\x8C\x8C(1.3) 2013 01", "?(1.3) 2013 01"},
      {"surrogate", "(1.3)\xED\xA0\x80 2013 05", "(1.3)? 2013 05"},
      {"overlong and surrogate", "\xE0\x8C\x8C(1.3)\xED\xA0\x80</tit", "?(1.3)?</tit"},
      {"overlong four-byte form",
       "\xF0\x80\x80\x80"
       "1.3 [2013.5]",
       "?1.3 [2013.5]"},
      {"above U+10FFFF",
       "\xF4\x90\x80\x80"
       "1.3 [2013.5]",
       "?1.3 [2013.5]"},
      {"a letter Windows-1251 lacks", "\xC3\xA9t\xC3\xA9 1.3 [2013]", "?t? 1.3 [2013]"},
      {"letters it holds", "1.3 \xE2\x82\xAC\xD0\x81\xD1\x91 [13]", "1.3 \xE2\x82\xAC\xD0\x81\xD1\x91 [13]"},
  };
  CheckUpdates("1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 15 bytes of "Бронтал " and these 16 fill the cut of 31, so neither the closing tag nor half
    // a character gets into the comparison.
    ASSERT_EQ(c.title.size(), 16u);
    Page("<title>Бронтал " + c.title + "</title>\n");
    bool shown = false;
    // One whole sequence gives one mark, not one for each byte: the three bytes E0 8C 8C become a
    // single "?", as do the four bytes F0 80 80 80.
    EXPECT_EQ(NewVersionAnnouncement(shown), std::string(kNews) + "Бронтал " + c.shown);
    EXPECT_TRUE(shown);
  }
}

TEST_F(VersionTest, BinaryGarbageAndATenMebibyteLine) {
  // A fixed seed gives the same garbage on each run, so a failure can be repeated.
  std::mt19937 random(20130324);
  std::string garbage(256 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
  const size_t big = 10u << 20;
  const struct {
    const char* what;
    std::string page;
    std::string found;
  } cases[] = {
      {"garbage only", garbage, ""},
      {"the title line runs on into garbage", "<title>Бронтал 1.3 [01.05.2013]" + garbage, "Бронтал 1.3 [01.05.2013]"},
      {"10 MiB after the title key", "<title>Бронтал " + std::string(big, 'x'), "Бронтал " + std::string(16, 'x')},
      {"a first line of 10 MiB, the title on line 2",
       std::string(big, 'x') + "\n<title>Бронтал 1.3 [01.05.2013]</title>\n", "Бронтал 1.3 [01.05.2013]"},
      {"10 MiB on one line without a title", std::string(big, '<'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page(c.page);
    EXPECT_EQ(CheckNewVersion(), c.found);
    EXPECT_FALSE(fs::exists("update.tmp"));
  }
  // One request for each page: even the largest one is not fetched a second time.
  EXPECT_EQ(Targets().size(), std::size(cases));
}

}  // namespace
}  // namespace brontal
