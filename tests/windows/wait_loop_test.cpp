// Windows that never freeze: while a download runs, the interface thread
// waits in a local event loop that paints and runs timers but gives no user
// input to the windows; the wait cursor shows, and a long wait marks the
// window with "Загрузка…".
#include "windows/wait_loop.h"

#include <httplib.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/wait.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/silent_server.h"
#include "tests/support/temp_work_dir.h"
#include "windows/clickable_picture.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/player_window.h"

namespace brontal {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every window test runs with the wait loop, as the program does.
class WaitLoopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InstallWaitLoop(); }
  void TearDown() override { UninstallWaitLoop(); }
};
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WaitLoopEnvironment);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Paint events a window gets, with their times.
class PaintClock : public QObject {
 public:
  std::vector<Clock::time_point> paints;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) paints.push_back(Clock::now());
    return false;
  }
};

// What a timer sees on each turn of the event loop while a handler waits.
struct Sample {
  double ms;
  bool waitCursor;
  bool mark;
};

class WaitLoopTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    SetQuitter([this] { ++quits; });
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  static bool MarkShown(QWidget* window) {
    auto* mark = window->findChild<QLabel*>(QString::fromLatin1(kWaitMarkName));
    return mark && mark->isVisible() && mark->text() == QStringLiteral("Загрузка…");
  }
  static bool WaitCursorShown() {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  }
  // Runs action while a 20 ms timer asks the window to repaint, as a window
  // system does when the window is uncovered or moved (the offscreen platform
  // never asks by itself), and samples the cursor and the mark.
  void Watch(QWidget* window, const std::function<void()>& action) {
    PaintClock clock;
    window->installEventFilter(&clock);
    start = Clock::now();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      samples.push_back({Ms(Clock::now() - start), WaitCursorShown(), MarkShown(window)});
      window->update();
    });
    ticker.start(20);
    action();
    end = Clock::now();
    ticker.stop();
    window->removeEventFilter(&clock);
    paints = clock.paints;
  }
  // The longest time the window went without a paint event while action ran.
  double LongestGapMs() const {
    Clock::time_point last = start;
    double longest = 0;
    for (const auto& t : paints) {
      longest = std::max(longest, Ms(t - last));
      last = t;
    }
    return std::max(longest, Ms(end - last));
  }

  std::vector<std::string> errorBoxes;
  int quits = 0;
  test::ScopedEnv env;
  Clock::time_point start, end;
  std::vector<Clock::time_point> paints;
  std::vector<Sample> samples;
};

TEST_F(WaitLoopTest, AServerThatNeverAnswersLeavesTheMenuPaintedAndDeafUntilTheFailureMessage) {
  test::SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  env.Set("BRONTAL_API_HOST", silent.HostPort());
  env.Set("BRONTAL_STALL_SECONDS", "2");
  env.Set("BRONTAL_TOTAL_SECONDS", "2");
  test::WriteBytes(kClanListFile, "");
  AppendListRecord(kClanListFile, "abc", "500");
  WriteAllSettings({"0", "0", "0", "0", "-", "abc", "0"});
  MainMenuWindow menu;
  menu.show();
  Settle();
  auto* player = menu.findChild<ClickablePicture*>(QStringLiteral("img2"));
  int playerClicks = 0;
  QObject::connect(player, &ClickablePicture::clicked, [&] { ++playerClicks; });
  bool posted = false;
  QTimer::singleShot(300, [&] {
    // A click on the player button while the clan document is awaited.
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(
          player, new QMouseEvent(type, QPointF(5, 5), player->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    posted = true;
  });

  Watch(&menu, [&] { QTest::mouseClick(menu.findChild<QWidget*>(QStringLiteral("img3")), Qt::LeftButton); });
  Settle();  // a click kept for later would be delivered here

  const double waited = Ms(end - start);
  EXPECT_GE(waited, 1900);
  EXPECT_LT(waited, 6000);
  EXPECT_TRUE(posted);
  EXPECT_EQ(playerClicks, 0);
  // Only the clan button's failure message: the player button's handler
  // ("Не введен ник игрока!") never ran.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Не удалось загрузить состав клана!", 0), 0u) << messages[0];
  EXPECT_TRUE(menu.OpenedWindows().empty());
  EXPECT_TRUE(errorBoxes.empty());

  EXPECT_GE(paints.size(), 15u);
  EXPECT_LT(LongestGapMs(), 100);
  // The wait cursor throughout; "Загрузка…" from about 0.5 s on (coarse
  // timers may fire a little early, a busy machine late) to the end.
  ASSERT_FALSE(samples.empty());
  double markFrom = -1;
  for (const Sample& s : samples) {
    EXPECT_TRUE(s.waitCursor) << s.ms;
    if (s.mark && markFrom < 0) markFrom = s.ms;
    if (markFrom >= 0) {
      EXPECT_TRUE(s.mark) << s.ms;
    }
  }
  EXPECT_GE(markFrom, kWaitMarkDelayMs * 0.9);
  EXPECT_LE(markFrom, kWaitMarkDelayMs + 500);
  EXPECT_FALSE(MarkShown(&menu));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WaitLoopTest, TheCloseBoxDuringAWaitIsRefusedAndWorksAfterIt) {
  MainMenuWindow menu;
  menu.show();
  Settle();
  bool closedInside = true;
  QTimer::singleShot(50, [&] {
    // The close box, as the window system reports it.
    closedInside = menu.windowHandle()->close();
  });
  RunAndWait([] { std::this_thread::sleep_for(200ms); });
  EXPECT_FALSE(closedInside);
  EXPECT_EQ(quits, 0);
  EXPECT_FALSE(menu.isHidden());
  menu.windowHandle()->close();
  EXPECT_EQ(quits, 1);
}

TEST_F(WaitLoopTest, EscapeDuringAWaitIsAStopRequestThatReachesNoWindow) {
  QWidget window;
  window.show();
  Settle();
  int escapesSeen = 0;
  struct KeyCounter : QObject {
    int* seen;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) ++*seen;
      return false;
    }
  } counter;
  counter.seen = &escapesSeen;
  window.installEventFilter(&counter);
  ClearStopRequest();
  QTest::keyClick(&window, Qt::Key_Escape);  // no wait: the window gets it, no request
  EXPECT_EQ(escapesSeen, 1);
  EXPECT_FALSE(StopRequested());
  QTimer::singleShot(30, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
  RunAndWait([] { std::this_thread::sleep_for(150ms); });
  EXPECT_EQ(escapesSeen, 1);
  EXPECT_TRUE(StopRequested());
  ClearStopRequest();
  EXPECT_FALSE(StopRequested());
  window.removeEventFilter(&counter);
}

TEST_F(WaitLoopTest, WorkQueuedDuringAWaitRunsAfterItAndTheCursorLastsTheHandler) {
  QWidget window;
  window.show();
  Settle();
  std::vector<std::string> order;
  bool waitingWhenRun = true;
  QTimer::singleShot(20, &window, [&] {
    order.push_back("queued");
    RunWhenIdle(&window, [&] {
      waitingWhenRun = Waiting();
      order.push_back("ran");
    });
  });
  RunAndWait([] { std::this_thread::sleep_for(150ms); });
  order.push_back("first wait over");
  EXPECT_TRUE(WaitCursorShown());  // kept for the handler's next download
  RunAndWait([] { std::this_thread::sleep_for(50ms); });
  order.push_back("second wait over");
  Settle();
  EXPECT_EQ(order, (std::vector<std::string>{"queued", "first wait over", "second wait over", "ran"}));
  EXPECT_FALSE(waitingWhenRun);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(MarkShown(&window));  // no wait was longer than 0.5 s
}

TEST_F(WaitLoopTest, ASlowAnswerMarksTheWaitingWindowWithLoading) {
  test::HttpTestServer slow;
  slow.server().Get(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(900ms);
    res.status = 404;
  });
  const std::string host = slow.Start();
  env.Set("BRONTAL_API_HOST", host);
  env.Set("BRONTAL_FORUM_HOST", host);
  test::WriteBytes(kPlayerListFile, "");
  AppendListRecord(kPlayerListFile, "abc", "100");
  MainMenuWindow menu;

  struct Case {
    const char* what;
    std::function<QWidget*()> start;
  };
  const Case cases[] = {
      {"version check at the menu's showing",
       [&]() -> QWidget* {
         WriteAllSettings({"0", "0", "0", "0", "abc", "-", "1"});
         menu.show();
         QApplication::processEvents();  // the show handler runs and waits here
         return &menu;
       }},
      {"the player window's opening refresh",
       [&]() -> QWidget* {
         WriteAllSettings({"0", "0", "0", "0", "abc", "-", "0"});
         menu.img2Click();
         QWidget* window = menu.OpenedWindows().back().get();
         QApplication::processEvents();
         return window;
       }},
  };
  for (const Case& c : cases) {
    std::set<QWidget*> marked;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (MarkShown(w)) marked.insert(w);
    });
    ticker.start(20);
    QWidget* waiting = c.start();
    ticker.stop();
    EXPECT_EQ(marked, std::set<QWidget*>{waiting}) << c.what;
    Settle();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(MarkShown(w)) << c.what;
  }
}

}  // namespace
}  // namespace brontal
