#include "windows/settings_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/codepage.h"
#include "store/saved_lists.h"
#include "support/http_test_server.h"
#include "tests/support/font_colour.h"
#include "tests/support/temp_work_dir.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class SettingsWindowTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    for (const char* name : {"XDG_CONFIG_HOME", "BRONTAL_API_HOST"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("XDG_CONFIG_HOME", (fs::current_path() / "xdg").c_str(), 1);
    // Nothing listens there: a search fails at once.
    setenv("BRONTAL_API_HOST", "127.0.0.1:1", 1);
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
  }
  void TearDown() override {
    window.reset();
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    WorkDirTest::TearDown();
  }

  SettingsWindow& Open() {
    if (!window) window = std::make_unique<SettingsWindow>(nullptr);
    window->show();
    return *window;
  }
  void Close() { window->hide(); }
  template <typename T = QWidget>
  T* Control(const char* name) {
    auto* control = window->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Click(const char* name) { QTest::mouseClick(Control(name), Qt::LeftButton); }
  QImage Picture(const char* name) { return Control<QLabel>(name)->pixmap().toImage(); }
  static void SaveList(std::string_view file, std::initializer_list<const char*> names) {
    WriteBytes(file, "");
    int id = 100;
    for (const char* n : names) AppendListRecord(file, n, std::to_string(id++));
  }
  fs::path LogonEntry() const { return fs::current_path() / "xdg" / "autostart" / "brontal.desktop"; }

  std::unique_ptr<SettingsWindow> window;
  std::vector<std::string> errorBoxes;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SettingsWindowTest, ControlsAndCaption) {
  Open();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Бронтал  |  Настройки"));
  EXPECT_EQ(window->size(), QSize(460, 370));
  for (const char* name :
       {"img1",   "imgon",  "imgoff", "txtklan",  "lbl1",   "cbb3",   "lbl2",   "cbb1",   "lbl6",   "txt1",   "lbl4",
        "cbb4",   "lbl3",   "cbb2",   "lbl7",     "imgch1", "imgch2", "imgch3", "imgch4", "imgch5", "lblch1", "lblch2",
        "lblch3", "lblch4", "lbl5",   "lblsetup", "shp1",   "shp2",   "shp3",   "shp4",   "shp5",   "shp6"}) {
    Control(name);
  }
  EXPECT_FALSE(Control("imgon")->isVisible());
  EXPECT_FALSE(Control("cbb3")->isEnabled());
  EXPECT_FALSE(Control("cbb4")->isEnabled());
  EXPECT_EQ(Control<QLabel>("imgch1")->size(), QSize(13, 13));
  EXPECT_NE(Picture("imgon"), Picture("imgoff"));
  EXPECT_EQ(test::FontColour(Control("cbb1")), QColor(148, 148, 148));
}

struct ShowHideCase {
  const char* name;
  std::optional<std::string> settings;  // nullopt: no file
  std::string written;
  bool logonEntry;
};

TEST_F(SettingsWindowTest, ShowThenHideRewritesAllSevenLines) {
  const ShowHideCase cases[] = {
      {"no settings file", std::nullopt, "0\r\n0\r\n0\r\n0\r\n\r\n\r\n0\r\n", false},
      {"short file", "1\r\n", "1\r\n0\r\n0\r\n0\r\n\r\n\r\n0\r\n", true},
      {"LF only, line 5 names no saved player", "0\n1\n1\n1\nGHOST\nBETA\n1\n", "0\r\n1\r\n1\r\n1\r\n\r\nBETA\r\n1\r\n",
       false},
      {"both choices saved", "0\r\n0\r\n0\r\n0\r\nXNICKX\r\nALPHA\r\n0\r\n",
       "0\r\n0\r\n0\r\n0\r\nXNICKX\r\nALPHA\r\n0\r\n", false},
      {"flags other than 1 read as off", "2\r\nyes\r\n\r\n-\r\n-\r\n-\r\n01\r\n", "0\r\n0\r\n0\r\n0\r\n\r\n\r\n0\r\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("setting.stg");
    fs::remove("pl_list.lst");
    fs::remove("kl_list.lst");
    if (c.settings) {
      WriteBytes("setting.stg", *c.settings);
      SaveList("pl_list.lst", {"XNICKX", "OTHER"});
      SaveList("kl_list.lst", {"ALPHA", "BETA"});
    }
    Open();
    Close();
    EXPECT_EQ(ReadBytes("setting.stg"), c.written);
    EXPECT_TRUE(fs::is_regular_file("pl_list.lst"));
    EXPECT_TRUE(fs::is_regular_file("kl_list.lst"));
    EXPECT_EQ(fs::exists(LogonEntry()), c.logonEntry);
    EXPECT_FALSE(fs::exists("setting.stg.tmp"));
  }
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(SettingsWindowTest, ShowSelectsTheSavedChoicesAndDrawsTheBoxes) {
  WriteBytes("setting.stg", "1\r\n0\r\n1\r\n0\r\nOTHER\r\nNOPE\r\n1\r\n");
  SaveList("pl_list.lst", {"XNICKX", "OTHER"});
  SaveList("kl_list.lst", {"ALPHA", "BETA"});
  Open();
  EXPECT_EQ(Control<QComboBox>("cbb2")->currentText(), QStringLiteral("OTHER"));
  EXPECT_EQ(Control<QComboBox>("cbb1")->currentIndex(), -1);
  EXPECT_EQ(Control<QComboBox>("cbb1")->count(), 2);
  const QImage on = Picture("imgon"), off = Picture("imgoff");
  EXPECT_EQ(Picture("imgch4"), on);   // line 1
  EXPECT_EQ(Picture("imgch2"), off);  // line 2
  EXPECT_EQ(Picture("imgch1"), on);   // line 3
  EXPECT_EQ(Picture("imgch3"), off);  // line 4
  EXPECT_EQ(Picture("imgch5"), on);   // line 7
}

std::string Lines(std::array<const char*, 7> lines) {
  std::string text;
  for (const char* l : lines) text += std::string(l) + "\r\n";
  return text;
}

TEST_F(SettingsWindowTest, TickingAndUntickingFlipsOnlyItsLine) {
  const struct {
    const char* control;
    const char* box;
    size_t line;  // 1-based
  } cases[] = {{"imgch4", "imgch4", 1}, {"lblch4", "imgch4", 1}, {"imgch2", "imgch2", 2}, {"lblch2", "imgch2", 2},
               {"imgch1", "imgch1", 3}, {"lblch1", "imgch1", 3}, {"imgch3", "imgch3", 4}, {"lblch3", "imgch3", 4},
               {"imgch5", "imgch5", 7}, {"lbl5", "imgch5", 7}};
  const std::string before = Lines({"0", "0", "0", "0", "", "", "0"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    WriteBytes("setting.stg", before);
    Open();
    EXPECT_EQ(Picture(c.box), Picture("imgoff"));
    Click(c.control);
    EXPECT_EQ(Picture(c.box), Picture("imgon"));
    Close();
    std::array<const char*, 7> lines = {"0", "0", "0", "0", "", "", "0"};
    lines[c.line - 1] = "1";
    const std::string ticked = Lines(lines);
    EXPECT_EQ(ReadBytes("setting.stg"), ticked);
    Open();
    Click(c.control);
    Click(c.control);
    EXPECT_EQ(Picture(c.box), Picture("imgon"));
    Close();
    EXPECT_EQ(ReadBytes("setting.stg"), ticked) << "ticking and unticking writes the same value";
    Open();
    Click(c.control);
    Close();
    EXPECT_EQ(ReadBytes("setting.stg"), before);
  }
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(SettingsWindowTest, DeletingTheChosenClanSelectsTheFirstRemainingOne) {
  SaveList("kl_list.lst", {"ALPHA", "BETA", "GAMMA"});
  SaveList("pl_list.lst", {"P1", "P2", "P3", "P4", "P5", "P6"});
  WriteBytes("setting.stg", Lines({"0", "0", "0", "0", "P5", "BETA", "0"}));
  Open();
  ASSERT_EQ(Control<QComboBox>("cbb1")->currentText(), QStringLiteral("BETA"));
  Click("lbl6");
  EXPECT_EQ(Control<QComboBox>("cbb1")->count(), 2);
  EXPECT_EQ(Control<QComboBox>("cbb1")->currentText(), QStringLiteral("ALPHA"));
  EXPECT_EQ(Control<QComboBox>("cbb2")->currentIndex(), 4) << "the player selection is restored";
  EXPECT_EQ(ReadListRecords("kl_list.lst").size(), 2u);
  Close();
  EXPECT_EQ(ReadBytes("setting.stg"), Lines({"0", "0", "0", "0", "P5", "ALPHA", "0"}));

  // The player side, with the clan selection restored; the last player deleted leaves no selection.
  SaveList("pl_list.lst", {"ONLY"});
  WriteBytes("setting.stg", Lines({"0", "0", "0", "0", "ONLY", "GAMMA", "0"}));
  Open();
  Click("lbl7");
  EXPECT_EQ(Control<QComboBox>("cbb2")->count(), 0);
  EXPECT_EQ(Control<QComboBox>("cbb2")->currentIndex(), -1);
  EXPECT_EQ(Control<QComboBox>("cbb1")->currentText(), QStringLiteral("GAMMA"));
  Close();
  EXPECT_EQ(ReadBytes("setting.stg"), Lines({"0", "0", "0", "0", "", "GAMMA", "0"}));
  EXPECT_EQ(ReadBytes("pl_list.lst"), "");
  // Deleting with nothing selected removes nothing.
  WriteBytes("setting.stg", Lines({"0", "0", "0", "0", "", "", "0"}));
  Open();
  Click("lbl6");
  EXPECT_EQ(ReadListRecords("kl_list.lst").size(), 2u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsWindowTest, FailedSearchShowsTheDisabledPlaceholder) {
  const struct {
    const char* edit;
    const char* search;
    const char* found;
    bool byEnter;
  } cases[] = {{"txt1", "lbl4", "cbb4", false},
               {"txtklan", "lbl1", "cbb3", false},
               {"txt1", "", "cbb4", true},
               {"txtklan", "", "cbb3", true}};
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + (c.byEnter ? " by Enter" : " by click"));
    QTest::keyClicks(Control(c.edit), QStringLiteral("nobody"));
    if (c.byEnter) {
      QTest::keyClick(Control(c.edit), Qt::Key_Return);
    } else {
      Click(c.search);
    }
    auto* found = Control<QComboBox>(c.found);
    ASSERT_EQ(found->count(), 1);
    EXPECT_EQ(found->currentText(), QStringLiteral("НЕ НАЙДЕНО!"));
    EXPECT_FALSE(found->isEnabled());
    Control<QLineEdit>(c.edit)->clear();
  }
  // Adding the placeholder adds nothing.
  Click("lbl3");
  Click("lbl2");
  EXPECT_EQ(messages, (std::vector<std::string>{"Игрок НЕ добавлен!", "Клан НЕ добавлен!"}));
  EXPECT_EQ(ReadBytes("pl_list.lst"), "");
  EXPECT_EQ(ReadBytes("kl_list.lst"), "");
}

// Under English the placeholder reads so, and it is still known as the
// placeholder (by its row's flag): adding it adds nothing.
TEST_F(SettingsWindowTest, EnglishPlaceholderIsKnownByItsFlag) {
  UseInterfaceLanguage(Language::English);
  Open();
  for (const auto& [edit, search, found] :
       {std::tuple{"txt1", "lbl4", "cbb4"}, std::tuple{"txtklan", "lbl1", "cbb3"}}) {
    QTest::keyClicks(Control(edit), QStringLiteral("nobody"));
    Click(search);
    auto* list = Control<QComboBox>(found);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), QStringLiteral("NOT FOUND!"));
    EXPECT_FALSE(list->isEnabled());
  }
  Click("lbl3");
  Click("lbl2");
  EXPECT_EQ(messages, (std::vector<std::string>{"Player NOT added!", "Clan NOT added!"}));
  EXPECT_EQ(ReadBytes("pl_list.lst"), "");
  EXPECT_EQ(ReadBytes("kl_list.lst"), "");
}

class SettingsSearchTest : public SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    server_.server().Get("/community/accounts/api/1.1/", [this](const httplib::Request& req, httplib::Response& res) {
      searches.push_back(req.get_param_value("search"));
      res.set_content(
          "{\n  \"status\": \"ok\", \n  \"data\": {\n    \"items\": [\n      {\n"
          "        \"name\": \"xnickx\", \n        \"created_at\": 1, \n        \"id\": 5001\n      }, \n      {\n"
          "        \"name\": \"ёжик\", \n        \"id\": 5002\n      }\n    ]\n  }\n}\n",
          "application/json");
    });
    server_.server().Get("/community/clans/api/1.1/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\n  \"data\": [\n    {\n      \"abbreviation\": \"abc\", \n      \"id\": 77\n    }\n  ]\n}\n",
                      "application/json");
    });
    setenv("BRONTAL_API_HOST", server_.Start().c_str(), 1);
  }
  std::vector<std::string> searches;

 private:
  test::HttpTestServer server_;
};

TEST_F(SettingsSearchTest, SearchAddAndDuplicate) {
  Open();
  QTest::keyClicks(Control("txt1"), QStringLiteral("nick"));
  EXPECT_EQ(Control<QLineEdit>("txt1")->text(), QStringLiteral("NICK")) << "typed letters are upper-cased";
  QTest::keyClick(Control("txt1"), Qt::Key_Return);
  ASSERT_EQ(searches, std::vector<std::string>{"NICK"});
  auto* found = Control<QComboBox>("cbb4");
  ASSERT_EQ(found->count(), 2);
  EXPECT_TRUE(found->isEnabled());
  EXPECT_EQ(found->itemText(0), QStringLiteral("XNICKX"));
  EXPECT_EQ(found->itemText(1), QStringLiteral("ЁЖИК")) << "Cyrillic is upper-cased too";
  EXPECT_EQ(found->currentIndex(), 0);

  Click("lbl3");
  EXPECT_EQ(messages, std::vector<std::string>{"Игрок успешно добавлен!"});
  EXPECT_EQ(found->count(), 0);
  EXPECT_EQ(Control<QLineEdit>("txt1")->text(), QString());
  ASSERT_EQ(Control<QComboBox>("cbb2")->count(), 1);
  EXPECT_EQ(Control<QComboBox>("cbb2")->itemText(0), QStringLiteral("XNICKX"));
  EXPECT_EQ(Control<QComboBox>("cbb2")->currentIndex(), -1) << "adding does not change the selection";
  EXPECT_EQ(ReadListRecords("pl_list.lst"), (std::vector<TListRecord>{{"XNICKX", "5001"}}));

  // The second result, then the first again: a duplicate.
  QTest::keyClicks(Control("txt1"), QStringLiteral("x"));
  Click("lbl4");
  found->setCurrentIndex(1);
  Click("lbl3");
  QTest::keyClicks(Control("txt1"), QStringLiteral("x"));
  Click("lbl4");
  messages.clear();
  Click("lbl3");
  EXPECT_EQ(messages, (std::vector<std::string>{"XNICKX уже есть в базе!", "Игрок НЕ добавлен!"}));
  // The id look-up lower-cases Latin letters only, so a Cyrillic entry finds no id line.
  EXPECT_EQ(ReadListRecords("pl_list.lst"),
            (std::vector<TListRecord>{{"XNICKX", "5001"}, {Utf8ToCp1251("ЁЖИК"), "-"}}));
  EXPECT_EQ(Control<QComboBox>("cbb2")->count(), 2);

  // The clan side; the found list and edit fields survive a hide and show.
  QTest::keyClicks(Control("txtklan"), QStringLiteral("ab"));
  Click("lbl1");
  Close();
  Open();
  EXPECT_EQ(Control<QLineEdit>("txtklan")->text(), QStringLiteral("AB"));
  ASSERT_EQ(Control<QComboBox>("cbb3")->count(), 1);
  EXPECT_EQ(Control<QComboBox>("cbb3")->currentText(), QStringLiteral("ABC"));
  messages.clear();
  Click("lbl2");
  EXPECT_EQ(messages, std::vector<std::string>{"Клан успешно добавлен!"});
  EXPECT_EQ(ReadListRecords("kl_list.lst"), (std::vector<TListRecord>{{"ABC", "77"}}));
  EXPECT_TRUE(errorBoxes.empty());
}

// An opening abandoned by an error shows nothing worth saving: its hide must
// neither rewrite the settings nor touch the logon entry.
TEST_F(SettingsWindowTest, AbandonedOpeningWritesNothingWhenItHides) {
  const std::string settings = Lines({"1", "1", "1", "1", "XNICKX", "ALPHA", "1"});
  SaveList("kl_list.lst", {"ALPHA"});
  for (const char* broken : {"pl_list.lst", "kl_list.lst"}) {
    SCOPED_TRACE(broken);
    errorBoxes.clear();
    SaveList("pl_list.lst", {"XNICKX"});
    SaveList("kl_list.lst", {"ALPHA"});
    WriteBytes("setting.stg", settings);
    Open();
    Close();
    ASSERT_TRUE(fs::is_regular_file(LogonEntry()));
    const std::string entry = ReadBytes(LogonEntry());

    fs::remove(broken);
    fs::create_directory(broken);  // a folder where the list should be
    Open();
    EXPECT_EQ(errorBoxes.size(), 1u);
    // The window closes itself once the error was told.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    Close();
    EXPECT_EQ(ReadBytes("setting.stg"), settings);
    EXPECT_EQ(ReadBytes(LogonEntry()), entry);
    EXPECT_FALSE(fs::exists("setting.stg.new"));

    // The next good opening and closing behave as ever.
    fs::remove(broken);
    SaveList(broken, {std::string_view(broken) == "pl_list.lst" ? "XNICKX" : "ALPHA"});
    Open();
    Click("imgch4");
    Close();
    EXPECT_EQ(ReadBytes("setting.stg"), Lines({"0", "1", "1", "1", "XNICKX", "ALPHA", "1"}));
    EXPECT_FALSE(fs::exists(LogonEntry()));
    EXPECT_EQ(errorBoxes.size(), 1u);
  }
}

TEST_F(SettingsWindowTest, LogonStartOnWritesTheEntryOffRemovesIt) {
  WriteBytes("setting.stg", Lines({"1", "0", "0", "0", "", "", "0"}));
  Open();
  Close();
  ASSERT_TRUE(fs::is_regular_file(LogonEntry()));
  const std::string entry = ReadBytes(LogonEntry());
  EXPECT_NE(entry.find("Name=Brontal\n"), std::string::npos);
  EXPECT_NE(entry.find("Path=" + fs::current_path().string() + "\n"), std::string::npos) << entry;
  Open();
  Click("imgch4");
  Close();
  EXPECT_FALSE(fs::exists(LogonEntry()));
  Open();
  Close();
  EXPECT_FALSE(fs::exists(LogonEntry()));
  EXPECT_EQ(ReadBytes("setting.stg"), Lines({"0", "0", "0", "0", "", "", "0"}));
  EXPECT_TRUE(errorBoxes.empty());
}

}  // namespace
}  // namespace brontal
