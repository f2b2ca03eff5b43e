// Program entry: the application object, the windows that live for the whole
// run (main menu, message window, settings window, about window) and the
// message loop. The player and clan windows are made by the main menu.
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/instance_lock.h"
#include "platform/message.h"
#include "platform/shell.h"
#include "platform/texts.h"
#include "platform/version_option.h"
#include "windows/about_window.h"
#include "windows/first_paint.h"
#include "windows/main_menu_window.h"
#include "windows/message_window.h"
#include "windows/settings_window.h"
#include "windows/texts.h"
#include "windows/ui_kit.h"
#include "windows/wait_loop.h"

int main(int argc, char** argv) {
  // Before the application object, so it needs no display.
  if (brontal::PrintVersionIfAsked(argc, argv, "brontal")) return 0;
  QApplication app(argc, argv);
  // The task bar title. Not the application display name: Qt would append
  // that to every window caption.
  QApplication::setApplicationName(QString::fromUtf8(brontal::texts::kProgramTitle));
  QApplication::setWindowIcon(brontal::LoadPicture(QStringLiteral("app_icon")));
  // Hidden windows (the main menu while the player window is open) must not
  // end the program; the exit button and the close boxes do.
  QApplication::setQuitOnLastWindowClosed(false);
  brontal::LoadApplicationFonts();
  brontal::InstallWaitLoop();
  brontal::SetUrlOpener(
      [](const std::string& url) { QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url))); });

  // Before any window touches the folder: a second copy here would overwrite
  // the first one's settings. It says so and ends, writing nothing.
  QLockFile folderLock(brontal::WorkingFolderLockPath());
  if (!brontal::LockWorkingFolder(folderLock)) {
    brontal::MessageWindow messages(nullptr);
    messages.InstallAsPresenter();
    brontal::ShowError(brontal::texts::kAlreadyRunning);
    brontal::SetMessagePresenter(nullptr);
    return 1;
  }

  brontal::MainMenuWindow mainMenu;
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
