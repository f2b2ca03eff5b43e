// Program entry: the application object, the windows that live for the whole
// run (main menu, message window, settings window, about window) and the
// message loop. The player and clan windows are made by the main menu.
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/build_config.h"
#include "platform/command_line.h"
#include "platform/instance_lock.h"
#include "platform/message.h"
#include "platform/shell.h"
#include "platform/texts.h"
#include "platform/translation.h"
#include "windows/about_window.h"
#include "windows/bring_forward.h"
#include "windows/control_builder.h"
#include "windows/first_paint.h"
#include "windows/main_menu_window.h"
#include "windows/message_window.h"
#include "windows/settings_window.h"
#include "windows/setup_window.h"
#include "windows/texts.h"
#include "windows/wait_loop.h"

int main(int argc, char** argv) {
  // Before the application object, so these need no display and touch no
  // folder.
  using Action = brontal::ProgramCommand::Action;
  const brontal::ProgramCommand command = brontal::ParseProgramCommand(argc, argv);
  // The interface language before any text: --help speaks it too.
  const brontal::Language language = command.language.value_or(brontal::SystemLanguage());
  brontal::UseInterfaceLanguage(language);
  switch (command.action) {
    case Action::Help:
      std::fputs(brontal::ProgramUsage().c_str(), stdout);
      return 0;
    case Action::Version:
      std::printf("brontal %s\n", BRONTAL_VERSION);
      return 0;
    case Action::Error:
      std::fprintf(stderr, "brontal: %s (see brontal --help)\n", command.text.c_str());
      return 2;
    case Action::Raise:
      return brontal::AskRunningCopyToRaise(brontal::RaiseSocketPath()) ? 0 : 1;
    default:
      break;
  }
  QApplication app(argc, argv);
  // Again with the application: the catalogue is installed in it now.
  brontal::UseInterfaceLanguage(language);
  // Wayland matches the windows to the menu entry by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.brontal.Brontal"));
  // The task bar title. Not the application display name: Qt would append
  // that to every window caption.
  QApplication::setApplicationName(brontal::texts::WindowText(brontal::texts::kProgramTitle));
  QApplication::setWindowIcon(brontal::LoadPicture(QStringLiteral("app_icon")));
  // Hidden windows (the main menu while the player window is open) must not
  // end the program; the exit button and the close boxes do.
  QApplication::setQuitOnLastWindowClosed(false);
  brontal::LoadApplicationFonts();
  // The launcher's windows: they download nothing and open no page.
  if (command.action == Action::Message) {
    brontal::MessageWindow messages(nullptr);
    messages.ShowMessage(QString::fromStdString(command.text));
    return 0;
  }
  // brontal-launch --setup: the set-up window alone, in no data folder.
  if (command.action == Action::Setup) {
    brontal::SetupWindow setup(nullptr);
    return setup.exec() == QDialog::Accepted ? brontal::kRestartOnNewSettings : 0;
  }
  brontal::InstallWaitLoop();
  brontal::SetUrlOpener(
      [](const std::string& url) { QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url))); });

  // Before any window touches the folder: a second copy here would overwrite
  // the first one's settings. It brings the first one forward and ends,
  // writing nothing; it speaks only when that copy does not answer or the
  // lock cannot be made at all.
  QLockFile folderLock(brontal::WorkingFolderLockPath());
  const brontal::FolderLockResult locked = brontal::LockWorkingFolder(folderLock);
  if (locked != brontal::FolderLockResult::Taken) {
    if (locked == brontal::FolderLockResult::HeldByAnother &&
        brontal::AskRunningCopyToRaise(brontal::RaiseSocketPath())) {
      return 0;
    }
    brontal::MessageWindow messages(nullptr);
    messages.InstallAsPresenter();
    brontal::ShowError(locked == brontal::FolderLockResult::HeldByAnother
                           ? brontal::texts::PlatformText(brontal::texts::kAlreadyRunning)
                           : brontal::LockFailedText(QDir::currentPath(), folderLock.error()));
    brontal::SetMessagePresenter(nullptr);
    return 1;
  }

  brontal::MainMenuWindow mainMenu;
  brontal::RaiseListener raiseListener([&mainMenu] { brontal::BringForward(&mainMenu); });
  // Without the socket a second start says "already running" instead.
  raiseListener.Listen(brontal::RaiseSocketPath());
  // The message, about and settings windows live to the end like the menu
  // but are made right after its first paint, so the menu appears sooner;
  // the message and about windows sooner still if something needs them first.
  std::unique_ptr<brontal::MessageWindow> messages;
  std::unique_ptr<brontal::AboutWindow> about;
  std::unique_ptr<brontal::SettingsWindow> settings;
  auto messageWindow = [&]() -> brontal::MessageWindow& {
    if (!messages) messages = std::make_unique<brontal::MessageWindow>(&mainMenu);
    return *messages;
  };
  auto aboutWindow = [&] {
    if (!about) about = std::make_unique<brontal::AboutWindow>(&mainMenu);
    return about.get();
  };
  brontal::SetMessagePresenter([&](std::string_view text) {
    messageWindow().ShowMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  });
  mainMenu.SetAboutWindowMaker(aboutWindow);
  brontal::AfterFirstPaint(&mainMenu, [&] {
    // The start-up benchmark times the program up to here.
    if (qEnvironmentVariable("BRONTAL_QUIT_AFTER_FIRST_PAINT") == QStringLiteral("1")) {
      // exit, not quit: quit asks every window to close first, and a window
      // waiting on the version check's download refuses, which cancels it.
      QCoreApplication::exit(0);
      return;
    }
    messageWindow();
    aboutWindow();
    settings = std::make_unique<brontal::SettingsWindow>(&mainMenu);
    mainMenu.SetSettingsWindow(settings.get());
    if (command.welcome) {
      // After this paint, and never inside a download's wait (the version
      // check's): that wait takes no input, the welcome window would get none.
      brontal::RunWhenIdle(&mainMenu, [&mainMenu] {
        brontal::WelcomeWindow welcome(&mainMenu);
        if (welcome.exec() == QDialog::Accepted) brontal::OpenSetupWindow(&mainMenu);
      });
    }
  });
  mainMenu.show();
  const int result = QApplication::exec();
  mainMenu.SetSettingsWindow(nullptr);
  settings.reset();
  brontal::SetMessagePresenter(nullptr);
  about.reset();
  messages.reset();
  brontal::SetUrlOpener(nullptr);
  brontal::UninstallWaitLoop();
  return result;
}
