// The main menu, the message window, the about window and the handler guard.
#include <QtTest/qtestspontaneevent.h>
#include <httplib.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/message.h"
#include "platform/shell.h"
#include "platform/texts.h"
#include "platform/translation.h"
#include "service/clan.h"
#include "service/download.h"
#include "service/urls.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "support/statserver_process.h"
#include "tests/support/font_colour.h"
#include "tests/support/scoped_env.h"
#include "tests/support/strange_files.h"
#include "tests/support/temp_work_dir.h"
#include "windows/about_window.h"
#include "windows/clan_window.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/message_window.h"
#include "windows/player_window.h"
#include "windows/settings_window.h"

namespace brontal {
namespace {

// The expected texts are Cyrillic literals in UTF-8, so they are decoded as such before being
// compared with a QString.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Error boxes, quitting and opened links are turned into records here, so that a test can check
// them without a dialog, an ended process or a browser.
class MainMenuTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    SetQuitter([this] { ++quits; });
    SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    limits.Set("BRONTAL_CONNECT_SECONDS", "2");
    limits.Set("BRONTAL_STALL_SECONDS", "5");
    // The flag is reached through a function and outlives a single test. Left true by one test, it
    // could keep a later one from seeing its announcement.
    NewVersionShown() = false;
    menu = std::make_unique<MainMenuWindow>();
    about = std::make_unique<AboutWindow>(menu.get());
    // The menu gets a plain pointer; the fixture keeps ownership of the about window.
    menu->SetAboutWindowMaker([this] { return about.get(); });
  }
  // The about window was built with a pointer to the menu, so it is destroyed while that menu
  // still exists.
  void TearDown() override {
    about.reset();
    menu.reset();
    WorkDirTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The arguments become lines five, six and seven of the settings; the tests use "-" for a name
  // that is not set.
  static void Settings(const std::string& player, const std::string& clan, const std::string& checkUpdates) {
    WriteAllSettings({"0", "0", "0", "0", player, clan, checkUpdates});
  }
  // The result is null when the window has no child of that name and type, so a misspelt name
  // shows up as a null pointer and not as a failed search.
  template <typename T = QWidget>
  T* Find(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  // The event goes straight to the widget with no button held, so the test does not depend on
  // where the real pointer is.
  static void MoveOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }
  QString AboutText() { return Find<QLabel>(about.get(), "lbl2")->text(); }

  std::unique_ptr<MainMenuWindow> menu;
  std::unique_ptr<AboutWindow> about;
  std::vector<std::string> errorBoxes;
  std::vector<std::string> opened;
  int quits = 0;
  test::ScopedEnv limits;  // short download limits for every test
};

TEST_F(MainMenuTest, ControlsSizeCaptionAndPlayersFolder) {
  for (const char* name : {"img1", "img2", "img3", "img4", "img5", "img6", "img7", "img8", "img9", "lblver"})
    EXPECT_NE(Find(menu.get(), name), nullptr) << name;
  EXPECT_EQ(menu->size(), QSize(231, 329));
  // Equal minimum and maximum sizes are what keeps the user from resizing the menu.
  EXPECT_EQ(menu->minimumSize(), menu->maximumSize());
  EXPECT_EQ(menu->windowTitle(), U("Бронтал"));
  EXPECT_EQ(Find<QLabel>(menu.get(), "lblver")->text(), QStringLiteral("ver. 1.2"));
  EXPECT_EQ(test::FontColour(Find(menu.get(), "lblver")), QColor(148, 148, 148));
  EXPECT_EQ(Find(menu.get(), "img5")->toolTip(), U("Информация о программе"));
  EXPECT_TRUE(std::filesystem::is_directory("players"));
}

// Hovering hides the plain picture, which is what the test can observe of the swap. Moving over
// img1, the background, brings all three back at once.
TEST_F(MainMenuTest, HoverSwapsToTheHighlightedPictureAndTheBackgroundRestores) {
  for (const char* name : {"img2", "img3", "img4"}) {
    MoveOver(Find(menu.get(), name));
    EXPECT_TRUE(Find(menu.get(), name)->isHidden()) << name;
  }
  MoveOver(Find(menu.get(), "img1"));
  for (const char* name : {"img2", "img3", "img4"}) EXPECT_FALSE(Find(menu.get(), name)->isHidden()) << name;
}

TEST_F(MainMenuTest, OnlyADashInLineFiveStopsThePlayerButton) {
  Settings("-", "-", "0");
  QTest::mouseClick(Find(menu.get(), "img2"), Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Не введен ник игрока!\r\nВвести ник игрока можно в настройках.");
  EXPECT_TRUE(menu->OpenedWindows().empty());

  // Any other text opens a new player window each time and hides the menu.
  test::WriteBytes(kPlayerListFile, "");
  AppendListRecord(kPlayerListFile, "abc", "100");
  // The player has a snapshot file without any snapshots, so the window opens on an empty history.
  test::WriteBytes(SnapshotFile("100"), "");
  Settings("abc", "-", "0");
  test::ScopedEnv env;
  // Nothing is expected to listen on port 1 of the local machine, so the refresh fails at once
  // without a real network.
  env.Set("BRONTAL_API_HOST", "127.0.0.1:1");
  menu->show();
  Settle();
  QTest::mouseClick(Find(menu.get(), "img7"), Qt::LeftButton);  // the highlighted picture acts the same
  // The new window is there as soon as the click returns; its refresh runs later, when events are
  // processed. That gap lets the test see the menu hidden first and shown again after the failure.
  ASSERT_EQ(menu->OpenedWindows().size(), 1u);
  EXPECT_FALSE(menu->OpenedWindows()[0]->isHidden());
  EXPECT_TRUE(menu->isHidden());
  Settle();  // the opening's refresh fails: back to the menu
  EXPECT_FALSE(menu->isHidden());
  menu->img2Click();
  EXPECT_EQ(menu->OpenedWindows().size(), 2u);
  // The first window stays in the list after its failed refresh, and the second click adds another
  // object instead of showing the old one again.
  EXPECT_NE(menu->OpenedWindows()[0].get(), menu->OpenedWindows()[1].get());
  Settle();
}

TEST_F(MainMenuTest, ADashInLineSixStopsTheClanButton) {
  test::WriteBytes(kClanListFile, "");
  // Line five holds a name, so the message can come from line six alone.
  Settings("abc", "-", "0");
  QTest::mouseClick(Find(menu.get(), "img3"), Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Не введено название клана или введено не верно!\r\nВвести название клана можно в настройках");
}

TEST_F(MainMenuTest, AClanDocumentThatCannotBeFetchedKeepsTheMenu) {
  test::ScopedEnv env;
  env.Set("BRONTAL_API_HOST", "127.0.0.1:1");
  test::WriteBytes(kClanListFile, "");
  AppendListRecord(kClanListFile, "abc", "500");
  Settings("abc", "abc", "0");
  menu->show();
  Settle();
  // Unlike the player window, which opens first and then fails, the clan document is fetched
  // before a window is made. A failure therefore leaves the list of windows empty and the menu in
  // view.
  menu->img8Click();
  ASSERT_EQ(messages.size(), 1u);
  // With a start position of 0, rfind can match only at the beginning, so this checks a prefix.
  // The rest of that line names the host, which depends on the environment.
  EXPECT_EQ(messages[0].rfind(
                "Не удалось загрузить состав клана!\n\rВозможные причины:\n\r\n\r1. Недоступен сайт http://", 0),
            0u)
      << messages[0];
  EXPECT_NE(messages[0].find("\n\r2. Нет соединения с интернетом\n\r3. Не отвечает локальный сервер статистики"),
            std::string::npos);
  EXPECT_TRUE(menu->OpenedWindows().empty());
  EXPECT_FALSE(menu->isHidden());
}

TEST_F(MainMenuTest, AClanNamedInLineSixButNotSavedIsAFailedFetch) {
  // The saved list is empty, so the current clan entry has no id: nothing is
  // asked of the service and the user gets the usual failure message.
  test::WriteBytes(kClanListFile, "");
  // The current clan is shared state that an earlier test may have filled; an id left there would
  // turn this into an ordinary fetch.
  CurrentClan() = TListRecord{};
  Settings("abc", "abc", "0");
  menu->img8Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Не удалось загрузить состав клана!", 0), 0u) << messages[0];
  EXPECT_TRUE(errorBoxes.empty());
  // The missing folder shows that the click gave up before storing anything for the clan.
  EXPECT_FALSE(std::filesystem::exists("klans"));
  EXPECT_TRUE(menu->OpenedWindows().empty());
}

// The three ways out are the plain picture, the highlighted one and the window's close box. Each
// has to ask for the end once, so the count goes 1, 2, 3.
TEST_F(MainMenuTest, ExitButtonAndCloseBoxEndTheProgram) {
  QTest::mouseClick(Find(menu.get(), "img4"), Qt::LeftButton);
  EXPECT_EQ(quits, 1);
  QTest::mouseClick(Find(menu.get(), "img9"), Qt::LeftButton);
  EXPECT_EQ(quits, 2);
  menu->show();
  Settle();
  menu->close();
  EXPECT_EQ(quits, 3);
}

TEST_F(MainMenuTest, AboutIconShowsVersionAndAuthorAndTheLinkOpensTheForumTopic) {
  QTest::mouseClick(Find(menu.get(), "img5"), Qt::LeftButton);
  EXPECT_FALSE(about->isHidden());
  EXPECT_TRUE(AboutText().startsWith(U("Версия программы: Бронтал 1.2 [24.03.2013]\n"))) << AboutText().toStdString();
  // One line break means exactly two lines: the version and the one below it.
  EXPECT_EQ(AboutText().count(QLatin1Char('\n')), 1);
  EXPECT_EQ(about->windowTitle(), U("Бронтал | О программе"));
  EXPECT_EQ(about->size(), QSize(350, 120));
  for (const char* name : {"lbl1", "lbl2", "lbl3"})
    EXPECT_EQ(test::FontColour(Find(about.get(), name)), QColor(148, 148, 148));
  // The label and the picture beside it are separate widgets, so each is clicked and each has to
  // add its own entry to the opened links.
  QTest::mouseClick(Find(about.get(), "lbl3"), Qt::LeftButton);
  QTest::mouseClick(Find(about.get(), "img2"), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], ForumTopicUrl());
  EXPECT_EQ(opened[1], ForumTopicUrl());
  QTest::mouseClick(Find(about.get(), "lbl1"), Qt::LeftButton);
  EXPECT_TRUE(about->isHidden());
}

// The program makes the about window after the menu's first paint, or at its
// first need before that: the about icon makes it once and shows it.
TEST_F(MainMenuTest, AnAboutWindowMadeAtItsFirstNeedIsMadeOnce) {
  // A menu of its own is needed because the fixture's menu already has a maker that hands out a
  // finished window.
  MainMenuWindow lazyMenu;
  std::unique_ptr<AboutWindow> made;
  int makes = 0;
  lazyMenu.SetAboutWindowMaker([&] {
    ++makes;
    made = std::make_unique<AboutWindow>(&lazyMenu);
    return made.get();
  });
  EXPECT_EQ(makes, 0);
  QTest::mouseClick(Find(&lazyMenu, "img5"), Qt::LeftButton);
  // This has to stop the test on failure, since the next lines dereference the window that the
  // maker creates.
  ASSERT_EQ(makes, 1);
  EXPECT_FALSE(made->isHidden());
  EXPECT_TRUE(made->findChild<QLabel*>(QStringLiteral("lbl2"))->text().startsWith(U("Версия программы: Бронтал 1.2")));
  QTest::mouseClick(Find(&lazyMenu, "img5"), Qt::LeftButton);
  EXPECT_EQ(makes, 1);
  made.reset();
}

TEST_F(MainMenuTest, TheGearShowsTheSettingsWindowModally) {
  test::ScopedEnv env;
  // The settings window may look for configuration under this folder, so it is pointed into the
  // test's working directory and away from the user's own.
  env.Set("XDG_CONFIG_HOME", (std::filesystem::current_path() / "xdg").string());
  Settings("abc", "-", "0");
  SettingsWindow settings(menu.get());
  menu->SetSettingsWindow(&settings);
  bool wasModal = false;
  // The click on the gear does not return while the modal window is open. The timer is therefore
  // set beforehand and fires inside the dialog's own event loop, where reject() ends it and lets
  // the click return.
  QTimer::singleShot(20, [&] {
    wasModal = QApplication::activeModalWidget() == &settings;
    settings.reject();
  });
  QTest::mouseClick(Find(menu.get(), "img6"), Qt::LeftButton);
  EXPECT_TRUE(wasModal);
  EXPECT_TRUE(settings.isHidden());
  // The settings window is a local object and dies before the fixture's menu, which must not keep
  // a pointer to it.
  menu->SetSettingsWindow(nullptr);
}

TEST_F(MainMenuTest, TheClanButtonOpensANewClanWindowFromTheServer) {
  test::StatServerProcess server;
  test::ScopedEnv env;
  env.Set("BRONTAL_API_HOST", server.hostPort());
  env.Set("BRONTAL_SITE_HOST", server.hostPort());
  // The world's first clan, saved as the settings window would save it.
  const auto clan = server.World().at("clans").at(0);
  const std::string tag = clan.at("abbreviation").get<std::string>();
  const std::string id = std::to_string(clan.at("id").get<long long>());
  test::WriteBytes(kClanListFile, "");
  AppendListRecord(kClanListFile, tag, id);
  Settings("abc", tag, "0");
  menu->show();
  Settle();
  QTest::mouseClick(Find(menu.get(), "img8"), Qt::LeftButton);
  ASSERT_TRUE(errorBoxes.empty()) << errorBoxes.front();
  ASSERT_EQ(menu->OpenedWindows().size(), 1u);
  // The list holds its windows by a common base type, so the cast is what tells a clan window from
  // a player window.
  EXPECT_NE(dynamic_cast<ClanWindow*>(menu->OpenedWindows()[0].get()), nullptr);
  EXPECT_TRUE(menu->isHidden());
  EXPECT_TRUE(std::filesystem::exists(kClanDocument));
  // The title is read after the pending events have run, because opening the window and filling it
  // are separate steps.
  Settle();
  EXPECT_EQ(menu->OpenedWindows()[0]->windowTitle(), U("Бронтал  |  Клан: ") + QString::fromStdString(tag));
}

// The version check against the real server's forum page.
class VersionCheckTest : public MainMenuTest {
 protected:
  // Call this before the menu is shown: the check runs on showing and reads the host from the
  // environment at that point or later.
  void StartServer(const char* published) {
    server = std::make_unique<test::StatServerProcess>(std::vector<std::string>{"--published-version", published});
    env.Set("BRONTAL_FORUM_HOST", server->hostPort());
    env.Set("BRONTAL_API_HOST", server->hostPort());
  }
  // Calling show() on a visible widget sends no show event, so the menu is hidden first to get a
  // second showing.
  void ShowMenuAgain() {
    menu->hide();
    menu->show();
    Settle();
  }
  std::unique_ptr<test::StatServerProcess> server;
  test::ScopedEnv env;
};

TEST_F(VersionCheckTest, ANewerTitleIsAnnouncedOnceCentredOnTheDesktop) {
  StartServer("Бронтал 1.3 [01.06.2013]");
  Settings("abc", "-", "1");
  menu->show();
  Settle();
  ASSERT_FALSE(about->isHidden());
  EXPECT_TRUE(NewVersionShown());
  EXPECT_TRUE(AboutText().startsWith(U("Доступна новая версия программы!\n"))) << AboutText().toStdString();
  EXPECT_TRUE(AboutText().contains(U("Бронтал 1.3 [01.06.2013]"))) << AboutText().toStdString();
  const QPoint desktop = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Centre points are whole pixels, so halving odd sizes can shift them slightly; a distance of 2,
  // counted as horizontal plus vertical, is accepted.
  EXPECT_LE((about->frameGeometry().center() - desktop).manhattanLength(), 2);

  about->hide();
  // The same newer title is still published, but the flag is already set, so this showing must not
  // bring the window back.
  ShowMenuAgain();
  EXPECT_TRUE(about->isHidden());
}

TEST_F(VersionCheckTest, ASpontaneousShowRunsNoCheckTheProgramsOwnShowingDoes) {
  StartServer("Бронтал 1.3 [01.06.2013]");
  Settings("abc", "-", "1");
  QShowEvent restored;  // as the window system sends it when the menu comes back from minimised
  // The spontaneous flag has no public setter; this Qt Test helper class is the way to mark an
  // event as coming from the window system.
  QSpontaneKeyEvent::setSpontaneous(&restored);
  // QWidget declares event() protected while QObject has it public, so the call goes through the
  // base type and still reaches the menu's override.
  static_cast<QObject*>(menu.get())->event(&restored);  // sendEvent would clear the flag
  Settle();
  EXPECT_TRUE(about->isHidden());
  EXPECT_FALSE(NewVersionShown());
  // The same menu and settings now give the announcement, which proves that the silence before
  // came from the flag on the event and not from the setup.
  menu->show();
  Settle();
  EXPECT_FALSE(about->isHidden());
  EXPECT_TRUE(NewVersionShown());
}

// Pairs the text of line seven with whether the about window has to appear by itself.
struct LineSevenCase {
  const char* line7;
  bool announced;
};

// VersionCheckTest already derives from the test base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class LineSevenTest : public VersionCheckTest, public ::testing::WithParamInterface<LineSevenCase> {};

TEST_P(LineSevenTest, TheCheckRunsOnlyWhenLineSevenIsOne) {
  StartServer("Бронтал 1.1 [01.01.2013]");  // older titles count as new ones too
  Settings("abc", "-", GetParam().line7);
  menu->show();
  Settle();
  EXPECT_EQ(!about->isHidden(), GetParam().announced) << GetParam().line7;
}

// The "11" case shows that the whole line has to equal "1", not just its first character. The
// names are built from the index because a test name cannot be empty, as the third value is.
INSTANTIATE_TEST_SUITE_P(Lines, LineSevenTest,
                         ::testing::Values(LineSevenCase{"1", true}, LineSevenCase{"0", false},
                                           LineSevenCase{"", false}, LineSevenCase{"11", false}),
                         [](const auto& test) { return "line7_case" + std::to_string(test.index); });

TEST_F(VersionCheckTest, TheOwnTitleIsNoNewsAndIsAskedAgainAtEveryShowing) {
  StartServer("Бронтал 1.2 [24.03.2013]");
  Settings("abc", "-", "1");
  menu->show();
  Settle();
  EXPECT_TRUE(about->isHidden());
  // A title equal to the program's own leaves the flag false, so the flag does not stand in the
  // way of a check at the next showing.
  EXPECT_FALSE(NewVersionShown());
  ShowMenuAgain();
  EXPECT_TRUE(about->isHidden());
  // After two showings no fetched page may be left in the working directory.
  EXPECT_FALSE(std::filesystem::exists(kUpdateDocument));
}

// The message window as the presenter of ShowError.
TEST_F(MainMenuTest, MessageWindowShowsTheTextModallyUntilClosed) {
  MessageWindow window(menu.get());
  // From here on ShowError leads to this window and no longer to the fixture's record.
  window.InstallAsPresenter();
  EXPECT_EQ(window.windowTitle(), U("Бронтал"));
  EXPECT_EQ(window.size(), QSize(350, 120));
  EXPECT_EQ(Find<QLabel>(&window, "lbl2")->text(), U("Ошибка!!!"));
  EXPECT_EQ(test::FontColour(Find(&window, "lbl2")), QColor(148, 148, 148));
  EXPECT_EQ(test::FontColour(Find(&window, "lbl1")), QColor(148, 148, 148));

  std::vector<QString> seen;
  bool wasModal = false;
  int shown = 0;
  // While a message is up, record it and close it: the first by "Закрыть", the second by the close box.
  std::function<void()> closer = [&] {
    // The timer may fire before the message is on screen. The function then schedules itself again
    // after 5 ms, which is why it is a named std::function that captures itself by reference.
    if (!window.isVisible()) {
      QTimer::singleShot(5, closer);
      return;
    }
    wasModal = QApplication::activeModalWidget() == &window;
    seen.push_back(Find<QLabel>(&window, "lbl2")->text());
    // The counter picks the way of closing: 0 for the first message takes the label, 1 for the
    // second takes the close box.
    if (shown++ == 0) {
      QTest::mouseClick(Find(&window, "lbl1"), Qt::LeftButton);
    } else {
      window.close();
    }
  };
  // ShowError returns only after the window is closed, so the closer has to be scheduled before
  // the call, and again before the second one.
  QTimer::singleShot(5, closer);
  ShowError("Первая\r\nстрока");
  QTimer::singleShot(5, closer);
  ShowError("Вторая\n\rстрока");
  // The recording of messages is put back before the local window goes out of scope.
  SetMessagePresenter([this](std::string_view text) { messages.emplace_back(text); });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(wasModal);
  // Both orders of the line-break pair, "\\r\\n" and "\\n\\r", have to end up as a single "\\n" in
  // the label.
  EXPECT_EQ(seen[0], U("Первая\nстрока"));
  EXPECT_EQ(seen[1], U("Вторая\nстрока"));
  EXPECT_TRUE(window.isHidden());
}

// The guard: a failed file access in a handler shows the error box; the program goes on.
TEST_F(MainMenuTest, TheGuardShowsTheErrorBoxAndAbandonsTheHandler) {
  // Stays false because the exception leaves the handler at the throw. The guard itself returns
  // normally, which is why the second RunGuarded below is reached at all.
  bool after = false;
  RunGuarded([&] {
    throw FileAccessError("players/1.pst", "нет такого файла");
    after = true;
  });
  RunGuarded([] { throw ConversionError("'x' is not a valid integer value"); });
  ASSERT_EQ(errorBoxes.size(), 2u);
  EXPECT_FALSE(after);
  EXPECT_NE(errorBoxes[0].find("players/1.pst"), std::string::npos);
  EXPECT_EQ(errorBoxes[1], "'x' is not a valid integer value");
}

// A failure that is none of the program's own: the box says so in the
// interface language, never the library's English text.
TEST_F(MainMenuTest, TheGuardShowsForeignFailuresInTheProgramsWords) {
  // Both failures are repeated in each language. The system text is looked up inside the handler,
  // after the language was set, so the box must not mix the two languages.
  for (const Language language : {Language::Russian, Language::English}) {
    UseInterfaceLanguage(language);
    errorBoxes.clear();
    // This type is not one of the program's own exceptions, so its text is replaced as a whole;
    // compare the conversion error above, whose text is shown unchanged.
    RunGuarded([] { throw std::out_of_range("vector::_M_range_check: __n (which is 7) >= this->size()"); });
    RunGuarded([] { throw FileAccessError("players/1.pst", texts::PlatformText(texts::kNoSpace)); });
    ASSERT_EQ(errorBoxes.size(), 2u);
    if (language == Language::Russian) {
      EXPECT_EQ(errorBoxes[0], "Непредвиденная ошибка: действие прервано, программа продолжает работу.");
      EXPECT_EQ(errorBoxes[1], "Ошибка доступа к файлу \"players/1.pst\": нет места на диске");
    } else {
      EXPECT_EQ(errorBoxes[0], "Unexpected error: the action was stopped; the program goes on.");
      EXPECT_EQ(errorBoxes[1], "Cannot access the file \"players/1.pst\": no space left on the disk");
    }
  }
}

// A settings file that is not a file (a FIFO, a socket, a folder) at start:
// the first showing of the menu says so in the error box instead of hanging,
// the menu stays, and the player button says so again; the thing stays.
TEST_F(MainMenuTest, ASettingsFileThatIsNoFileIsAnErrorAtStartAndTheMenuGoesOn) {
  // Writing to a pipe that nobody reads raises SIGPIPE, which would by default end the whole test
  // process instead of failing one check.
  test::ScopedIgnorePipeSignal pipes;
  const struct {
    const char* name;
    bool (*make)(const std::filesystem::path&);
    const char* words;
  } kinds[] = {{"FIFO", test::MakeFifo, "на месте файла именованный канал"},
               {"socket", test::MakeSocket, "на месте файла сокет"},
               {"folder", test::MakeFolder, "на месте файла папка"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    errorBoxes.clear();
    // The object made for the previous kind is cleared away first; remove_all is used because one
    // of the kinds is a folder.
    std::filesystem::remove_all("setting.stg");
    ASSERT_TRUE(kind.make("setting.stg"));
    const std::string before = test::Identity("setting.stg");
    // Opening a FIFO normally blocks until the other end is opened too, so a hang would otherwise
    // stop the test run without a result.
    test::FifoWatchdog watchdog({"setting.stg"});
    menu->show();
    Settle();
    QTest::mouseClick(Find(menu.get(), "img7"), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(watchdog.Stop()) << "the menu hung on setting.stg";
    const std::string expected = std::string("Ошибка доступа к файлу \"setting.stg\": ") + kind.words;
    // One box comes from the showing and one from the click. More would mean that a single action
    // reports the same failure twice.
    ASSERT_EQ(errorBoxes.size(), 2u);
    EXPECT_EQ(errorBoxes[0], expected);
    EXPECT_EQ(errorBoxes[1], expected);
    EXPECT_TRUE(menu->isVisible());
    // An unchanged identity shows that the program did not delete the object or replace it with a
    // settings file of its own.
    EXPECT_EQ(test::Identity("setting.stg"), before);
    // The menu is the same for all three kinds, so it is hidden to make the next show() a new
    // showing that reads the settings again.
    menu->hide();
  }
}

}  // namespace
}  // namespace brontal
