// Program entry: the application object, the windows that live for the whole
// run (main menu, message window, settings window, about window) and the
// message loop. The player and clan windows are made by the main menu.
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/message.h"
#include "platform/shell.h"
#include "windows/about_window.h"
#include "windows/main_menu_window.h"
#include "windows/message_window.h"
#include "windows/settings_window.h"
#include "windows/texts.h"
#include "windows/ui_kit.h"
#include "windows/wait_loop.h"

int main(int argc, char** argv) {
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

  brontal::MainMenuWindow mainMenu;
  brontal::MessageWindow messages(&mainMenu);
  messages.InstallAsPresenter();
  brontal::AboutWindow about(&mainMenu);
  mainMenu.SetAboutWindow(&about);

  mainMenu.show();
  // The settings window is made as soon as the main menu is on screen (the
  // first turn of the message loop, before any input reaches the menu), so
  // the menu appears sooner; it then lives to the end like the others.
  std::unique_ptr<brontal::SettingsWindow> settings;
  QTimer::singleShot(0, &mainMenu, [&] {
    settings = std::make_unique<brontal::SettingsWindow>(&mainMenu);
    mainMenu.SetSettingsWindow(settings.get());
  });
  const int result = QApplication::exec();
  mainMenu.SetSettingsWindow(nullptr);
  settings.reset();
  brontal::SetMessagePresenter(nullptr);
  brontal::SetUrlOpener(nullptr);
  brontal::UninstallWaitLoop();
  return result;
}
