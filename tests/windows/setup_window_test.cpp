// The set-up of one's own statistics: launch.conf written for the user alone
// with the other lines kept, the id checked through the real launcher and
// gateway against a fake of the public API, and the ways to the window.
#include "windows/setup_window.h"

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/translation.h"
#include "support/fake_game_api.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_work_dir.h"
#include "windows/settings_window.h"
#include "windows/texts.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
constexpr const char* kAppId = "0f0f0f0f1e1e1e1e2d2d2d2d3c3c3c3c";

unsigned Mode(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class SetupWindowTest : public test::WorkDirTest {};

TEST_F(SetupWindowTest, LaunchConfigIsTheUsersAloneAndKeepsItsOtherLines) {
  const struct {
    const char* before;  // nullptr: no file yet
    unsigned beforeMode;
    const char* after;
  } cases[] = {
      {nullptr, 0, "world = live\nrealm = su\napplication_id = abc123\n"},
      {"# mine\nseed = 7\n", 0644, "world = live\nrealm = su\napplication_id = abc123\n# mine\nseed = 7\n"},
      // The three keys once, in any spacing they stood in before.
      {"world=simulated\n  realm = eu\napplication_id= old\nseed = 7\n", 0600,
       "world = live\nrealm = su\napplication_id = abc123\nseed = 7\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before ? c.before : "(none)");
    const fs::path path = fs::current_path() / ("home" + std::to_string(n++)) / "brontal" / "launch.conf";
    if (c.before) {
      fs::create_directories(path.parent_path());
      test::WriteBytes(path, c.before);
      fs::permissions(path, static_cast<fs::perms>(c.beforeMode));
    }
    WriteLaunchConfig(path, "su", "abc123");
    EXPECT_EQ(test::ReadBytes(path), c.after);
    EXPECT_EQ(Mode(path), 0600u);
    if (!c.before) {
      EXPECT_EQ(Mode(path.parent_path()), 0700u);
    }
    EXPECT_FALSE(fs::exists(path.parent_path() / ".launch.conf.new"));
  }
  // A folder where the file should be: an error, nothing left behind.
  fs::create_directories("blocked/launch.conf/x");
  EXPECT_THROW(WriteLaunchConfig(fs::current_path() / "blocked" / "launch.conf", "eu", "abc"), FileAccessError);
  EXPECT_FALSE(fs::exists("blocked/.launch.conf.new"));
}

// A failed write says why in the program's own words, in the interface
// language (the system's English text goes to the log).
TEST_F(SetupWindowTest, AFailedConfigWriteSaysWhyInTheInterfaceLanguage) {
  test::WriteBytes("file", "a file, not a folder");
  const fs::path below = fs::current_path() / "file" / "brontal";  // its folder cannot be made
  const fs::path inFolder = fs::current_path() / "launch.conf";
  fs::create_directories(inFolder);  // a folder where the file goes: the rename fails
  const struct {
    Language language;
    fs::path path, named;
    std::string reason;
  } cases[] = {
      {Language::Russian, below / "launch.conf", below, "часть пути не является папкой"},
      {Language::English, below / "launch.conf", below, "a part of the path is not a folder"},
      {Language::Russian, inFolder, inFolder, "на месте файла папка"},
      {Language::English, inFolder, inFolder, "a folder stands where the file should be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    UseInterfaceLanguage(c.language);
    try {
      WriteLaunchConfig(c.path, "eu", "abc");
      ADD_FAILURE() << "no error";
    } catch (const FileAccessError& error) {
      EXPECT_EQ(error.path(), c.named.string());
      EXPECT_EQ(error.reason(), c.reason);
    }
  }
}

class SetupCheckTest : public SetupWindowTest {
 protected:
  void SetUp() override {
    SetupWindowTest::SetUp();
    api = std::make_unique<test::FakeGameApi>(kAppId);
    env.Set("BRONTAL_LAUNCHER", BRONTAL_BUILD_LAUNCHER);
    env.Set("BRONTAL_LAUNCH_SERVER_ARGS", "--upstream\n" + api->Start() + "\n");
    env.Set("BRONTAL_LAUNCH_CONFIG", (fs::current_path() / "config" / "launch.conf").string());
    env.Set("HOME", fs::current_path().string());
    window = std::make_unique<SetupWindow>(nullptr);
    window->show();
  }
  void TearDown() override {
    window.reset();
    api.reset();
    SetupWindowTest::TearDown();
  }
  void Type(const std::string& id) {
    window->ui().txtid->clear();
    QTest::keyClicks(window->ui().txtid, QString::fromStdString(id));
  }
  QString Answer() const { return window->ui().lblcheck->text(); }

  std::unique_ptr<test::FakeGameApi> api;
  test::ScopedEnv env;
  std::unique_ptr<SetupWindow> window;
};

TEST_F(SetupCheckTest, CheckShowsWhatTheApiSaidOfTheId) {
  const auto& ui = window->ui();
  ASSERT_EQ(ui.cbbrealm->count(), 4);
  EXPECT_EQ(ui.cbbrealm->itemText(0), QStringLiteral("eu"));
  EXPECT_EQ(ui.btncheck->text(), QStringLiteral("Проверить"));
  EXPECT_EQ(ui.btnsave->text(), QStringLiteral("Сохранить"));
  const struct {
    std::string id;
    QString answer;
  } cases[] = {
      {kAppId, QString::fromUtf8(texts::kSetupAccepted)},
      {"ffffffff00000000ffffffff00000000",
       QString::fromUtf8(texts::kSetupRefused) + QStringLiteral("INVALID_APPLICATION_ID")},
      {"", QString::fromUtf8(texts::kSetupNoId)},
      // Nothing that could break a launch.conf line.
      {"abc def", QString::fromUtf8(texts::kSetupNoId)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Type(c.id);
    QTest::mouseClick(ui.btncheck, Qt::LeftButton);
    EXPECT_EQ(Answer(), c.answer);
    EXPECT_TRUE(window->isEnabled());
  }
  // The realm is the one the check asks, and changing it forgets the answer.
  ui.cbbrealm->setCurrentIndex(3);
  EXPECT_TRUE(Answer().isEmpty());
  EXPECT_NE(ui.lblwhere->text().indexOf(QStringLiteral("su")), -1);
  // The API was asked through the gateway, the id never on a command line.
  EXPECT_GE(api->Calls("account/list"), 2);
}

TEST_F(SetupCheckTest, AnApiThatDoesNotAnswerIsNoAnswer) {
  env.Set("BRONTAL_LAUNCH_SERVER_ARGS", "--upstream\nhttp://127.0.0.1:9\n");
  Type(kAppId);
  QTest::mouseClick(window->ui().btncheck, Qt::LeftButton);
  EXPECT_TRUE(Answer().startsWith(QString::fromUtf8(texts::kSetupNoAnswer))) << Answer().toStdString();
  env.Set("BRONTAL_LAUNCHER", (fs::current_path() / "no-launcher").string());
  QTest::mouseClick(window->ui().btncheck, Qt::LeftButton);
  EXPECT_TRUE(Answer().startsWith(QString::fromUtf8(texts::kSetupNoAnswer))) << Answer().toStdString();
}

TEST_F(SetupCheckTest, SaveWritesTheRealmAndTheIdAndEndsTheWindow) {
  window->ui().cbbrealm->setCurrentIndex(2);
  Type(kAppId);
  QTest::mouseClick(window->ui().btnsave, Qt::LeftButton);
  EXPECT_EQ(window->result(), QDialog::Accepted);
  const fs::path config = fs::current_path() / "config" / "launch.conf";
  EXPECT_EQ(test::ReadBytes(config), std::string("world = live\nrealm = asia\napplication_id = ") + kAppId + "\n");
  EXPECT_EQ(Mode(config), 0600u);
}

// Runs `check` on the modal window the next event loop turn opens, then
// closes it.
void OnNextModal(std::function<void(QWidget*)> check) {
  QTimer::singleShot(0, [check] {
    QWidget* modal = QApplication::activeModalWidget();
    check(modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
}

TEST_F(SetupWindowTest, TheSettingsWindowsLinkAndTheWelcomeLeadToTheSetUp) {
  SettingsWindow settings(nullptr);
  settings.show();
  auto* link = settings.findChild<QWidget*>(QStringLiteral("lblsetup"));
  ASSERT_NE(link, nullptr);
  QString opened;
  OnNextModal([&](QWidget* modal) { opened = modal ? modal->objectName() : QString(); });
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(opened, QStringLiteral("SetupWindow"));

  WelcomeWindow welcome(nullptr);
  EXPECT_NE(welcome.findChild<QLabel*>(QStringLiteral("lbltext"))->text().indexOf(QStringLiteral("смоделированный")),
            -1);
  EXPECT_EQ(welcome.mineButton()->text(), QStringLiteral("Моя статистика"));
  QTimer::singleShot(0, [&] { QTest::mouseClick(welcome.mineButton(), Qt::LeftButton); });
  EXPECT_EQ(welcome.exec(), QDialog::Accepted);
  QTimer::singleShot(0, [&] { welcome.findChild<QPushButton*>(QStringLiteral("btnclose"))->click(); });
  EXPECT_EQ(welcome.exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace brontal
