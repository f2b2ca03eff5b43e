// The clan window's progress of its member refreshes, "Обновление: N из M"
// over a thin bar, and Escape stopping the refresh of all members.
#include <httplib.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "support/statserver_process.h"
#include "tests/support/roster_lookup.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_work_dir.h"
#include "windows/clan_window.h"
#include "windows/handler_guard.h"
#include "windows/work_progress.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;

// Paint events of one widget.
class PaintCounter : public QObject {
 public:
  // Counts only events of type Paint; the others pass through the filter without touching it.
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false hands the event on to the widget, so counting does not suppress the drawing
    // being counted.
    return false;
  }
};

// One server process serves the whole suite, while the working directory, the settings and the
// window are made anew for a test.
class ClanProgressTest : public test::WorkDirTest {
 protected:
  static void SetUpTestSuite() { server_ = new test::StatServerProcess(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    WorkDirTest::SetUp();
    // Both hosts are set before a window exists, so the downloads of its opening already go to the
    // test server.
    env_.Set("BRONTAL_API_HOST", server_->hostPort());
    env_.Set("BRONTAL_SITE_HOST", server_->hostPort());
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    fs::create_directory("players");
    const std::string id = test::ClanIdByTag(server_->World(), "IRONW");
    test::WriteBytes(kClanListFile, "");
    AppendListRecord(kClanListFile, "IRONW", id);
    // The sixth value names the clan and must match the tag appended to the list above. The zeros
    // in the second and fourth places switch off refresh-all at opening and the random pick.
    WriteAllSettings({"0", "0", "0", "0", "", "IRONW", "0"});
  }
  void TearDown() override {
    // The window goes first, while the working directory and the hosts it was opened with are
    // still in place.
    window.reset();
    WorkDirTest::TearDown();
  }
  WorkProgress* Progress() { return window->findChild<WorkProgress*>(QStringLiteral("progress")); }
  QListWidget* List() { return window->findChild<QListWidget*>(QStringLiteral("lst1")); }
  // Goes from the row's name through the roster to the account id and then to that account's file,
  // so the result is tied to the list order in which the refresh proceeds.
  std::string SnapshotBytes(int row) {
    const std::string id = test::RosterAccountId(*ClanState().clanId, ToCp1251(List()->item(row)->text()));
    return test::ReadBytes(WorkPath(SnapshotFile(AccountId::Require(id))));
  }
  // Both ends are included: Steps(1, 10, 45) gives ten texts, from "1 из 45" to "10 из 45".
  static std::vector<std::string> Steps(int from, int to, int total) {
    std::vector<std::string> texts;
    for (int n = from; n <= to; ++n)
      texts.push_back("Обновление: " + std::to_string(n) + " из " + std::to_string(total));
    return texts;
  }
  // Records every step the progress shows, and whether it was on screen.
  void Record() {
    // Needs an existing window, and one call per window: a second connection would push each text
    // twice.
    QObject::connect(Progress(), &WorkProgress::stepShown, [this](const QString& text) {
      shown.push_back(text.toStdString());
      if (!Progress()->isVisible()) hiddenSteps++;
    });
  }

  static test::StatServerProcess* server_;
  test::ScopedEnv env_;
  std::unique_ptr<ClanWindow> window;
  std::vector<std::string> errorBoxes;
  std::vector<std::string> shown;
  int hiddenSteps = 0;
};

test::StatServerProcess* ClanProgressTest::server_ = nullptr;

TEST_F(ClanProgressTest, OpeningAndRefreshAllShowEveryStepInOrderAndEscapeStopsAfterTheMemberInProgress) {
  window = std::make_unique<ClanWindow>(nullptr);
  Record();
  ASSERT_NE(Progress(), nullptr);
  // The window is not on screen yet, so isVisible() would be false whatever the progress does;
  // isVisibleTo() asks about the widget's own state.
  EXPECT_FALSE(Progress()->isVisibleTo(window.get()));
  window->show();
  QApplication::processEvents();
  QApplication::processEvents();
  // The first opening loads the selected member, then every other one for
  // the rating, with its progress.
  ASSERT_EQ(List()->count(), 45);
  EXPECT_EQ(shown, Steps(1, 44, 44));
  EXPECT_FALSE(Progress()->isVisible()) << "it disappears when the work ends";
  EXPECT_TRUE(messages.empty());

  // Everybody plays, so that every refresh stores a snapshot.
  httplib::Client control("127.0.0.1", server_->port());
  ASSERT_TRUE(control.Post("/_sim/advance?battles=1"));
  shown.clear();
  PaintCounter paints;
  Progress()->installEventFilter(&paints);
  // The whole refresh runs inside the click, so the checks below need no waiting.
  QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("img4")), Qt::LeftButton);
  EXPECT_EQ(shown, Steps(1, 45, 45));
  // hiddenSteps is not reset between the phases, so zero here covers the 44 steps of the opening
  // as well as these 45.
  EXPECT_EQ(hiddenSteps, 0);
  // A lower bound, because a widget may be painted more than once for one step.
  EXPECT_GE(paints.paints, 45) << "each step is drawn while its member's download is awaited";
  EXPECT_FALSE(Progress()->isVisible());
  EXPECT_EQ(messages, std::vector<std::string>{"Статистика 45\\45 игроков клана IRONW\n\rобновлена и сохраненна!"});

  // Escape while member 10 is refreshed: it is finished, the rest are left.
  ASSERT_TRUE(control.Post("/_sim/advance?battles=1"));
  std::vector<std::string> before;
  // Read after the advance and before the click, so a difference found later can only come from
  // the refresh.
  for (int row = 0; row < 45; ++row) before.push_back(SnapshotBytes(row));
  shown.clear();
  messages.clear();
  // The key is posted, not sent: it waits in the queue until the refresh next handles events, by
  // which time member 10 is under way. Qt deletes a posted event itself, hence the plain new.
  QObject::connect(Progress(), &WorkProgress::stepShown, [this](const QString& text) {
    if (text == QStringLiteral("Обновление: 10 из 45"))
      QCoreApplication::postEvent(window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("img4")), Qt::LeftButton);
  EXPECT_EQ(shown, Steps(1, 10, 45));
  EXPECT_EQ(messages, std::vector<std::string>{"Обновление остановлено: 10 из 45 игроков клана IRONW"})
      << "a stopped refresh says so, not that the clan was refreshed";
  EXPECT_TRUE(window->isVisible()) << "the Escape that stops the work does not leave the window";
  EXPECT_FALSE(Progress()->isVisible());
  for (int row = 0; row < 45; ++row) {
    const std::string after = SnapshotBytes(row);
    // Within the same second a new snapshot replaces the one with its stamp.
    ASSERT_EQ(after.size() % kStatRecordSize, 0u);
    // Step n belongs to row n - 1, so steps 1 to 10 are rows 0 to 9, and row 10 is the first one
    // left alone.
    if (row < 10) {
      EXPECT_NE(after, before[static_cast<size_t>(row)]) << row;
    } else {
      EXPECT_EQ(after, before[static_cast<size_t>(row)]) << row;
    }
  }
  EXPECT_TRUE(errorBoxes.empty());
}

}  // namespace
}  // namespace brontal
