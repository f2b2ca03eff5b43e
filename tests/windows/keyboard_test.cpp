// Keyboard use of the main menu, the settings window and the message window:
// Tab moves between the controls that act on a click, Enter or Space presses
// the focused one; no mouse event takes part.
#include <httplib.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_work_dir.h"
#include "windows/handler_guard.h"
#include "windows/key_button.h"
#include "windows/main_menu_window.h"
#include "windows/message_window.h"
#include "windows/settings_window.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;

// Counts every mouse event the application delivers.
class MouseCounter : public QObject {
 public:
  MouseCounter() { qApp->installEventFilter(this); }
  ~MouseCounter() override { qApp->removeEventFilter(this); }
  int events = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        ++events;
        break;
      default:
        break;
    }
    return false;
  }
};

class KeyboardTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    SetQuitter([this] { ++quits; });
    env.Set("XDG_CONFIG_HOME", (fs::current_path() / "xdg").string());
    env.Set("BRONTAL_API_HOST", "127.0.0.1:1");
    SetKeyboardInUse(false);
  }
  // A key as the window system gives it: to the window's focused control.
  static void Press(QWidget* window, Qt::Key key) { QTest::keyClick(window->windowHandle(), key); }
  static void Type(QWidget* window, const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(window->windowHandle(), *c);
  }
  static std::string Focused(QWidget* window) {
    return window->focusWidget() ? window->focusWidget()->objectName().toStdString() : std::string();
  }
  // The names the focus passes through with count presses of Tab.
  static std::vector<std::string> TabThrough(QWidget* window, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      Press(window, Qt::Key_Tab);
      names.push_back(Focused(window));
    }
    return names;
  }

  std::vector<std::string> errorBoxes;
  int quits = 0;
  test::ScopedEnv env;
  MouseCounter mouse;
};

TEST_F(KeyboardTest, MainMenuTabOrderAndEnterOpensThePlayerWindow) {
  test::WriteBytes(kPlayerListFile, "");
  test::WriteBytes(kClanListFile, "");
  AppendListRecord(kPlayerListFile, "abc", "100");
  WriteAllSettings({"0", "0", "0", "0", "abc", "-", "0"});
  MainMenuWindow menu;
  menu.show();
  QApplication::processEvents();
  EXPECT_EQ(Focused(&menu), "key_img2") << "the player button has the focus at show";
  EXPECT_EQ(TabThrough(&menu, 5),
            (std::vector<std::string>{"key_img3", "key_img4", "key_img6", "key_img5", "key_img2"}));
  // Each mark lies over its control.
  for (const char* name : {"img2", "img3", "img4", "img5", "img6"}) {
    auto* control = menu.findChild<QWidget*>(QString::fromLatin1(name));
    auto* key = menu.findChild<KeyButton*>(QStringLiteral("key_") + QString::fromLatin1(name));
    ASSERT_NE(key, nullptr) << name;
    EXPECT_EQ(key->geometry(), control->geometry()) << name;
  }

  // The key's delivery runs the event loop: the player window opens, its
  // first refresh fails (no server) and it goes back to the menu.
  Press(&menu, Qt::Key_Return);
  ASSERT_EQ(menu.OpenedWindows().size(), 1u);
  EXPECT_TRUE(menu.OpenedWindows()[0]->isHidden());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Не удалось обновить статистику!", 0), 0u) << messages[0];
  EXPECT_FALSE(menu.isHidden());
  EXPECT_EQ(Focused(&menu), "key_img2") << "and at every showing";

  // Space presses too: the clan button with no clan chosen, then exit.
  WriteAllSettings({"0", "0", "0", "0", "abc", "-", "0"});
  messages.clear();
  Press(&menu, Qt::Key_Tab);
  Press(&menu, Qt::Key_Space);
  EXPECT_EQ(messages,
            std::vector<std::string>{
                "Не введено название клана или введено не верно!\r\nВвести название клана можно в настройках"});
  Press(&menu, Qt::Key_Tab);
  Press(&menu, Qt::Key_Space);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(mouse.events, 0);
  EXPECT_TRUE(errorBoxes.empty());
}

// The menu shows with the focus on the player button but without its frame;
// a key shows the frame on the focused control only, a mouse press hides it.
TEST_F(KeyboardTest, TheFocusMarkIsDrawnOnlyAfterAKeyAndOnlyOnTheFocusedControl) {
  MainMenuWindow menu;
  menu.show();
  QApplication::processEvents();
  auto* player = menu.findChild<KeyButton*>(QStringLiteral("key_img2"));
  auto* clan = menu.findChild<KeyButton*>(QStringLiteral("key_img3"));
  ASSERT_TRUE(player && clan);
  auto drawn = [](KeyButton* key) {
    QImage image(key->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    key->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) != 0) ++marked;
    return marked;
  };
  EXPECT_EQ(Focused(&menu), "key_img2");
  EXPECT_EQ(drawn(player), 0) << "no frame before a key was used";
  EXPECT_EQ(drawn(clan), 0);
  Press(&menu, Qt::Key_Tab);
  EXPECT_EQ(drawn(player), 0);
  EXPECT_GT(drawn(clan), 0);
  QTest::mouseMove(menu.findChild<QWidget*>(QStringLiteral("img1")), QPoint(20, 200));
  QTest::mousePress(menu.findChild<QWidget*>(QStringLiteral("img1")), Qt::LeftButton, {}, QPoint(20, 200));
  EXPECT_EQ(Focused(&menu), "key_img3");
  EXPECT_EQ(drawn(clan), 0) << "a mouse press hides the frame";
  // Hidden and shown again by the mouse user: still none.
  menu.hide();
  menu.show();
  QApplication::processEvents();
  EXPECT_EQ(drawn(player), 0);
}

class SettingsKeyboardTest : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    server_.server().Get("/community/accounts/api/1.1/", [this](const httplib::Request& req, httplib::Response& res) {
      playerSearches.push_back(req.get_param_value("search"));
      res.set_content(
          "{\n  \"status\": \"ok\", \n  \"data\": {\n    \"items\": [\n      {\n"
          "        \"name\": \"xnickx\", \n        \"id\": 5001\n      }\n    ]\n  }\n}\n",
          "application/json");
    });
    server_.server().Get("/community/clans/api/1.1/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\n  \"data\": [\n    {\n      \"abbreviation\": \"abc\", \n      \"id\": 77\n    }\n  ]\n}\n",
                      "application/json");
    });
    env.Set("BRONTAL_API_HOST", server_.Start());
  }
  std::vector<std::string> playerSearches;  // the server's thread writes, the test reads between requests

 private:
  test::HttpTestServer server_;
};

TEST_F(SettingsKeyboardTest, SearchAddAndDeleteWithTheKeyboardOnly) {
  SettingsWindow settings(nullptr);
  settings.show();
  QApplication::processEvents();
  settings.findChild<QWidget*>(QStringLiteral("txtklan"))->setFocus();
  // cbb3 and cbb4 are disabled until a search found something: Tab passes them.
  EXPECT_EQ(TabThrough(&settings, 11),
            (std::vector<std::string>{"key_lbl1", "key_lbl2", "cbb1", "key_lbl6", "txt1", "key_lbl4", "key_lbl3",
                                      "cbb2", "key_lbl7", "txtklan", "key_lbl1"}));

  // The clan: type, Tab to Искать, Enter; the found list now takes the focus
  // on the way to Добавить, pressed with Space.
  Press(&settings, Qt::Key_Backtab);
  Type(&settings, "ab");
  Press(&settings, Qt::Key_Tab);
  ASSERT_EQ(Focused(&settings), "key_lbl1");
  Press(&settings, Qt::Key_Return);
  auto* foundClans = settings.findChild<QComboBox*>(QStringLiteral("cbb3"));
  ASSERT_EQ(foundClans->count(), 1);
  EXPECT_EQ(foundClans->currentText(), QStringLiteral("ABC"));
  Press(&settings, Qt::Key_Tab);
  EXPECT_EQ(Focused(&settings), "cbb3");
  Press(&settings, Qt::Key_Tab);
  ASSERT_EQ(Focused(&settings), "key_lbl2");
  Press(&settings, Qt::Key_Space);
  EXPECT_EQ(ReadListRecords(kClanListFile), (std::vector<TListRecord>{{"ABC", "77"}}));

  // The player: the same with Enter on Добавить.
  settings.findChild<QWidget*>(QStringLiteral("txt1"))->setFocus();
  Type(&settings, "nick");
  Press(&settings, Qt::Key_Tab);
  ASSERT_EQ(Focused(&settings), "key_lbl4");
  Press(&settings, Qt::Key_Enter);
  Press(&settings, Qt::Key_Tab);
  Press(&settings, Qt::Key_Tab);
  ASSERT_EQ(Focused(&settings), "key_lbl3");
  Press(&settings, Qt::Key_Return);
  EXPECT_EQ(ReadListRecords(kPlayerListFile), (std::vector<TListRecord>{{"XNICKX", "5001"}}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Клан успешно добавлен!", "Игрок успешно добавлен!"}));

  // Удалить: choose the saved player with the arrow key, Tab, Enter.
  Press(&settings, Qt::Key_Tab);
  ASSERT_EQ(Focused(&settings), "cbb2");
  Press(&settings, Qt::Key_Down);
  EXPECT_EQ(settings.findChild<QComboBox*>(QStringLiteral("cbb2"))->currentText(), QStringLiteral("XNICKX"));
  Press(&settings, Qt::Key_Tab);
  ASSERT_EQ(Focused(&settings), "key_lbl7");
  Press(&settings, Qt::Key_Return);
  EXPECT_TRUE(ReadListRecords(kPlayerListFile).empty());
  EXPECT_EQ(mouse.events, 0);
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(KeyboardTest, EnterClosesTheMessageWindowAsEscapeDoes) {
  QWidget menu;
  MessageWindow window(&menu);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    bool closedByKey = false;
    QTimer::singleShot(50, &window, [&] {
      Press(&window, key);
      closedByKey = !window.isVisible();
      if (!closedByKey) window.reject();  // keeps the test from hanging
    });
    window.ShowMessage(QStringLiteral("Текст"));
    EXPECT_TRUE(closedByKey) << key;
    EXPECT_FALSE(window.isVisible()) << key;
  }
  EXPECT_EQ(mouse.events, 0);
}

}  // namespace
}  // namespace brontal

namespace brontal {
namespace {

// A message closed by a key: the key's release goes where the focus is after
// the message, the settings window's search field, which searches on Enter's
// release. It must not search again there (with the text cleared by the add).
TEST_F(SettingsKeyboardTest, TheReleaseOfTheKeyThatClosedAMessageIsNotASearch) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    test::WriteBytes(kPlayerListFile, "");
    playerSearches.clear();
    SettingsWindow settings(nullptr);
    MessageWindow message(&settings);
    message.InstallAsPresenter();
    settings.show();
    QApplication::processEvents();
    auto* edit = settings.findChild<QLineEdit*>(QStringLiteral("txt1"));
    edit->setFocus();
    Type(&settings, "nick");
    Press(&settings, Qt::Key_Return);
    ASSERT_EQ(playerSearches, std::vector<std::string>{"NICK"});

    // Добавить with the mouse (the focus stays in the field); the message
    // that reports it is closed by the key's press.
    bool shown = false;
    QTimer::singleShot(0, &message, [&] {
      shown = message.isVisible();
      QTest::keyPress(message.windowHandle(), key);
      if (message.isVisible()) message.reject();  // keeps the test from hanging
    });
    QTest::mouseClick(settings.findChild<QWidget*>(QStringLiteral("lbl3")), Qt::LeftButton);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(message.isVisible());
    EXPECT_EQ(ReadListRecords(kPlayerListFile), (std::vector<TListRecord>{{"XNICKX", "5001"}}));
    ASSERT_EQ(Focused(&settings), "txt1");
    QTest::keyRelease(settings.windowHandle(), key);
    QApplication::processEvents();
    EXPECT_EQ(playerSearches, std::vector<std::string>{"NICK"}) << "the release reached the search field";

    // The next Enter in the field is a search again.
    Type(&settings, "x");
    Press(&settings, Qt::Key_Return);
    EXPECT_EQ(playerSearches, (std::vector<std::string>{"NICK", "X"}));
    settings.hide();
  }
  EXPECT_TRUE(errorBoxes.empty());
}

}  // namespace
}  // namespace brontal
