// Where windows open: centred by their frame (title bar included) over the
// main menu or the desktop, at the first opening as at every later one.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>

#include "store/settings.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_work_dir.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/message_window.h"
#include "windows/settings_window.h"

namespace brontal {
namespace {

TEST(CentredFrameTest, TheFrameNotTheClientAreaIsCentred) {
  const struct {
    QSize client;
    QMargins frame;
    QRect area;
  } cases[] = {
      {{350, 120}, {}, {0, 0, 1024, 768}},
      {{350, 120}, {1, 24, 1, 1}, {0, 0, 1024, 768}},  // a title bar and thin borders
      {{460, 370}, {4, 30, 4, 4}, {397, 190, 233, 354}},
      {{750, 308}, {0, 20, 0, 0}, {-100, 50, 231, 349}},
  };
  for (const auto& c : cases) {
    const QRect placed = CentredFrame(c.client, c.frame, c.area);
    EXPECT_EQ(placed.size(), c.client.grownBy(c.frame));
    EXPECT_EQ(placed.center(), c.area.center());
  }
  // A 20-pixel title bar: the client area lies 10 pixels below the centre
  // it would take if it were centred itself.
  const QRect placed = CentredFrame({100, 50}, {0, 20, 0, 0}, {0, 0, 300, 300});
  EXPECT_EQ(placed.topLeft(), QPoint(100, 115));
  EXPECT_EQ(placed.marginsRemoved({0, 20, 0, 0}).topLeft(), QPoint(100, 135));
}

class WindowPlacementTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    env_.Set("XDG_CONFIG_HOME", (std::filesystem::current_path() / "xdg").string());
    SetErrorBoxPresenter([](const QString&) {});
    WriteAllSettings({"0", "0", "0", "0", "-", "-", "0"});
  }
  static int Off(const QRect& window, const QRect& over) { return (window.center() - over.center()).manhattanLength(); }
  test::ScopedEnv env_;
};

// The settings window (modal) and the message window are centred on the
// main menu at the first opening and at every later one, the same place.
TEST_F(WindowPlacementTest, DialogsOpenCentredOnTheMenuEveryTime) {
  MainMenuWindow menu;
  menu.show();
  QApplication::processEvents();
  menu.move(menu.pos() + QPoint(37, -21));  // off the desktop's centre
  QApplication::processEvents();
  SettingsWindow settings(&menu);
  MessageWindow message(&menu);
  std::vector<QRect> settingsPlaces;
  std::vector<QRect> messagePlaces;
  for (int opening = 0; opening < 2; ++opening) {
    QTimer::singleShot(0, &settings, [&] {
      settingsPlaces.push_back(settings.frameGeometry());
      settings.reject();
    });
    settings.exec();
    QTimer::singleShot(0, &message, [&] {
      messagePlaces.push_back(message.frameGeometry());
      message.reject();
    });
    message.ShowMessage(QStringLiteral("Текст"));
  }
  ASSERT_EQ(settingsPlaces.size(), 2u);
  ASSERT_EQ(messagePlaces.size(), 2u);
  EXPECT_EQ(settingsPlaces[0], settingsPlaces[1]) << "the first opening where the later ones are";
  EXPECT_EQ(messagePlaces[0], messagePlaces[1]);
  EXPECT_LE(Off(settingsPlaces[0], menu.frameGeometry()), 1);
  EXPECT_LE(Off(messagePlaces[0], menu.frameGeometry()), 1);
}

}  // namespace
}  // namespace brontal
