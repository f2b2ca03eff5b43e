/*
 * Lets the user enter a realm and an application id, try them out and store them in launch.conf.
 * The check runs the launcher as a child process and reads its exit code and last line of output;
 * it stores nothing, and saving does not depend on it. Both use the same test of the typed id. A
 * successful save accepts the dialog, and OpenSetupWindow turns that into an exit of the
 * application with a restart code. The welcome dialog only reports which of its two buttons was
 * pressed.
 */
#include "windows/setup_window.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_errors.h"
#include "platform/language.h"
#include "platform/logon_start.h"
#include "windows/handler_guard.h"
#include "windows/texts.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;

// These words go unchanged into the list, the launcher's arguments and launch.conf. The first is
// preselected, and RealmChange compares with "su" literally.
constexpr const char* kRealms[] = {"eu", "na", "asia", "su"};
constexpr int kCheckSeconds = 60;

// The program's colours: light grey words on dark grey.
constexpr const char* kStyle =
    "QDialog { background: #2e2e2e; }"
    "QLabel { color: #c8c8c8; }"
    "QLineEdit, QComboBox { background: #1e1e1e; color: #e0e0e0; border: 1px solid #6e6e6e; padding: 2px; }"
    "QLineEdit:focus, QComboBox:focus { border: 1px solid #d0a040; }"
    "QPushButton { background: #444444; color: #e0e0e0; border: 1px solid #6e6e6e; padding: 4px 12px; }"
    "QPushButton:focus { border: 1px solid #d0a040; }"
    "QPushButton:pressed { background: #555555; }";

// The user's words for the reason (the system's own text goes to the log).
void ThrowErrno(const fs::path& path) { ThrowFileError(path.string(), errno); }

// The launcher the program was started by, else the one installed beside it.
QString LauncherPath() {
  // The environment variable wins over the installed launcher. The result may be empty, which
  // btncheckClick reports before starting anything.
  QString given = qEnvironmentVariable("BRONTAL_LAUNCHER");
  if (!given.isEmpty()) return given;
  return QString::fromStdString(InstalledLauncher(RunningExecutable()).string());
}

// What the launcher hands every server it starts (its options after --),
// one a line.
QStringList ServerArguments() {
  QStringList args = qEnvironmentVariable("BRONTAL_LAUNCH_SERVER_ARGS").split(QLatin1Char('\n'));
  // Splitting an unset variable gives one empty string, not an empty list. Removing the empties
  // makes the result empty in that case and also drops blank lines.
  args.removeAll(QString());
  return args;
}

}  // namespace

// Values that do not start with a slash are ignored, for the file itself and for XDG_CONFIG_HOME
// alike. With neither set and HOME=/home/user the path is /home/user/.config/brontal/launch.conf.
fs::path LaunchConfigPath() {
  const QString given = qEnvironmentVariable("BRONTAL_LAUNCH_CONFIG");
  if (given.startsWith(QLatin1Char('/'))) return fs::path(given.toStdString());
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!config.startsWith(QLatin1Char('/'))) config = qEnvironmentVariable("HOME") + QStringLiteral("/.config");
  return fs::path(config.toStdString()) / "brontal" / "launch.conf";
}

// Builds the whole new text in memory before the file is replaced: the three keys first, then the
// old lines that set none of them. Saving again therefore adds no second copy of a key. Errors are
// thrown, so a return means that Commit has run.
void WriteLaunchConfig(const fs::path& path, const std::string& realm, const std::string& applicationId) {
  std::string text = "world = live\nrealm = " + realm + "\napplication_id = " + applicationId + "\n";
  std::error_code ec;
  if (fs::exists(path, ec)) {
    // The user's other lines (a seed, comments) stay; the three keys are
    // written above them once.
    std::ifstream in(path, std::ios::binary);
    if (!in) ThrowErrno(path);
    std::string line;
    while (std::getline(in, line)) {
      // Without an equals sign the whole line becomes the key, which is why the test below also
      // looks for the sign. "  realm = na" gives "realm" and is dropped; "# realm = na" gives "#
      // realm" and stays.
      std::string key = line.substr(0, line.find('='));
      key.erase(0, key.find_first_not_of(" \t"));
      // For a key of blanks only, nothing is found and the position plus one wraps to 0, so the
      // key ends up empty and the line is kept.
      key.erase(key.find_last_not_of(" \t") + 1);
      if (line.find('=') != std::string::npos && (key == "world" || key == "realm" || key == "application_id")) {
        continue;
      }
      // Also ends the last old line with a newline if it had none.
      text += line + "\n";
    }
  }
  const fs::path folder = path.parent_path();
  // Only a folder created here is restricted to its owner; one that already exists keeps its
  // permissions.
  if (!fs::exists(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) ThrowFileError(folder.string(), ec.value());
    fs::permissions(folder, fs::perms::owner_all, ec);
  }
  // Made 0600 before a byte of the id is in it, whatever the old file's mode.
  const fs::path scratch = folder / ".launch.conf.new";
  AtomicFile file(path, {path.string(), scratch.string(), scratch.filename().string()});
  file.SetMode(0600);
  file.Write(text);
  file.Commit();
}

// The vertical layout stacks widgets in the order they are added, so the order of the statements
// is the order on screen. The label helper creates and adds in one step; lblwhere and lblcheck
// start empty and are filled later.
SetupWindow::SetupWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetupWindow"));
  setWindowTitle(texts::WindowText(texts::kSetupTitle));
  setStyleSheet(QString::fromLatin1(kStyle));
  setFixedWidth(420);
  auto* layout = new QVBoxLayout(this);
  auto label = [&](const char* text) {
    auto* l = new QLabel(texts::WindowText(text), this);
    l->setWordWrap(true);
    layout->addWidget(l);
    return l;
  };
  label(texts::kSetupIntro);
  label(texts::kSetupRealm);
  ui_.cbbrealm = new QComboBox(this);
  ui_.cbbrealm->setObjectName(QStringLiteral("cbbrealm"));
  for (const char* realm : kRealms) ui_.cbbrealm->addItem(QString::fromLatin1(realm));
  layout->addWidget(ui_.cbbrealm);
  label(texts::kSetupId);
  ui_.txtid = new QLineEdit(this);
  ui_.txtid->setObjectName(QStringLiteral("txtid"));
  layout->addWidget(ui_.txtid);
  ui_.lblwhere = label("");
  ui_.lblwhere->setObjectName(QStringLiteral("lblwhere"));
  ui_.lblwhere->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ui_.btncheck = new QPushButton(texts::WindowText(texts::kSetupCheck), this);
  ui_.btncheck->setObjectName(QStringLiteral("btncheck"));
  layout->addWidget(ui_.btncheck);
  ui_.lblcheck = label("");
  ui_.lblcheck->setObjectName(QStringLiteral("lblcheck"));
  auto* buttons = new QHBoxLayout;
  ui_.btnsave = new QPushButton(texts::WindowText(texts::kSetupSave), this);
  ui_.btnsave->setObjectName(QStringLiteral("btnsave"));
  ui_.btnclose = new QPushButton(texts::WindowText(texts::kSetupClose), this);
  ui_.btnclose->setObjectName(QStringLiteral("btnclose"));
  buttons->addWidget(ui_.btnsave);
  buttons->addStretch();
  buttons->addWidget(ui_.btnclose);
  layout->addLayout(buttons);
  // An id is letters and digits: nothing that could break a launch.conf line.
  ui_.txtid->setMaxLength(64);
  // Connected after the realms were added, so selecting the first one did not call RealmChange.
  // The call at the end of the constructor makes up for it and fills lblwhere.
  connect(ui_.cbbrealm, &QComboBox::currentIndexChanged, this, [this](int) { RunGuarded([this] { RealmChange(); }); });
  connect(ui_.btncheck, &QPushButton::clicked, this, [this] { RunGuarded([this] { btncheckClick(); }); });
  connect(ui_.btnsave, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnsaveClick(); }); });
  connect(ui_.btnclose, &QPushButton::clicked, this, &QDialog::reject);
  RealmChange();
}

void SetupWindow::RealmChange() {
  ui_.lblwhere->setText(texts::WindowText(ui_.cbbrealm->currentText() == QStringLiteral("su") ? texts::kSetupWhereSu
                                                                                              : texts::kSetupWhere));
  // A verdict from an earlier check was for the realm chosen before.
  ui_.lblcheck->clear();
}

namespace {
// The id as it may stand in launch.conf; empty when it may not.
std::string UsableId(const QString& typed) {
  const QString id = typed.trimmed();
  if (id.isEmpty()) return {};
  for (const QChar ch : id) {
    // isLetterOrNumber accepts letters of every script, so the limit of 128 is needed to keep to
    // ASCII. " ab-1 " becomes "ab-1", while "ab 1" or "a=1" gives an empty result, which both
    // callers treat as no id.
    if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != QLatin1Char('-') && ch != QLatin1Char('_')) return {};
  }
  return id.toStdString();
}
}  // namespace

// Starts the launcher for one check and waits in a local event loop. Each way out of the wait
// leads to one of three texts: accepted, refused, or no answer.
void SetupWindow::btncheckClick() {
  const std::string id = UsableId(ui_.txtid->text());
  if (id.empty()) {
    ui_.lblcheck->setText(texts::WindowText(texts::kSetupNoId));
    return;
  }
  const QString launcher = LauncherPath();
  if (launcher.isEmpty()) {
    ui_.lblcheck->setText(texts::WindowText(texts::kSetupNoLauncher));
    return;
  }
  QProcess check;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Set in a copy of the environment that only the child receives; the program's own stays
  // unchanged.
  env.insert(QStringLiteral("BRONTAL_APPLICATION_ID"), QString::fromStdString(id));
  check.setProcessEnvironment(env);
  // Error output is merged in, so the last line is found whichever stream it was written to.
  check.setProcessChannelMode(QProcess::MergedChannels);
  // The window's own language, which launch.conf (not read here) may have chosen.
  const QString language = InterfaceLanguage() == Language::English ? QStringLiteral("en") : QStringLiteral("ru");
  QStringList args{QStringLiteral("--language"), language,
                   QStringLiteral("--check-id"), QStringLiteral("--no-config"),
                   QStringLiteral("--live"),     ui_.cbbrealm->currentText()};
  const QStringList serverArgs = ServerArguments();
  if (!serverArgs.isEmpty()) args << QStringLiteral("--") << serverArgs;
  ui_.lblcheck->setText(texts::WindowText(texts::kSetupChecking));
  // Disabling the window takes the focus away: it comes back where it was.
  QWidget* focused = focusWidget();
  // The local loop goes on delivering events. A disabled window takes no button presses, so a
  // second check cannot start inside this one.
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The window keeps painting while the gateway starts and asks the API.
  QEventLoop loop;
  connect(&check, &QProcess::finished, &loop, &QEventLoop::quit);
  connect(&check, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  // The timer is tied to loop and disappears with it when the launcher answers sooner.
  QTimer::singleShot(kCheckSeconds * 1000, &loop, &QEventLoop::quit);
  check.start(launcher, args);
  // A failed start may be reported inside start() itself, before the loop runs, and a quit sent
  // then has no effect. Without this test the window would wait the full minute.
  if (check.state() != QProcess::NotRunning) loop.exec();
  // Still running here means that time ran out. The killed process does not count as a normal
  // exit, so the result is the no-answer text.
  if (check.state() != QProcess::NotRunning) {
    check.kill();
    check.waitForFinished(2000);
  }
  QApplication::restoreOverrideCursor();
  setEnabled(true);
  if (focused) focused->setFocus();
  const QString said = QString::fromUtf8(check.readAll()).trimmed().section(QLatin1Char('\n'), -1);
  // Both tests are needed: a process that never started still reports a normal exit with code 0,
  // which would otherwise pass as accepted.
  const bool ran = check.error() != QProcess::FailedToStart && check.exitStatus() == QProcess::NormalExit;
  if (ran && check.exitCode() == 0) {
    ui_.lblcheck->setText(texts::WindowText(texts::kSetupAccepted));
  } else if (ran && check.exitCode() == 3) {
    // Takes the text after the last opening bracket of the last line, without closing brackets:
    // "refused (REASON)" gives "REASON". A line with no bracket is shown whole.
    ui_.lblcheck->setText(texts::WindowText(texts::kSetupRefused) +
                          said.section(QLatin1Char('('), -1).remove(QLatin1Char(')')));
  } else {
    ui_.lblcheck->setText(texts::WindowText(texts::kSetupNoAnswer) + said);
  }
}

void SetupWindow::btnsaveClick() {
  const std::string id = UsableId(ui_.txtid->text());
  if (id.empty()) {
    ui_.lblcheck->setText(texts::WindowText(texts::kSetupNoId));
    return;
  }
  // If writing throws, accept is not reached and the dialog stays open with what was typed.
  WriteLaunchConfig(LaunchConfigPath(), ui_.cbbrealm->currentText().toStdString(), id);
  accept();
}

WelcomeWindow::WelcomeWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WelcomeWindow"));
  setWindowTitle(texts::WindowText(texts::kProgramTitle));
  setStyleSheet(QString::fromLatin1(kStyle));
  setFixedSize(360, 170);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(texts::WindowText(texts::kWelcomeText), this);
  text->setObjectName(QStringLiteral("lbltext"));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* buttons = new QHBoxLayout;
  mine_ = new QPushButton(texts::WindowText(texts::kWelcomeMine), this);
  mine_->setObjectName(QStringLiteral("btnmine"));
  auto* close = new QPushButton(texts::WindowText(texts::kSetupClose), this);
  close->setObjectName(QStringLiteral("btnclose"));
  buttons->addWidget(mine_);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(mine_, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Enter presses this button unless another push button has the focus.
  close->setDefault(true);
}

// Blocks until the dialog is closed. The exit call itself returns at once; the restart code
// reaches the caller of the application's exec only when control is back in the event loops.
void OpenSetupWindow(QWidget* parent) {
  SetupWindow window(parent);
  if (window.exec() == QDialog::Accepted) QApplication::exit(kRestartOnNewSettings);
}

}  // namespace brontal
