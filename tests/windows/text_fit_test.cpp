// Every text of every window, tab and message fits its control in both
// interface languages, measured with the fonts the windows draw with: no line
// clipped, no label running into its neighbour. The windows are opened as the
// program opens them, over a working folder with a chosen period (and, for
// the clan, the real statistics server's members), and each tab is clicked.
#include "tests/windows/text_fit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/language.h"
#include "platform/locale_text.h"
#include "platform/shell.h"
#include "platform/texts.h"
#include "platform/translation.h"
#include "service/server_cause.h"
#include "service/texts.h"
#include "store/paths.h"
#include "store/roster_changes.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "support/statserver_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"
#include "windows/about_window.h"
#include "windows/chart_content.h"
#include "windows/chart_window.h"
#include "windows/clan_activity_window.h"
#include "windows/clan_window.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/message_window.h"
#include "windows/player_window.h"
#include "windows/settings_window.h"
#include "windows/setup_window.h"
#include "windows/stat_controls.h"
#include "windows/texts.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;

// A long-serving player's figures: the widest numbers the tabs write.
TStatRecord Veteran(const char* stamp, int step) {
  // Each step is one snapshot further on. Battles go 45678, 45703, 45728 for steps 0, 1 and 2. A
  // step adds 25 battles, 13 wins and 11 losses, so wins and losses together stay below battles:
  // 44690 of 45678 at step 0.
  TStatRecord s;
  s.battles = 45678 + 25 * step, s.wins = 24567 + 13 * step, s.losses = 20123 + 11 * step;
  s.survived = 15234 + 7 * step;
  s.destroyed = 54321 + 31 * step, s.detected = 65432 + 17 * step, s.hit_percent = 71 - step;
  s.damage = 54321098 + 41234 * step, s.capture_points = 23456 + 3 * step, s.defense_points = 34567 + 9 * step;
  s.total_xp = 23456789 + 23456 * step, s.avg_xp = 513 + step, s.max_xp = 3456 + 100 * step;
  // Some ratings rise with the step and others fall, so differences between two snapshots come out
  // with both signs. From step 0 to 1 rating_integrated drops by 1234 while
  // rating_battle_avg_performance gains 987.
  s.rating_integrated = 1234567 - 1234 * step, s.rating_battle_avg_performance = 123456 + 987 * step;
  s.rating_battle_avg_xp = 234567 - 876 * step, s.rating_battle_wins = 345678 + 765 * step;
  s.rating_battles = 456789 - 654 * step, s.rating_ctf_points = 567890 + 543 * step;
  s.rating_damage_dealt = 678901 - 432 * step, s.rating_dropped_ctf_points = 789012 + 321 * step;
  s.rating_frags = 890123 - 210 * step, s.rating_spotted = 901234 + 109 * step, s.rating_xp = 912345 - 98 * step;
  s.er = 1987.65 + 12.34 * step;
  // The stamp is independent of the step, so a caller has to pass both in the same order for the
  // figures to grow with time.
  s.stamp = stamp;
  return s;
}

// The measure itself, on a window made here: each kind of fault beside a
// twin that fits (one pixel narrower, another row, hidden).
TEST(TextFaultsTest, FindsTheTextsThatDoNotFitAndNoOther) {
  // The labels, the icon and the list are made as children of this window, which owns them and
  // deletes them when it goes out of scope.
  QWidget window;
  window.resize(400, 300);
  const QFont font = CarlitoFont(13);
  const QFontMetrics metrics(font);
  // Places a label by absolute geometry, with no layout that could resize it, so the widths below
  // are exactly the ones tested. It returns the label so that a case can change it further, as the
  // hidden one does.
  auto label = [&](const char* name, QRect geometry, const char* text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* made = new QLabel(QString::fromUtf8(text), &window);
    made->setObjectName(QString::fromLatin1(name));
    made->setFont(font);
    made->setGeometry(geometry);
    made->setAlignment(alignment | Qt::AlignVCenter);
    return made;
  };
  // The same call CheckLabel uses for the width of an unwrapped text, so a label made this wide
  // sits exactly on the limit.
  auto width = [&](const char* text) { return metrics.size(0, QString::fromUtf8(text)).width(); };
  // An exact fit is no fault, because CheckLabel reports only a needed width greater than the
  // contents; the next label lacks a single pixel and is reported.
  label("fits", {0, 0, width("Battles fought:"), 20}, "Battles fought:");
  label("clipped", {0, 30, width("Battles fought:") - 1, 20}, "Battles fought:");
  // Two lines need one font height plus one line spacing. This label has two line spacings; the
  // next has room for one only and fails on its height, although its width of 150 is kept the
  // same.
  label("two_lines_fit", {200, 0, 150, 2 * metrics.lineSpacing()}, "Refresh when\nthe program starts");
  label("two_lines_cut", {200, 40, 150, metrics.lineSpacing()}, "Refresh when\nthe program starts");
  // The neighbour starts 4 pixels after the end of "Damage caused", under the rest of the
  // sentence. A pair of labels is compared once, with the earlier child as the text that runs
  // over, so the order of these two lines decides which name is reported.
  label("runs_over", {0, 60, 200, 20}, "Damage caused per battle:");
  label("neighbour", {width("Damage caused") + 4, 60, 100, 20}, "1500");
  // The two labels overlap as rectangles but their texts do not: the right-aligned text begins
  // near 200 minus its width, and the label on its left ends 5 pixels before that. Comparing whole
  // labels instead of their drawn text would report a false fault here.
  label("right_aligned", {0, 90, 200, 20}, "Damage caused:", Qt::AlignRight);
  label("left_of_it", {0, 90, 195 - width("Damage caused:"), 20}, "Wins");
  // The texts would overlap from left to right, but the rows are apart: the upper label ends at y
  // 139 and the lower starts at 141, so OneRow gets 139 - 141 + 1 = -1 shared pixels and the pair
  // is skipped.
  label("row_above", {0, 120, 200, 20}, "Damage caused per battle:");
  label("row_below", {width("Damage") + 4, 141, 100, 20}, "1500");
  // The fill is opaque, so the drawn part of the picture is its whole 32 by 32 square. It is
  // narrower than the 200 pixel label laid over it, so it does not hold the label whole and counts
  // as an icon, not as a background.
  QPixmap icon(32, 32);
  icon.fill(Qt::gray);
  auto* picture = new QLabel(&window);
  picture->setObjectName(QStringLiteral("icon"));
  picture->setPixmap(icon);
  picture->setGeometry(width("Refresh all") - 4, 170, 32, 32);
  label("into_icon", {0, 176, 200, 20}, "Refresh all members");
  // Its text is far wider than 20 pixels, so it would be reported if hidden controls were
  // measured.
  label("hidden", {0, 210, 20, 20}, "Far too long for its label")->hide();
  auto* list = new QComboBox(&window);
  list->setObjectName(QStringLiteral("list"));
  list->setFont(font);
  list->setGeometry(220, 240, 100, 21);
  // Entries are measured one by one, whichever is selected: the date alone fits the field of a 100
  // pixel list, the longer entry does not, and exactly one fault is expected.
  list->addItems({QStringLiteral("2013-12-24"), QStringLiteral("2013-12-24 [23:05:03] and far more")});
  window.show();
  QApplication::processEvents();

  std::vector<std::string> found;
  // Keeps the first two words of the reason by cutting at its second space: "needs 97 x 16, has 96
  // x 20" becomes "needs 97", and "runs into icon by 30 px" becomes "runs into". Pixel counts that
  // depend on the style or on glyph shapes thus stay out of the comparison.
  for (const test::TextFault& fault : test::TextFaults(&window))
    found.push_back(fault.control + ": " + fault.why.substr(0, fault.why.find(' ', fault.why.find(' ') + 1)));
  // Faults of single controls come before those of overlapping pairs, so the names are sorted to
  // match the alphabetical list below. Equality also proves the twins that fit silent, since one
  // extra entry would fail it.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"clipped: needs " + std::to_string(width("Battles fought:")),
                                             "into_icon: runs into", "list: entry needs", "runs_over: runs into",
                                             "two_lines_cut: needs " + std::to_string(width("the program starts"))}))
      << test::Describe(test::TextFaults(&window));
}

// The name becomes the ending of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct LanguageCase {
  Language language;
  const char* name;
};
const LanguageCase kLanguages[] = {{Language::Russian, "Russian"}, {Language::English, "English"}};

// Each test runs once per language. The server is shared by the whole suite, while the error boxes
// and the environment settings belong to one test object.
class TextFitTest : public test::WorkDirTest, public ::testing::WithParamInterface<LanguageCase> {
 protected:
  // Started once for all tests in both languages; SetUp then only points the program at its
  // address.
  static void SetUpTestSuite() { server_ = new test::StatServerProcess(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // The base goes first, because the folders made at the end of this method have relative paths
    // and land in whatever directory is current by then.
    WorkDirTest::SetUp();
    UseInterfaceLanguage(GetParam().language);  // put back by the program state the fixture holds
    // Russian number forms under Russian, as the program's users see them.
    if (GetParam().language == Language::Russian) SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
    // A fixed clock keeps a text that holds the current time equally wide on every run. The moment
    // is that of the latest snapshot in the player test.
    SetClock([] { return QDateTime(QDate(2013, 12, 24), QTime(23, 5, 3)); });
    // Errors are collected instead of shown, so a test can assert that a window opened without one
    // and print the first if not. The function holds a pointer to this fixture and must not be
    // called after the test ends.
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    // Quitting and opening a link do nothing here, so a click cannot end the test program or start
    // a browser.
    SetQuitter([] {});
    SetUrlOpener([](const std::string&) {});
    // Both hosts are the same local server. They are set before a test body makes its first
    // window.
    env_.Set("BRONTAL_API_HOST", server_->hostPort());
    env_.Set("BRONTAL_SITE_HOST", server_->hostPort());
    env_.Set("BRONTAL_CONNECT_SECONDS", "2");
    env_.Set("BRONTAL_STALL_SECONDS", "5");
    fs::create_directory("players");
    fs::create_directory("klans");
  }

  static void Settle() {
    // Handling one batch of events can post further ones, such as a layout request after a resize,
    // so a single pass could leave geometry out of date.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The faults of a window as shown, under a name for the failure message.
  static void ExpectFits(QWidget* window, const std::string& where) {
    // Geometry is read only after pending events are handled. The checks below are EXPECT, not
    // ASSERT, so a window that fails does not keep the later ones from being measured.
    Settle();
    const std::vector<test::TextFault> faults = test::TextFaults(window);
    EXPECT_TRUE(faults.empty()) << where << " (" << GetParam().name << "):\n" << test::Describe(faults);
    // What is measured under English is English.
    if (GetParam().language == Language::English) {
      const std::vector<test::TextFault> russian = test::CyrillicTexts(window);
      EXPECT_TRUE(russian.empty()) << where << ":\n" << test::Describe(russian);
    }
  }
  // A click on whatever lies on top at the tab's centre, as the user's.
  static void ClickTab(QWidget* window, const StatUi& ui, int n) {
    // Tabs are numbered from 1 and stored from 0. The tab's geometry is relative to its parent and
    // is used below as a point on the window, so the tabs have to be direct children of the
    // window.
    const QWidget* tab = ui.tabs[static_cast<size_t>(n - 1)];
    const QPoint centre = tab->geometry().center();
    QWidget* target = window->childAt(centre);
    // childAt gives null where no visible child covers the point. This assertion leaves only
    // ClickTab; the caller still goes on to measure the window.
    ASSERT_NE(target, nullptr);
    // The event goes straight to the target, so the point is converted to the target's own
    // coordinates.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, centre));
  }
  static void ExpectEveryTabFits(QWidget* window, const StatUi& ui, const std::string& where) {
    // The window is left on the fourth tab, which is the state the steps after this call start
    // from.
    for (int tab = 1; tab <= 4; ++tab) {
      ClickTab(window, ui, tab);
      ExpectFits(window, where + ", tab " + std::to_string(tab));
    }
  }
  // The largest clan of the simulated world.
  static std::pair<std::string, long long> LargeClan() {
    const nlohmann::json world = server_->World();
    std::map<long long, int> members;
    // Players without a clan have a null clan_id and are skipped, since reading null as a number
    // would throw.
    for (const auto& p : world["players"])
      if (!p["clan_id"].is_null()) ++members[p["clan_id"].get<long long>()];
    std::pair<std::string, long long> best;
    int most = 0;
    for (const auto& c : world["clans"]) {
      // A clan nobody belongs to gets a count of 0 here and is not chosen, because only a greater
      // count replaces the best. With counts 12, 30 and 30 the first clan of 30 wins. If no clan
      // has members, the tag stays empty, which the caller checks.
      const int n = members[c["id"].get<long long>()];
      if (n > most) {
        most = n;
        best = {c["abbreviation"].get<std::string>(), c["id"].get<long long>()};
      }
    }
    return best;
  }

  std::vector<std::string> errorBoxes;
  static test::StatServerProcess* server_;

 private:
  test::ScopedEnv env_;
};
test::StatServerProcess* TextFitTest::server_ = nullptr;

TEST_P(TextFitTest, MainMenuSettingsAndAbout) {
  // Seven values in a fixed order, with the player's name fifth and the clan's tag sixth. The clan
  // test writes the same seven as raw lines.
  WriteAllSettings({"1", "0", "1", "0", "NICKNAME", "CLANTAG", "0"});
  // Both lists start empty, so the record appended to each is its only one.
  test::WriteBytes(kPlayerListFile, "");
  test::WriteBytes(kClanListFile, "");
  AppendListRecord(kPlayerListFile, "NICKNAME_LONG_ENOUGH", "100");
  AppendListRecord(kClanListFile, "CLANTAG", "200");
  MainMenuWindow menu;
  AboutWindow about(&menu);
  // The menu is handed this very window, so the one measured after img5Click() is the one the menu
  // opened.
  menu.SetAboutWindowMaker([&about] { return &about; });
  menu.show();
  ExpectFits(&menu, "main menu");
  SettingsWindow settings(&menu);
  settings.show();
  ExpectFits(&settings, "settings");
  // Searches that find nothing: the found lists show their placeholder.
  for (const char* edit : {"txt1", "txtklan"}) {
    auto* field = settings.findChild<QLineEdit*>(QString::fromLatin1(edit));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("QQQQZZZZ"));
  }
  for (const char* search : {"lbl4", "lbl1"})
    QTest::mouseClick(settings.findChild<QWidget*>(QString::fromLatin1(search)), Qt::LeftButton);
  // The first error is read only when the assertion fails, and then the list is not empty.
  ASSERT_TRUE(errorBoxes.empty()) << errorBoxes.front();
  // A single entry shows that the search ran and matched nothing, so the measurement that follows
  // really covers the placeholder.
  EXPECT_EQ(settings.findChild<QComboBox*>(QStringLiteral("cbb4"))->count(), 1);
  ExpectFits(&settings, "settings, nothing found");
  menu.img5Click();
  ExpectFits(&about, "about");
  // The announcement of a newer version, with a long version title.
  about.SetText(QString::fromStdString(texts::ServiceText(texts::kNewVersionAvailable)) +
                QStringLiteral("Brontal 12.10 [31.12.2027]"));
  ExpectFits(&about, "about, announcing a newer version");
}

TEST_P(TextFitTest, PlayerWindowOnEveryTabWithAPeriodChosen) {
  WriteAllSettings({"0", "0", "0", "0", "NICKNAME", "-", "0"});
  test::WriteBytes(kPlayerListFile, "");
  AppendListRecord(kPlayerListFile, "NICKNAME", "100");
  // Three snapshots of the player listed above under the same id, oldest first, with hours of one
  // and two digits so that the stamps differ in length.
  test::WriteSnapshots("100", {Veteran("23.03.2013 [9:05:03]", 0), Veteran("24.03.2013 [19:05:03]", 1),
                               Veteran("24.12.2013 [23:05:03]", 2)});
  MainMenuWindow menu;
  PlayerWindow window(&menu);
  window.show();
  Settle();
  ASSERT_TRUE(errorBoxes.empty()) << errorBoxes.front();
  // Each snapshot has to appear as an entry before one is chosen, since choosing index 0 in an
  // empty list selects nothing.
  ASSERT_EQ(window.ui().stat.panel.startList->count(), 3);
  window.ui().stat.panel.startList->setCurrentIndex(0);
  ExpectEveryTabFits(&window, window.ui().stat, "player window");

  // The chart takes its period from the lists of the open player window, so that window has to
  // outlive the call; the charts of the other two ids below borrow the same lists.
  ChartWindow* chart = OpenChartWindow(AccountChart("NICKNAME", AccountId::Require("100")),
                                       window.ui().stat.panel.startList, window.ui().stat.panel.endList, &window);
  ASSERT_NE(chart, nullptr);
  ExpectFits(chart, "player's chart window");
  // The sentences in place of a chart: one snapshot, none.
  test::WriteSnapshots("101", {Veteran("24.12.2013 [23:05:03]", 0)});
  test::WriteSnapshots("102", {});
  for (const char* id : {"101", "102"}) {
    ChartWindow* sentence = OpenChartWindow(AccountChart("NICKNAME_OTHER", AccountId::Require(id)),
                                            window.ui().stat.panel.startList, window.ui().stat.panel.endList, &window);
    ASSERT_NE(sentence, nullptr);
    // The third character tells the ids apart: "101" has one snapshot, "102" has none.
    ExpectFits(sentence, std::string("chart window of a player with ") + (id[2] == '1' ? "one snapshot" : "none"));
  }
}

TEST_P(TextFitTest, ClanWindowWithItsMembersOnEveryTabTheActivityAndTheChart) {
  const auto [tag, id] = LargeClan();
  ASSERT_FALSE(tag.empty());
  test::WriteBytes("kl_list.lst", "");
  AppendListRecord(kClanListFile, tag, std::to_string(id));
  // Seven lines ending in CR LF. The fifth is empty, so no player is set, and the sixth names the
  // clan found above.
  test::WriteBytes("setting.stg", "0\r\n0\r\n0\r\n0\r\n\r\n" + tag + "\r\n0\r\n");
  ClanWindow window(nullptr);
  window.show();
  Settle();
  ASSERT_TRUE(errorBoxes.empty()) << errorBoxes.front();
  // With the largest clan chosen, more than one entry is expected; a list left empty would let the
  // measurement pass without checking a member's name.
  ASSERT_GT(window.findChild<QListWidget*>(QStringLiteral("lst1"))->count(), 1);
  ExpectEveryTabFits(&window, window.ui().stat, "clan window");

  QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("img_activity")), Qt::LeftButton);
  ASSERT_NE(window.activityWindow(), nullptr);
  ExpectFits(window.activityWindow(), "clan activity window");

  std::vector<AccountId> members;
  // This test writes no player files itself; they appear while the clan window loads its members.
  // The file name without .pst is the account id, and the order of the ids is unspecified.
  for (const auto& entry : fs::directory_iterator("players"))
    if (entry.path().extension() == ".pst") members.push_back(AccountId::Require(entry.path().stem().string()));
  ASSERT_FALSE(members.empty());
  ChartWindow* chart = OpenChartWindow(ClanChart(tag, members), window.ui().stat.panel.startList,
                                       window.ui().stat.panel.endList, &window);
  ASSERT_NE(chart, nullptr);
  ExpectFits(chart, "clan's chart window");
}

TEST_P(TextFitTest, SetupAndWelcomeWindows) {
  SetupWindow setup(nullptr);
  setup.show();
  // Each realm's directions; then a check without an id, which says what to enter.
  for (int realm = 0; realm < setup.ui().cbbrealm->count(); ++realm) {
    setup.ui().cbbrealm->setCurrentIndex(realm);
    ExpectFits(&setup, "set-up window, realm " + setup.ui().cbbrealm->currentText().toStdString());
  }
  QTest::mouseClick(setup.ui().btncheck, Qt::LeftButton);
  // TextFaults skips empty labels, so without this check a click that did nothing would pass the
  // measurement below.
  EXPECT_FALSE(setup.ui().lblcheck->text().isEmpty());
  ExpectFits(&setup, "set-up window, checked without an id");
  WelcomeWindow welcome(nullptr);
  welcome.show();
  ExpectFits(&welcome, "welcome window");
}

// Every message the program shows through its message window, in English,
// with the variable parts (names, counts, addresses, paths, the server's
// causes) at the sizes the message window's own test gives them, composed as
// the program composes them. (The Russian messages are the message window
// test's.)
class EnglishMessageFitTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    UseInterfaceLanguage(Language::English);  // put back by the program state the fixture holds
  }
};

// The limits are inclusive: 337 by 105 passes, 338 wide fails. A message that is too large does
// not stop the loop, and the trace adds its text to the failure.
void ExpectEachFitsTheMessageWindow(const std::vector<QString>& shown) {
  for (const QString& text : shown) {
    SCOPED_TRACE(text.toStdString());
    const QSize size = MessageTextSize(text);
    EXPECT_LE(size.width(), 337);
    EXPECT_LE(size.height(), 105);
  }
}

TEST_F(EnglishMessageFitTest, EveryFixedMessageAndEveryMessageWithANameFitsTheMessageWindow) {
  using texts::PlatformText;
  using texts::ServiceText;
  using texts::WindowTextUtf8;
  const std::string name = "XNICKX";
  const std::string clan = "IRONW";
  const QString path = QStringLiteral("/home/user/Documents/NICKNAME_2027-01-01.csv");
  std::vector<QString> shown;
  // The pieces come as UTF-8 strings, which fromStdString turns into QString one by one. The list
  // holds its own copies, alive until the loop ends.
  for (const std::string& text : {
           WindowTextUtf8(texts::kNoPlayer),
           WindowTextUtf8(texts::kNoClan),
           WindowTextUtf8(texts::kRefreshFailed),
           texts::ClanLoadFailed("http://127.0.0.1:8480"),
           texts::PlayerRefreshed(name),
           texts::ClanRefreshed(45, 100, clan),
           texts::ClanRefreshStopped(45, 100, clan),
           WindowTextUtf8(texts::kChartModuleMissing),
           ServiceText(texts::kBattleCountUnchanged),
           ServiceText(texts::kCannotOpenDocument),
           ServiceText(texts::kAlreadySaved, {name}),
           ServiceText(texts::kPlayerAdded),
           ServiceText(texts::kPlayerNotAdded),
           ServiceText(texts::kClanAdded),
           ServiceText(texts::kClanNotAdded),
           PlatformText(texts::kAlreadyRunning),
       })
    shown.push_back(QString::fromStdString(text));
  // The exports that succeeded name their file, shortened to fit when it is long.
  for (const char* lead : {texts::kSnapshotsSaved, texts::kChartSaved, texts::kActivitySaved})
    shown.push_back(FilePathMessage(texts::WindowText(lead), path));
  // The last message pushed is the one for kActivitySaved, and here it is compared with the same
  // message built from the untranslated constant. Equality would mean that Russian texts are being
  // measured, so this has to follow the loop directly.
  ASSERT_NE(shown.back(), FilePathMessage(QString::fromUtf8(texts::kActivitySaved), path)) << "the texts are English";
  ExpectEachFitsTheMessageWindow(shown);
}

// The messages that carry a long part of their own on one line: the cause the
// local server named in place of the guessed reasons, a failed export's path
// and reason, the reason the roster's history could not be written.
TEST_F(EnglishMessageFitTest, TheMessagesWithTheServersCauseOrAFileAndItsReasonFitTheMessageWindow) {
  using texts::PlatformText;
  using texts::ServiceText;
  // Status, code and message of each failure. Every one is joined below with three guessed
  // messages, which makes 21 messages, plus the two about files.
  const ServerFailure failures[] = {
      {502, "UPSTREAM_ERROR", "account/info: upstream error 407 INVALID_APPLICATION_ID (field application_id)"},
      {502, "UPSTREAM_ERROR", "account/info: upstream error 407 APPLICATION_IS_BLOCKED"},
      {503, "UPSTREAM_RATE_LIMITED", "account/info: request limit exceeded after 4 tries"},
      {404, "ACCOUNT_NOT_FOUND", "no such account, or its statistics are hidden"},
      {404, "CLAN_NOT_FOUND", "no such clan"},
      {502, "UPSTREAM_UNREACHABLE", "account/info: Couldn't connect to server"},
      {502, "UPSTREAM_MALFORMED", "account/info: the reply is not the API's JSON"},
  };
  std::vector<QString> shown;
  for (const ServerFailure& failure : failures) {
    // The failure is shared state that WithServerCause takes its cause from, so it is set before
    // the messages of this round are composed.
    SetLastServerFailure(failure);
    for (const std::string& guessed :
         {texts::WindowTextUtf8(texts::kRefreshFailed), texts::ClanLoadFailed("http://127.0.0.1:8480"),
          ServiceText(texts::kSearchFailed)})
      shown.push_back(QString::fromStdString(WithServerCause(guessed)));
  }
  // Cleared so that the last failure of the loop does not stay set for whatever runs next.
  SetLastServerFailure(std::nullopt);
  // As the chart and clan activity windows say it: the path, then the reason.
  shown.push_back(texts::WindowText(texts::kExportFailed) + QStringLiteral("/home/user/NICKNAME.csv\n\r") +
                  texts::WindowText(texts::kShortWrite).arg(123456));
  // The error object is built only for its text. It lives until the end of this statement, by
  // which time what() has been copied into the joined string.
  shown.push_back(QString::fromStdString(
      ServiceText(texts::kRosterHistoryFailed) +
      FileAccessError(RosterChangesFile(ClanId::Require("500")), PlatformText(texts::kNoSpace)).what()));
  ExpectEachFitsTheMessageWindow(shown);
}

// Runs the four TextFitTest tests once per language, eight runs in all, with names such as
// Languages/TextFitTest.SetupAndWelcomeWindows/English. The message tests are not parameterized
// and run once.
INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace brontal
