// The player window: its controls, the four tabs on real snapshot files, tab
// switching, and refreshing against the real brontal-statserver.
#include "windows/player_window.h"

#include <QtTest/qtestspontaneevent.h>
#include <httplib.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QShowEvent>
#include <QTest>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "presentation/tab_values.h"
#include "service/download.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "support/http_test_server.h"
#include "support/statserver_process.h"
#include "tests/support/choose_in_list.h"
#include "tests/support/font_colour.h"
#include "tests/support/scoped_env.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/period.h"
#include "windows/stat_controls.h"

namespace brontal {
namespace {

using test::WriteSnapshots;

// The worked examples of the four tabs, as one start and one end snapshot.
TStatRecord StartSnapshot() {
  TStatRecord s;
  // Draws are not stored: 1500 battles less 800 wins and 650 losses leaves the 50 that the general
  // tab shows.
  s.battles = 1500, s.wins = 800, s.losses = 650, s.survived = 500;
  s.destroyed = 2000, s.detected = 1800, s.hit_percent = 64, s.damage = 1500000;
  s.capture_points = 300, s.defense_points = 400;
  s.total_xp = 1200000, s.avg_xp = 800, s.max_xp = 2500;
  s.rating_integrated = 1234, s.rating_battle_avg_performance = 50, s.rating_battle_avg_xp = 60;
  s.rating_battle_wins = 70, s.rating_battles = 80, s.rating_ctf_points = 90, s.rating_damage_dealt = 100;
  s.rating_dropped_ctf_points = 110, s.rating_frags = 120, s.rating_spotted = 130, s.rating_xp = 140;
  s.er = 1023.5;
  s.stamp = "23.03.2013 [9:05:03]";
  return s;
}

// Built on the start snapshot, so a field not set here keeps its value and its tab must show a
// change of zero. The 25 battles between the two are the divisor of the per-battle figures: 30
// more destroyed gives 1.20.
TStatRecord EndSnapshot() {
  TStatRecord e = StartSnapshot();
  e.battles = 1525, e.wins = 812, e.losses = 662, e.survived = 505;
  e.destroyed = 2030, e.detected = 1807, e.hit_percent = 63, e.damage = 1520000;
  // Capture points stay the same and defense points drop to 0, which gives the battle tab one row
  // with no change and one whose end value is zero.
  e.capture_points = 300, e.defense_points = 0;
  e.total_xp = 1215010, e.avg_xp = 796, e.max_xp = 2650;
  e.rating_integrated = 1240, e.rating_battle_avg_performance = 45;
  e.er = 1031.25;
  e.stamp = "24.03.2013 [9:05:03]";
  return e;
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Fixture for tests that drive a player window in a temporary work folder. It owns the menu and
// the windows opened over it, and collects error texts and quit requests so that tests can count
// them.
class PlayerWindowTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    SetLocaleOverride(QLocale::c());
    // These values belong to the whole program, so each test starts from empty ones and not from
    // what an earlier test chose.
    PeriodStart = PeriodEnd = TStatRecord{};
    CurrentPlayer() = TListRecord{};
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    SetQuitter([this] { ++quits; });
    limits.Set("BRONTAL_CONNECT_SECONDS", "2");
    limits.Set("BRONTAL_STALL_SECONDS", "5");
    menu = std::make_unique<MainMenuWindow>();
  }
  void TearDown() override {
    // The windows go first because each was given a raw pointer to the menu, which must outlive
    // them.
    windows.clear();
    menu.reset();
    WorkDirTest::TearDown();
  }

  // pl_list.lst with the player and settings lines 3 and 5.
  static void ChoosePlayer(const std::string& name, const std::string& id, const char* refreshAtOpening = "0") {
    // The list is emptied before it is filled, so a second call does not add to the first. The
    // extra record in front means that the wanted player is not simply the first one.
    test::WriteBytes(kPlayerListFile, "");
    AppendListRecord(kPlayerListFile, "someone", "1");
    AppendListRecord(kPlayerListFile, name, id);
    WriteAllSettings({"0", "0", refreshAtOpening, "0", name, "-", "0"});
  }

  // The player button pressed on the shown menu, when the opening's refresh
  // must fail: its message first, no error box, the menu back on screen.
  void OpenExpectingAFailedRefresh() {
    menu->show();
    Settle();
    menu->img2Click();
    Settle();
    // An ASSERT in a helper leaves only the helper, not the test that called it. It is needed here
    // because the lines below index the messages and take the last opened window.
    ASSERT_FALSE(menu->OpenedWindows().empty());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0],
              "Не удалось обновить статистику!\n\r\n\rВозможные причины:\n\r1. Нет подключения к интернету\n\r2. Не "
              "правильно указан URL игрока\n\r3. Нет доступа к сайту WOT");
    EXPECT_TRUE(errorBoxes.empty());
    EXPECT_TRUE(menu->OpenedWindows().back()->isHidden());
    EXPECT_FALSE(menu->isHidden());
  }

  // Showing the window starts its opening, and settling lets that finish before the test looks at
  // the result. The fixture keeps ownership, so the returned pointer is good until TearDown.
  PlayerWindow* Open() {
    windows.push_back(std::make_unique<PlayerWindow>(menu.get()));
    PlayerWindow* window = windows.back().get();
    window->show();
    Settle();
    return window;
  }
  static void Settle() {
    // Several passes give work that was queued during one pass a chance to run in the next.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // The search goes through all descendants and gives null when the name or the type does not
  // match. Text and Shown use the result directly, so they need a name that exists.
  template <typename T = QWidget>
  static T* Find(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  static std::string Text(QWidget* window, const char* name) {
    return Find<QLabel>(window, name)->text().toStdString();
  }
  // Asks whether the control itself was hidden, not whether it is on screen. Several tests never
  // show their window, and there isVisible would be false for every control.
  static bool Shown(QWidget* window, const char* name) { return !Find(window, name)->isHidden(); }
  static int ActiveTab(PlayerWindow* window) { return static_cast<int>(window->panel().ActiveTab()); }

  // A click where the user would click: on whatever lies on top at the tab's centre.
  static void ClickTab(PlayerWindow* window, int n) {
    // Tabs are numbered from 1 in the tests and from 0 in the array, so tab 2 is tabs[1].
    const QWidget* tab = window->ui().stat.tabs[static_cast<size_t>(n - 1)];
    // The geometry is relative to the tab's parent but is used below as a point in the window,
    // which holds only while the tabs lie directly on the window.
    const QPoint centre = tab->geometry().center();
    QWidget* target = window->childAt(centre);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, centre));
  }

  std::unique_ptr<MainMenuWindow> menu;
  std::vector<std::unique_ptr<PlayerWindow>> windows;
  std::vector<std::string> errorBoxes;
  int quits = 0;
  test::ScopedEnv limits;  // short download limits for every test
};

TEST_F(PlayerWindowTest, EveryControlThePresentationUsesResolves) {
  // Constructed but never shown, so the opening does not run and the checks see the window as it
  // was created.
  PlayerWindow window(menu.get());
  QStringList names = StatControlNames();
  names << QStringLiteral("img1") << QStringLiteral("lbl7") << QStringLiteral("img5") << QStringLiteral("img9");
  // StatControlNames gives 46 of these names and the four added above make 50. A control added to
  // that list or taken from it has to change this number.
  EXPECT_EQ(names.size(), 50);
  for (const QString& name : names) EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name.toStdString();
  EXPECT_EQ(window.size(), QSize(600, 325));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.windowTitle(), U("Бронтал | Игрок: "));
  // At creation: the general tab is active, the rating set hidden, design texts.
  EXPECT_EQ(ActiveTab(&window), 1);
  EXPECT_TRUE(Find(&window, "lblr_1")->isHidden());
  // This design text is overwritten as soon as a tab is drawn, so other tests read it as the sign
  // that no drawing took place.
  EXPECT_EQ(Text(&window, "lbl1"), "result");
  EXPECT_EQ(Text(&window, "lbl11"), "text");
  EXPECT_EQ(Text(&window, "lblr12"), U("Рейтинг эфф.:").toStdString());
  EXPECT_EQ(test::FontColour(Find(&window, "lblr112")), QColor(51, 153, 255));
  EXPECT_EQ(test::FontColour(Find(&window, "lblr12")), QColor(166, 202, 240));
  EXPECT_EQ(test::FontColour(Find(&window, "cbb2")), QColor(148, 148, 148));
}

TEST_F(PlayerWindowTest, OpeningShowsTheWorkedExamplesOnEveryTab) {
  ChoosePlayer("abc", "100");
  WriteSnapshots("100", {StartSnapshot(), EndSnapshot()});
  PlayerWindow* w = Open();
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(errorBoxes.empty()) << errorBoxes.front();
  // Snapshots are already stored and refreshing at opening is off, so the opening has nothing to
  // report.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(w->windowTitle(), U("Бронтал  |  Игрок: ABC"));
  EXPECT_EQ(Find<QComboBox>(w, "cbb1")->currentIndex(), 0);
  EXPECT_EQ(Find<QComboBox>(w, "cbb2")->currentIndex(), 1);

  // General tab (drawn by the opening).
  EXPECT_EQ(Text(w, "lbl11"), U("Боев:").toStdString());
  EXPECT_EQ(Text(w, "lbl1"), "1500 +25");
  // The change is taken before rounding: 812 of 1525 is 53.246% and 800 of 1500 is 53.333%, a
  // difference of -0.087, shown as -0.09. Subtracting the rounded 53.25 and 53.33 would give
  // -0.08.
  EXPECT_EQ(Text(w, "lbl2"), "800 +12 [ 53.33% -0.09% ]");
  EXPECT_EQ(Text(w, "lbl3"), "650 +12 [ 43.33% +0.08% ]");
  // Draws are what wins and losses leave over: 50 of 1500 at the start and 51 of 1525 at the end,
  // so 3.33% grows by 0.01%.
  EXPECT_EQ(Text(w, "lbl4"), "50 +1 [ 3.33% +0.01% ]");
  EXPECT_EQ(Text(w, "lbl5"), "500 +5 [ 33.33% -0.22% ]");
  EXPECT_EQ(test::FontColour(Find(w, "lbl1")), QColor(179, 105, 105));
  EXPECT_EQ(test::FontColour(Find(w, "lbl11")), QColor(189, 79, 79));

  ClickTab(w, 2);
  EXPECT_EQ(ActiveTab(w), 2);
  // The bracket holds the gain per battle within the period, 30 over 25 battles, and not the
  // average over all battles.
  EXPECT_EQ(Text(w, "lbl1"), U("2000 +30   [ 1.20 за бой ]").toStdString());
  EXPECT_EQ(Text(w, "lbl2"), U("1800 +7   [ 0.28 за бой ]").toStdString());
  // The hit rate is already a percentage, so its change is the plain difference of 63 and 64.
  EXPECT_EQ(Text(w, "lbl3"), "64% -1%");
  // 20000 more damage over 25 battles is 800 a battle.
  EXPECT_EQ(Text(w, "lbl4"), U("1500000 +20000   [ 800 за бой ]").toStdString());
  EXPECT_EQ(Text(w, "lbl5"), U("300 +0   [ 0.00 за бой ]").toStdString());
  EXPECT_EQ(Text(w, "lbl6"), "0");  // the end snapshot's field is 0
  EXPECT_EQ(Text(w, "lbl14"), U("Нанес. повреждения:").toStdString());

  ClickTab(w, 3);
  EXPECT_EQ(Text(w, "lbl1"), "1200000 +15010  =  1215010");
  EXPECT_EQ(Text(w, "lbl2"), "800 -4  =  796");
  // The experience gained divided by the battles fought in the period: 15010 over 25 is 600.4,
  // shown without its fraction.
  EXPECT_EQ(Text(w, "lbl3"), "600");
  EXPECT_EQ(Text(w, "lbl4"), "2500 +150  =  2650");
  EXPECT_EQ(Text(w, "lbl12"), U("Средний опыт\\бой:").toStdString());

  ClickTab(w, 4);
  EXPECT_EQ(Text(w, "lblr_11"), "1234 +6");
  EXPECT_EQ(Text(w, "lblr_12"), "50 -5");
  // The end snapshot does not set this rating, so it repeats the start value and the change is
  // zero.
  EXPECT_EQ(Text(w, "lblr_20"), "130 +0");
  // 1031.25 less 1023.5 is 7.75. The start value is written with one decimal here, as its second
  // would be a zero.
  EXPECT_EQ(Text(w, "lblr112"), "1023.5 +7.75");
  EXPECT_EQ(test::FontColour(Find(w, "lblr_1")), QColor(96, 139, 184));
  EXPECT_EQ(test::FontColour(Find(w, "lblr112")), QColor(52, 119, 185));
}

TEST_F(PlayerWindowTest, RussianLocaleWritesCommas) {
  // Replaces the locale set by SetUp, and has to come before the window opens because the opening
  // already writes the numbers of the general tab.
  SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
  ChoosePlayer("abc", "100");
  WriteSnapshots("100", {StartSnapshot(), EndSnapshot()});
  PlayerWindow* w = Open();
  EXPECT_EQ(Text(w, "lbl2"), "800 +12 [ 53,33% -0,09% ]");
  ClickTab(w, 2);
  EXPECT_EQ(Text(w, "lbl1"), U("2000 +30   [ 1,20 за бой ]").toStdString());
  ClickTab(w, 4);
  EXPECT_EQ(Text(w, "lblr112"), "1023,5 +7,75");
}

TEST_F(PlayerWindowTest, OneSnapshotComparesWithItself) {
  ChoosePlayer("abc", "100");
  WriteSnapshots("100", {EndSnapshot()});
  // With a single snapshot both ends of the period are the same record, so every change is zero
  // and no battles lie between them.
  PlayerWindow* w = Open();
  EXPECT_EQ(Text(w, "lbl1"), "1525 +0");
  EXPECT_EQ(Text(w, "lbl2"), "812 +0 [ 53.25% +0.00% ]");
  ClickTab(w, 2);
  // With no battles in the period there is nothing to divide by, and a bare 0 stands in the
  // bracket. The 0.00 in the worked examples is a different case: battles were fought but the
  // counter did not move.
  EXPECT_EQ(Text(w, "lbl1"), U("2030 +0   [ 0 за бой ]").toStdString());
  EXPECT_EQ(Text(w, "lbl3"), "63% +0%");
  ClickTab(w, 3);
  // The experience per battle has the same zero divisor and also shows 0.
  EXPECT_EQ(Text(w, "lbl3"), "0");
  ClickTab(w, 4);
  EXPECT_EQ(Text(w, "lblr112"), "1031.25 +0.00");
}

// Tab switching: the tabs clicked in turn, then which rows and sets show.
struct TabCase {
  const char* what;
  std::vector<int> clicks;
  int active;
  // What must show after the last click: the fifth and sixth rows, the rows sampled from the
  // general set, and the rating set.
  bool row5, row6, general, rating;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.what; }

class TabSwitchTest : public PlayerWindowTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabSwitchTest, RowsAndSetsFollowTheActiveTab) {
  const auto& c = GetParam();
  // The window is not shown and no files are written, so only the clicks decide which controls are
  // hidden.
  PlayerWindow w(menu.get());
  for (int tab : c.clicks) ClickTab(&w, tab);
  EXPECT_EQ(ActiveTab(&w), c.active) << c.what;
  int highlights = 0;
  // Each shown highlight adds one, so a sum of 1 rules out both a tab change that leaves the old
  // highlight on and one that shows none.
  for (const char* name : {"img_tabon_1", "img_tabon_2", "img_tabon_3", "img_tabon_4"}) highlights += Shown(&w, name);
  EXPECT_EQ(highlights, 1) << c.what;
  EXPECT_EQ(Shown(&w, "lbl5") && Shown(&w, "lbl15"), c.row5) << c.what;
  // Joined with "or" so that a case without the sixth row fails if either its value or its caption
  // is left showing.
  EXPECT_EQ(Shown(&w, "lbl6") || Shown(&w, "lbl16"), c.row6) << c.what;
  for (const char* name : {"lbl1", "lbl11", "lbl4", "lbl14"}) EXPECT_EQ(Shown(&w, name), c.general) << c.what << name;
  int ratingShown = 0;
  // Counting by prefix covers the whole rating set, so a single control left shown or hidden by a
  // switch changes the total.
  for (const QString& name : StatControlNames())
    if (name.startsWith(QStringLiteral("lblr")) && !w.findChild<QWidget*>(name)->isHidden()) ++ratingShown;
  EXPECT_EQ(ratingShown, c.rating ? 24 : 0) << c.what;
}

// The first case goes through tab 2 because the window starts on tab 1, where a click would change
// nothing. Tests are named by index since the case descriptions contain spaces, which GoogleTest
// does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, TabSwitchTest,
                         ::testing::Values(TabCase{"general", {2, 1}, 1, true, false, true, false},
                                           TabCase{"battle", {2}, 2, true, true, true, false},
                                           TabCase{"experience", {3}, 3, false, false, true, false},
                                           TabCase{"rating", {4}, 4, false, false, false, true},
                                           TabCase{"rating to general", {4, 1}, 1, true, false, true, false},
                                           TabCase{"battle to experience", {2, 3}, 3, false, false, true, false},
                                           TabCase{"experience back to battle", {2, 3, 2}, 2, true, true, true, false},
                                           TabCase{"rating clicked twice", {4, 4}, 4, false, false, false, true}),
                         [](const auto& test) { return "case" + std::to_string(test.index); });

// Every tab click shows exactly what the tab's computation gives for the period.
TEST_F(PlayerWindowTest, EachTabShowsItsComputedValue) {
  PlayerWindow w(menu.get());
  // The period is set directly, without files or an opening, because a tab click draws from these
  // two program-wide records.
  PeriodStart = StartSnapshot();
  PeriodEnd = EndSnapshot();
  const StatControls& c = w.ui().stat.panel;
  // Tab 1 is active at creation and a click on it would draw nothing, so it comes last, when it is
  // a real switch.
  for (int n : {2, 3, 4, 1}) {
    SCOPED_TRACE(n);
    ClickTab(&w, n);
    // The expected texts come from the same computation the program uses. This test therefore
    // checks that each value reaches the right control, while the worked examples check the
    // numbers.
    const TabView view = ComputeTab(static_cast<Tab>(n), PeriodStart, PeriodEnd);
    for (size_t i = 0; i < kGeneralRows; ++i) {
      EXPECT_EQ(!c.values[i]->isHidden(), !view.UsesRatingSet() && view.general[i].visible) << i;
      // A hidden row may still hold the text of an earlier tab, so its text and colours are not
      // compared.
      if (c.values[i]->isHidden()) continue;
      EXPECT_EQ(c.values[i]->text(), view.general[i].value) << i;
      EXPECT_EQ(c.captions[i]->text(), view.general[i].caption) << i;
      EXPECT_EQ(test::FontColour(c.values[i]), QColor(view.valueColour.r, view.valueColour.g, view.valueColour.b));
    }
    for (size_t i = 0; i < kRatingRows; ++i) {
      // The rating rows are shown or hidden as one set, unlike the general rows, which each have
      // their own visible flag.
      EXPECT_EQ(!c.ratingValues[i]->isHidden(), view.UsesRatingSet()) << i;
      if (view.UsesRatingSet()) {
        EXPECT_EQ(c.ratingValues[i]->text(), view.ratingValues[i]) << i;
      }
    }
    for (size_t i = 0; i < c.highlights.size(); ++i)
      EXPECT_EQ(!c.highlights[i]->isHidden(), i + 1 == static_cast<size_t>(n));
  }
}

TEST_F(PlayerWindowTest, AClickOnTheActiveTabDoesNothing) {
  PlayerWindow w(menu.get());
  ClickTab(&w, 2);
  // Any redraw would write over this marker, so finding it after the second click proves that the
  // click drew nothing.
  Find<QLabel>(&w, "lbl1")->setText(QStringLiteral("marker"));
  ClickTab(&w, 2);
  EXPECT_EQ(Text(&w, "lbl1"), "marker");
  ClickTab(&w, 1);
  // A real switch does redraw. SetUp left both ends of the period empty, and a zero end value is
  // shown as a bare 0 without a change.
  EXPECT_EQ(Text(&w, "lbl1"), "0");
}

TEST_F(PlayerWindowTest, ChoosingAnEndBeforeTheStartMovesTheStart) {
  ChoosePlayer("abc", "100");
  TStatRecord middle = EndSnapshot();
  middle.stamp = "23.03.2013 [12:00:00]";
  middle.battles = 1510;
  WriteSnapshots("100", {StartSnapshot(), middle, EndSnapshot()});
  PlayerWindow* w = Open();
  // With three snapshots the opening picks the last two, rows 1 and 2, not the first and the last.
  EXPECT_EQ(Find<QComboBox>(w, "cbb1")->currentIndex(), 1);
  Find<QComboBox>(w, "cbb2")->setCurrentIndex(0);
  // Setting the index from code does not emit the combo box's activated signal, so the handler is
  // called by hand. The next test goes through the signal itself.
  w->cbb2Change();
  EXPECT_EQ(Find<QComboBox>(w, "cbb1")->currentIndex(), 0);
  // Both ends are now row 0, so the start snapshot is compared with itself.
  EXPECT_EQ(Text(w, "lbl1"), "1500 +0");
}

// Both dates chosen in the lists' own drop-downs (their `activated` signal, as
// a user's choice): the period rule, the redraw of the active tab.
TEST_F(PlayerWindowTest, DatesChosenInTheListsOwnDropDowns) {
  ChoosePlayer("abc", "100");
  TStatRecord middle = EndSnapshot();
  middle.stamp = "23.03.2013 [12:00:00]";
  middle.battles = 1510;
  WriteSnapshots("100", {StartSnapshot(), middle, EndSnapshot()});
  PlayerWindow* w = Open();
  auto* start = Find<QComboBox>(w, "cbb1");
  auto* end = Find<QComboBox>(w, "cbb2");
  ASSERT_EQ(start->currentIndex(), 1);
  ASSERT_EQ(end->currentIndex(), 2);
  // An end before the start moves the start.
  test::ChooseInList(end, 0);
  EXPECT_EQ(start->currentIndex(), 0);
  EXPECT_EQ(Text(w, "lbl1"), "1500 +0");
  // The whole run, on the rating tab, which stays active.
  ClickTab(w, 4);
  test::ChooseInList(end, 2);
  EXPECT_EQ(start->currentIndex(), 0);
  EXPECT_TRUE(Shown(w, "img_tabon_4"));
  EXPECT_TRUE(Shown(w, "lblr_11"));
  // Kept for the last check: over rows 0 to 2 the change is 7.75, while at the end both dates
  // stand on row 2 and it is zero.
  const std::string wholeRun = Text(w, "lblr112");
  // A start after the end moves the end.
  ClickTab(w, 1);
  // Puts the end on row 1 so that the start chosen next, row 2, really lies after it.
  test::ChooseInList(end, 1);
  test::ChooseInList(start, 2);
  EXPECT_EQ(end->currentIndex(), 2);
  EXPECT_EQ(Text(w, "lbl1"), std::to_string(EndSnapshot().battles) + " +0");
  EXPECT_TRUE(Shown(w, "img_tabon_1"));
  ClickTab(w, 4);
  EXPECT_NE(Text(w, "lblr112"), wholeRun);
  EXPECT_TRUE(errorBoxes.empty());
}

// Three snapshots with one stamp (a clock set back): each is chosen in the
// lists' drop-downs by its row and shows its own counters on the tab.
TEST_F(PlayerWindowTest, SnapshotsWithOneStampAreEachChosenInTheDropDowns) {
  ChoosePlayer("abc", "100");
  std::vector<TStatRecord> records;
  for (int i = 0; i < 3; ++i) {
    TStatRecord r = EndSnapshot();
    // Only the battle counts, 1500, 1510 and 1520, tell the three records apart, so the label
    // shows which row was really read.
    r.battles = 1500 + 10 * i;
    records.push_back(r);
  }
  WriteSnapshots("100", records);
  PlayerWindow* w = Open();
  auto* start = Find<QComboBox>(w, "cbb1");
  auto* end = Find<QComboBox>(w, "cbb2");
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    // Both lists are set to the same row, so the label must show that row's own count with a
    // change of zero.
    test::ChooseInList(end, row);
    test::ChooseInList(start, row);
    // All rows carry the same text, so a lookup by text could not tell which one was chosen.
    EXPECT_EQ(end->itemText(row).toStdString(), EndSnapshot().stamp);
    EXPECT_EQ(Text(w, "lbl1"), std::to_string(1500 + 10 * row) + " +0");
  }
  // The loop left both lists on row 2, so moving only the start to row 0 spans all three records:
  // 1520 less 1500 is 20.
  test::ChooseInList(start, 0);
  EXPECT_EQ(Text(w, "lbl1"), "1500 +20");
  test::ChooseInList(end, 1);
  EXPECT_EQ(Text(w, "lbl1"), "1500 +10");
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(PlayerWindowTest, AMissingPlayerListIsAFileErrorAndKeepsTheDesignTexts) {
  // Only the settings are written, so the opening finds a chosen player but no list file to look
  // the name up in.
  WriteAllSettings({"0", "0", "0", "0", "abc", "-", "0"});
  PlayerWindow* w = Open();
  ASSERT_EQ(errorBoxes.size(), 1u);
  EXPECT_NE(errorBoxes[0].find("pl_list.lst"), std::string::npos) << errorBoxes[0];
  // The design text is still there, so the opening stopped before it drew a tab.
  EXPECT_EQ(Text(w, "lbl1"), "result");
}

TEST_F(PlayerWindowTest, AnEmptyPlayerNameLeavesTheDesignCaption) {
  test::WriteBytes(kPlayerListFile, "");
  // The only record has an empty name, and the name in the settings matches nothing. The title
  // then has no name to show, while the id 100 still leads to the stored snapshots.
  AppendListRecord(kPlayerListFile, "", "100");
  WriteAllSettings({"0", "0", "0", "0", "nobody", "-", "0"});
  WriteSnapshots("100", {StartSnapshot(), EndSnapshot()});
  PlayerWindow* w = Open();
  EXPECT_TRUE(errorBoxes.empty());
  EXPECT_EQ(w->windowTitle(), U("Бронтал | Игрок: "));
  EXPECT_EQ(Text(w, "lbl1"), "1500 +25");  // the last record read is the one shown
}

TEST_F(PlayerWindowTest, OnlyTheProgramsOwnShowingRunsTheOpening) {
  // A missing player list makes every opening fail with one error box, which counts the openings.
  WriteAllSettings({"0", "0", "0", "0", "abc", "-", "0"});
  PlayerWindow* w = Open();
  ASSERT_EQ(errorBoxes.size(), 1u);
  // Qt marks events from the window system as spontaneous, and that mark is how this showing can
  // be told from the program's own call to show().
  QShowEvent restored;  // as the window system sends it when the window comes back from minimised
  QSpontaneKeyEvent::setSpontaneous(&restored);
  // The cast is needed because event() is public in QObject but protected in QWidget.
  static_cast<QObject*>(w)->event(&restored);  // sendEvent would clear the flag
  Settle();
  EXPECT_EQ(errorBoxes.size(), 1u);
  w->hide();
  // This showing comes from the program, so the opening runs again and fails with a second box.
  w->show();
  Settle();
  EXPECT_EQ(errorBoxes.size(), 2u);
}

TEST_F(PlayerWindowTest, CloseBoxEndsTheProgramAndBackReturnsToTheMenu) {
  ChoosePlayer("abc", "100");
  WriteSnapshots("100", {StartSnapshot(), EndSnapshot()});
  PlayerWindow* w = Open();
  // Going back hides this window and shows the menu without asking the program to quit.
  w->img9Click();
  EXPECT_TRUE(w->isHidden());
  EXPECT_FALSE(menu->isHidden());
  EXPECT_EQ(quits, 0);
  w->show();
  Settle();
  // Closing is the other way out and must ask to quit exactly once. The window is shown again
  // first, since going back had hidden it.
  w->close();
  EXPECT_EQ(quits, 1);
}

// Against the real statistics server.
class PlayerWindowServerTest : public PlayerWindowTest {
 protected:
  // The base part comes first because it prepares the work folder and the menu. Then the server
  // starts, the program is pointed at it, and the server's first player becomes the one under
  // test.
  void SetUp() override {
    PlayerWindowTest::SetUp();
    server = std::make_unique<test::StatServerProcess>();
    env.Set("BRONTAL_API_HOST", server->hostPort());
    const auto players = server->World().at("players");
    ASSERT_FALSE(players.empty());
    name = players.at(0).at("name").get<std::string>();
    // The id is a number in the server's data, but the saved list and AccountId take it as text.
    id = std::to_string(players.at(0).at("id").get<long long>());
  }
  void TearDown() override {
    // The windows and the menu go before the server stops, so none of them outlives the server it
    // was using.
    PlayerWindowTest::TearDown();
    server.reset();
  }
  // Each refresh one minute later, so two snapshots never share a stamp.
  void NextMinute() {
    now = now.addSecs(60);
    // The clock reads the member each time it is asked, so the captured fixture has to live as
    // long as this clock is in use.
    SetClock([this] { return now; });
  }
  // The first call of NextMinute moves this to 9:06:03, which is the earliest time a test that
  // uses it sees.
  QDateTime now{QDate(2013, 3, 24), QTime(9, 5, 3)};
  void Advance(int battles) { server->Advance(std::stoll(id), battles); }

  std::unique_ptr<test::StatServerProcess> server;
  test::ScopedEnv env;
  std::string name;
  std::string id;
};

TEST_F(PlayerWindowServerTest, FirstOpeningRefreshesThenARefreshStoresTheChange) {
  // The clock is set before the window opens because the opening itself stores the first snapshot.
  NextMinute();
  ChoosePlayer(name, id);
  // No snapshot of this player is stored yet, and that alone makes the opening refresh, although
  // the setting for it is off.
  PlayerWindow* w = Open();
  ASSERT_TRUE(errorBoxes.empty()) << errorBoxes.front();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Статистика игрока " + name + " обновлена и сохраненна!");
  EXPECT_EQ(w->windowTitle(), U("Бронтал  |  Игрок: ") + QString::fromStdString(UpperLatin(name)));
  EXPECT_EQ(Find<QComboBox>(w, "cbb1")->count(), 1);
  EXPECT_EQ(ReadSnapshots(AccountId::Require(id)).size(), 1u);
  const int battles = ReadSnapshots(AccountId::Require(id))[0].battles;
  // With one snapshot the period compares it with itself, hence no change.
  EXPECT_EQ(Text(w, "lbl1"), std::to_string(battles) + " +0");

  // An unchanged battle count stores nothing and says so.
  w->img5Click();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Количество боев не изменилось");

  // Seven battles make the count differ, which is what lets the next refresh store a snapshot.
  // They come back as the +7 at the end of the test.
  Advance(7);
  NextMinute();
  ClickTab(w, 4);
  w->img5Click();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2], messages[0]);
  ASSERT_EQ(ReadSnapshots(AccountId::Require(id)).size(), 2u);
  // After the refresh the end of the period stands on the new snapshot, row 1.
  EXPECT_EQ(Find<QComboBox>(w, "cbb2")->currentIndex(), 1);
  EXPECT_EQ(ActiveTab(w), 4);  // the rating tab was redrawn and stays active
  ClickTab(w, 1);
  EXPECT_EQ(Text(w, "lbl1"), std::to_string(battles) + " +7");
}

TEST_F(PlayerWindowServerTest, RefreshAtOpeningRunsASecondTime) {
  // With no snapshots the opening refreshes once for want of data, and the setting asks for
  // another refresh. The server has not moved on in between, so the second reports an unchanged
  // battle count.
  ChoosePlayer(name, id, "1");
  Open();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Количество боев не изменилось");
}

TEST_F(PlayerWindowTest, WithoutAServerTheFailureIsShownAndTheMenuReturns) {
  test::ScopedEnv env;
  // Normally nothing listens on this local port, so the connection is refused. With no snapshots
  // stored, the opening has to try the download.
  env.Set("BRONTAL_API_HOST", "127.0.0.1:1");
  ChoosePlayer("abc", "100");
  OpenExpectingAFailedRefresh();
  // A failed download must not leave a snapshot behind.
  EXPECT_TRUE(ReadSnapshots("100").empty());
}

TEST_F(PlayerWindowTest, APlayerWithoutAUsableSavedIdIsAFailedRefresh) {
  // Line 5 names a player the saved list does not hold (all were deleted), or
  // the list holds an id that is not digits: no file and no request.
  for (const char* listed : {"", "../x"}) {
    SCOPED_TRACE(listed);
    test::WriteBytes(kPlayerListFile, "");
    // For the empty entry the list file stays empty, which is the case of the deleted players.
    if (*listed) AppendListRecord(kPlayerListFile, "abc", listed);
    WriteAllSettings({"0", "0", "0", "0", "abc", "-", "0"});
    // The current player is program-wide, so the second round must not begin with what the first
    // one left there.
    CurrentPlayer() = TListRecord{};
    messages.clear();
    OpenExpectingAFailedRefresh();
    EXPECT_EQ(messages.size(), 1u);
    // is_empty throws when the path does not exist, so this also needs the players folder to be
    // there, with nothing in it.
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path("players")));
  }
}

TEST_F(PlayerWindowTest, AnErrorReplyIsAFailedRefreshAndTheMenuReturns) {
  // A service that answers 200 with an error body instead of statistics.
  test::HttpTestServer service;
  // The route answers only for account 100, and the handler leaves the status at its default of
  // 200. The failure therefore has to be recognised from the body.
  service.server().Get(R"(/community/accounts/100/api/1\.0/)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\n  \"status\": \"error\", \n  \"error\": \"ACCOUNT_ID_NOT_FOUND\"\n}\n", "application/json");
  });
  test::ScopedEnv env;
  env.Set("BRONTAL_API_HOST", service.Start());
  ChoosePlayer("abc", "100");
  OpenExpectingAFailedRefresh();
  EXPECT_TRUE(ReadSnapshots("100").empty());
}

}  // namespace
}  // namespace brontal
