// The player and clan windows driven by keys alone, against the real
// statistics server: Tab reaches every control that acts, Enter or Space
// presses it, Ctrl+1..4 switch the tabs, F5 (and Shift+F5) refresh, Escape
// goes back to the main menu; the focus mark shows only after a key. No
// mouse event takes part unless a case says so.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "platform/shell.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "support/statserver_process.h"
#include "tests/support/roster_lookup.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_work_dir.h"
#include "windows/chart_window.h"
#include "windows/clan_activity_window.h"
#include "windows/clan_window.h"
#include "windows/handler_guard.h"
#include "windows/key_button.h"
#include "windows/main_menu_window.h"
#include "windows/player_window.h"
#include "windows/stat_panel.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class MouseCounter : public QObject {
 public:
  MouseCounter() { qApp->installEventFilter(this); }
  ~MouseCounter() override { qApp->removeEventFilter(this); }
  int events = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
        type == QEvent::MouseMove)
      ++events;
    return false;
  }
};

// The pixels a widget draws on a transparent ground: the focus mark's.
int MarkedPixels(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  int marked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) ++marked;
  return marked;
}

class WindowKeysTest : public test::WorkDirTest {
 protected:
  static void SetUpTestSuite() {
    server_ = new test::StatServerProcess();
    world_ = new json(server_->World());
  }
  static void TearDownTestSuite() {
    delete world_;
    delete server_;
    world_ = nullptr;
    server_ = nullptr;
  }
  void SetUp() override {
    WorkDirTest::SetUp();
    for (const char* name : {"BRONTAL_API_HOST", "BRONTAL_SITE_HOST"}) env_.Set(name, server_->hostPort());
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    SetQuitter([this] { ++quits; });
    SetUrlOpener([this](const std::string& url) { urls.push_back(url); });
    SetKeyboardInUse(false);
    // A minute on at every reading: each refresh stores a snapshot of its own.
    SetClock([this] { return QDateTime(QDate(2027, 1, 1), QTime(9, 0)).addSecs(60 * ++ticks_); });
    test::WriteBytes(kPlayerListFile, "");
    test::WriteBytes(kClanListFile, "");
    menu = std::make_unique<MainMenuWindow>();
  }
  void TearDown() override {
    menu.reset();
    WorkDirTest::TearDown();
  }

  // A key as the window system gives it: to the window's focused control.
  static void Press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
  }
  static std::string Focused(QWidget* window) {
    return window->focusWidget() ? window->focusWidget()->objectName().toStdString() : std::string();
  }
  static std::vector<std::string> TabThrough(QWidget* window, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      Press(window, Qt::Key_Tab);
      names.push_back(Focused(window));
    }
    return names;
  }
  // Tab until the control named has the focus (at most once round).
  static void TabTo(QWidget* window, const std::string& name) {
    for (int i = 0; i < 20 && Focused(window) != name; ++i) Press(window, Qt::Key_Tab);
    ASSERT_EQ(Focused(window), name);
  }
  static Tab ActiveTab(QWidget* window) {
    for (int i = 1; i <= 4; ++i)
      if (window->findChild<QWidget*>(QStringLiteral("img_tabon_%1").arg(i))->isVisibleTo(window))
        return static_cast<Tab>(i);
    return static_cast<Tab>(0);
  }
  static size_t Snapshots(const std::string& accountId) {
    std::error_code error;
    const auto size = fs::file_size(WorkPath(SnapshotFile(AccountId::Require(accountId))), error);
    return error ? 0 : static_cast<size_t>(size) / kStatRecordSize;
  }
  static std::vector<ChartWindow*> Charts(QWidget* owner) {
    const QList<ChartWindow*> found = owner->findChildren<ChartWindow*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
  }
  QWidget* Opened() { return menu->OpenedWindows().empty() ? nullptr : menu->OpenedWindows().back().get(); }
  // Focus back on window after a chart took it.
  static void Activate(QWidget* window) {
    window->activateWindow();
    QApplication::processEvents();
  }

  static test::StatServerProcess* server_;
  static json* world_;
  test::ScopedEnv env_;
  std::unique_ptr<MainMenuWindow> menu;
  std::vector<std::string> errorBoxes;
  std::vector<std::string> urls;
  int quits = 0;
  MouseCounter mouse;

 private:
  int ticks_ = 0;
};

test::StatServerProcess* WindowKeysTest::server_ = nullptr;
json* WindowKeysTest::world_ = nullptr;

TEST_F(WindowKeysTest, PlayerWindowWithKeysAlone) {
  const json& player = (*world_)["players"][0];
  const std::string name = player["name"].get<std::string>();
  const std::string id = std::to_string(player["id"].get<long long>());
  AppendListRecord(kPlayerListFile, name, id);
  WriteAllSettings({"0", "0", "0", "0", name, "-", "0"});
  menu->show();
  QApplication::processEvents();

  // Enter on the menu's player button: the first opening has no snapshot and refreshes.
  Press(menu.get(), Qt::Key_Return);
  QWidget* window = Opened();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  EXPECT_TRUE(menu->isHidden());
  ASSERT_EQ(Snapshots(id), 1u);
  EXPECT_EQ(Focused(window), "key_img_tab_1") << "the first tab has the focus at show";
  EXPECT_GT(MarkedPixels(window->findChild<QWidget*>(QStringLiteral("key_img_tab_1"))), 0)
      << "the keyboard is in use: the mark shows at once";

  // Tab visits every control that acts, round to where it began.
  EXPECT_EQ(TabThrough(window, 9),
            (std::vector<std::string>{"key_img_tab_2", "key_img_tab_3", "key_img_tab_4", "cbb1", "cbb2",
                                      "key_img_chart", "key_img9", "key_img5", "key_img_tab_1"}));
  Press(window, Qt::Key_Backtab);
  EXPECT_EQ(Focused(window), "key_img5");

  // The tabs: Enter or Space on a tab's key, and Ctrl+1..4 from anywhere.
  TabTo(window, "key_img_tab_3");
  Press(window, Qt::Key_Space);
  EXPECT_EQ(ActiveTab(window), Tab::Experience);
  TabTo(window, "key_img_tab_2");
  Press(window, Qt::Key_Return);
  EXPECT_EQ(ActiveTab(window), Tab::Battle);
  TabTo(window, "cbb2");
  for (int i = 4; i >= 1; --i) {
    Press(window, Qt::Key_1 + i - 1, Qt::ControlModifier);
    EXPECT_EQ(ActiveTab(window), static_cast<Tab>(i)) << "Ctrl+" << i;
  }
  EXPECT_EQ(Focused(window), "cbb2") << "a tab key leaves the focus where it was";

  // F5 refreshes: a battle played, one snapshot more and the report.
  server_->Advance(player["id"].get<long long>(), 2);
  messages.clear();
  Press(window, Qt::Key_F5);
  EXPECT_EQ(Snapshots(id), 2u);
  EXPECT_EQ(messages, std::vector<std::string>{"Статистика игрока " + name + " обновлена и сохраненна!"});
  EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("cbb1"))->count(), 2);
  // The period with the arrow keys on a focused date list: the end back to
  // the first snapshot, so the battles of the period are none.
  auto* end = window->findChild<QComboBox*>(QStringLiteral("cbb2"));
  auto* battles = window->findChild<QLabel*>(QStringLiteral("lbl1"));
  ASSERT_EQ(end->currentIndex(), 1);
  EXPECT_TRUE(battles->text().endsWith(QStringLiteral(" +2"))) << battles->text().toStdString();
  TabTo(window, "cbb2");
  Press(window, Qt::Key_Up);
  EXPECT_EQ(end->currentIndex(), 0);
  EXPECT_TRUE(battles->text().endsWith(QStringLiteral(" +0"))) << battles->text().toStdString();
  Press(window, Qt::Key_Down);
  EXPECT_TRUE(battles->text().endsWith(QStringLiteral(" +2"))) << battles->text().toStdString();

  // And the refresh icon on Enter: nothing played, so nothing stored.
  messages.clear();
  TabTo(window, "key_img5");
  Press(window, Qt::Key_Enter);
  EXPECT_EQ(messages, std::vector<std::string>{"Количество боев не изменилось"});

  // The chart icon on Space opens the player's chart.
  TabTo(window, "key_img_chart");
  Press(window, Qt::Key_Space);
  ASSERT_EQ(Charts(window).size(), 1u);
  Charts(window).front()->close();
  Activate(window);

  // Escape: back to the main menu, as the back icon; the program goes on.
  Press(window, Qt::Key_Escape);
  EXPECT_TRUE(window->isHidden());
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(quits, 0);
  // And the back icon on Enter, from a second opening.
  Press(menu.get(), Qt::Key_Return);
  ASSERT_EQ(menu->OpenedWindows().size(), 2u);
  TabTo(Opened(), "key_img9");
  Press(Opened(), Qt::Key_Return);
  EXPECT_TRUE(Opened()->isHidden());
  EXPECT_TRUE(menu->isVisible());

  EXPECT_EQ(mouse.events, 0);
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(WindowKeysTest, ClanWindowWithKeysAlone) {
  const json* clan = nullptr;
  for (const auto& c : (*world_)["clans"])
    if (c["abbreviation"] == "OWLS") clan = &c;
  ASSERT_NE(clan, nullptr);
  const long long clanId = (*clan)["id"].get<long long>();
  AppendListRecord(kClanListFile, "OWLS", std::to_string(clanId));
  WriteAllSettings({"0", "0", "0", "0", "-", "OWLS", "0"});
  menu->show();
  QApplication::processEvents();

  // Tab to the menu's clan button and Enter: the window opens on its first member.
  Press(menu.get(), Qt::Key_Tab);
  Press(menu.get(), Qt::Key_Return);
  QWidget* window = Opened();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  QApplication::processEvents();
  auto* members = window->findChild<QListWidget*>(QStringLiteral("lst1"));
  ASSERT_EQ(members->count(), 12);
  EXPECT_EQ(Focused(window), "lst1") << "the member list has the focus at show";
  auto* mark = window->findChild<FocusMark*>(QStringLiteral("focus_mark"));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->Around(), members);
  EXPECT_EQ(mark->geometry(), members->geometry().adjusted(-1, -1, 1, 1));
  EXPECT_GT(MarkedPixels(mark), 0);

  EXPECT_EQ(TabThrough(window, 18),
            (std::vector<std::string>{"key_img2", "key_img3", "key_img_tab_1", "key_img_tab_2", "key_img_tab_3",
                                      "key_img_tab_4", "cbb1", "cbb2", "key_img_activity", "key_img_chart", "key_img9",
                                      "key_img4", "key_img10", "key_img_chart_clan", "txt1", "lst1", "key_img2",
                                      "key_img3"}));

  // Next and previous on Enter and Space, the arrows in the list.
  const auto shown = [&] { return ClanState().currentMember; };
  const auto rowOf = [&] { return members->currentRow(); };
  ASSERT_EQ(rowOf(), 0);
  TabTo(window, "key_img3");
  Press(window, Qt::Key_Return);
  Press(window, Qt::Key_Space);
  EXPECT_EQ(rowOf(), 2);
  const std::string third = shown();
  EXPECT_EQ(third, test::RosterAccountId(ClanId::Require(std::to_string(clanId)), ToCp1251(members->item(2)->text())));
  TabTo(window, "key_img2");
  Press(window, Qt::Key_Enter);
  EXPECT_EQ(rowOf(), 1);
  TabTo(window, "lst1");
  Press(window, Qt::Key_Down);
  EXPECT_EQ(rowOf(), 2);
  EXPECT_EQ(shown(), third);

  // The search box, reached with Tab, gives up its hint; typing finds a member.
  TabTo(window, "txt1");
  auto* search = window->findChild<QLineEdit*>(QStringLiteral("txt1"));
  EXPECT_EQ(search->text(), QString());
  EXPECT_EQ(mark->Around(), search);
  const QString wanted = members->item(7)->text();
  for (const QChar c : wanted) QTest::keyClick(window->windowHandle(), c.toLatin1());
  EXPECT_EQ(rowOf(), 7);

  // The profile icon on Enter opens the member on show.
  TabTo(window, "key_img10");
  Press(window, Qt::Key_Return);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0], "http://" + server_->hostPort() + "/community/accounts/" + shown());

  // Ctrl+1..4 switch the tabs wherever the focus is.
  for (int i : {3, 2, 4, 1}) {
    Press(window, Qt::Key_1 + i - 1, Qt::ControlModifier);
    EXPECT_EQ(ActiveTab(window), static_cast<Tab>(i)) << "Ctrl+" << i;
  }
  TabTo(window, "key_img_tab_4");
  Press(window, Qt::Key_Space);
  EXPECT_EQ(ActiveTab(window), Tab::Rating);

  // F5 refreshes the member on show, and only that one.
  const std::string member = shown();
  const std::string other =
      test::RosterAccountId(ClanId::Require(std::to_string(clanId)), ToCp1251(members->item(0)->text()));
  const size_t before = Snapshots(member);
  const size_t otherBefore = Snapshots(other);
  server_->Advance(std::stoll(member), 1);
  server_->Advance(std::stoll(other), 1);
  Press(window, Qt::Key_F5);
  EXPECT_EQ(Snapshots(member), before + 1);
  EXPECT_EQ(Snapshots(other), otherBefore);

  // Shift+F5 refreshes all: the other member's battle is stored now.
  messages.clear();
  Press(window, Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(Snapshots(other), otherBefore + 1);
  EXPECT_EQ(messages, std::vector<std::string>{"Статистика 1\\12 игроков клана OWLS\n\rобновлена и сохраненна!"});
  EXPECT_EQ(shown(), member) << "the member on show stays";
  // And the refresh-all icon on Enter.
  messages.clear();
  TabTo(window, "key_img4");
  Press(window, Qt::Key_Return);
  EXPECT_EQ(messages, std::vector<std::string>{"Статистика 0\\12 игроков клана OWLS\n\rобновлена и сохраненна!"});

  // The member's chart and the clan's chart on their icons.
  TabTo(window, "key_img_chart");
  Press(window, Qt::Key_Space);
  ASSERT_EQ(Charts(window).size(), 1u);
  EXPECT_EQ(Charts(window).front()->windowTitle(),
            QStringLiteral("Бронтал  |  График: ") + members->currentItem()->text().toUpper());
  Charts(window).front()->close();
  Activate(window);
  TabTo(window, "key_img_chart_clan");
  Press(window, Qt::Key_Return);
  ASSERT_EQ(Charts(window).size(), 1u);
  EXPECT_EQ(Charts(window).front()->windowTitle(), QStringLiteral("Бронтал  |  График: OWLS"));
  Charts(window).front()->close();
  Activate(window);
  // The clan's activity on its icon.
  TabTo(window, "key_img_activity");
  Press(window, Qt::Key_Return);
  ClanActivityWindow* activity = static_cast<ClanWindow*>(window)->activityWindow();
  ASSERT_NE(activity, nullptr);
  EXPECT_EQ(activity->windowTitle(), QStringLiteral("Бронтал  |  Активность клана: OWLS"));
  activity->close();
  QApplication::processEvents();
  Activate(window);

  // Escape: back to the main menu; the back icon on Enter from a second opening.
  Press(window, Qt::Key_Escape);
  EXPECT_TRUE(window->isHidden());
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(quits, 0);
  Press(menu.get(), Qt::Key_Tab);
  Press(menu.get(), Qt::Key_Return);
  ASSERT_EQ(menu->OpenedWindows().size(), 2u);
  QApplication::processEvents();
  TabTo(Opened(), "key_img9");
  Press(Opened(), Qt::Key_Return);
  EXPECT_TRUE(Opened()->isHidden());
  EXPECT_TRUE(menu->isVisible());

  EXPECT_EQ(mouse.events, 0);
  EXPECT_TRUE(errorBoxes.empty());
}

// Opened with the mouse, a window shows no focus mark; the first key shows
// it, the next mouse press hides it again. Both kinds of mark: a key's
// (the icons and tabs) and the fields' (date lists, search, member list).
TEST_F(WindowKeysTest, TheFocusMarkShowsOnlyAfterAKey) {
  const json& player = (*world_)["players"][1];
  const std::string name = player["name"].get<std::string>();
  AppendListRecord(kPlayerListFile, name, std::to_string(player["id"].get<long long>()));
  WriteAllSettings({"0", "0", "0", "0", name, "-", "0"});
  menu->show();
  QApplication::processEvents();
  EXPECT_EQ(MarkedPixels(menu->findChild<QWidget*>(QStringLiteral("key_img2"))), 0)
      << "the menu's player button has the focus but no frame";
  QTest::mouseClick(menu->findChild<QWidget*>(QStringLiteral("img2")), Qt::LeftButton);
  QApplication::processEvents();
  QWidget* window = Opened();
  ASSERT_TRUE(window && window->isVisible());
  auto* firstTab = window->findChild<QWidget*>(QStringLiteral("key_img_tab_1"));
  auto* secondTab = window->findChild<QWidget*>(QStringLiteral("key_img_tab_2"));
  auto* mark = window->findChild<FocusMark*>(QStringLiteral("focus_mark"));
  ASSERT_TRUE(firstTab && secondTab && mark);
  EXPECT_EQ(Focused(window), "key_img_tab_1");
  EXPECT_EQ(MarkedPixels(firstTab), 0);

  Press(window, Qt::Key_Tab);
  EXPECT_EQ(MarkedPixels(firstTab), 0);
  EXPECT_GT(MarkedPixels(secondTab), 0);
  TabTo(window, "cbb1");
  EXPECT_EQ(MarkedPixels(secondTab), 0);
  EXPECT_EQ(mark->geometry(), window->findChild<QWidget*>(QStringLiteral("cbb1"))->geometry().adjusted(-1, -1, 1, 1));
  EXPECT_GT(MarkedPixels(mark), 0);

  // A mouse press on the background: the focus stays, its mark goes.
  QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("img1")), Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_EQ(Focused(window), "cbb1");
  EXPECT_EQ(MarkedPixels(mark), 0);
  Press(window, Qt::Key_Backtab);
  EXPECT_GT(MarkedPixels(window->findChild<QWidget*>(QStringLiteral("key_img_tab_4"))), 0);
  EXPECT_EQ(mark->Around(), nullptr);
  EXPECT_EQ(MarkedPixels(mark), 0);
  EXPECT_TRUE(errorBoxes.empty());
}

}  // namespace
}  // namespace brontal
