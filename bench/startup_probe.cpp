// brontal-startup-probe: the program's start-up as main.cpp does it up to the
// shown main menu (the windows made before it, the menu shown and drawn, its
// show handler run), then quits; main.cpp makes the settings window only
// after that point. bench/startup.sh times it against minimal-window-probe.
// With --rss it prints the peak resident set size in KiB before quitting.
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "windows/about_window.h"
#include "windows/main_menu_window.h"
#include "windows/message_window.h"
#include "windows/ui_kit.h"

int main(int argc, char** argv) {
  const bool rss = argc > 1 && std::strcmp(argv[1], "--rss") == 0;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Бронтал"));
  QApplication::setQuitOnLastWindowClosed(false);
  brontal::LoadApplicationFonts();
  brontal::MainMenuWindow mainMenu;
  brontal::MessageWindow messages(&mainMenu);
  messages.InstallAsPresenter();
  brontal::AboutWindow about(&mainMenu);
  mainMenu.SetAboutWindow(&about);
  mainMenu.show();
  // Queued after the menu's own show handler: runs once the menu is drawn.
  QTimer::singleShot(0, &app, [&] {
    mainMenu.repaint();
    QApplication::quit();
  });
  const int result = QApplication::exec();
  if (rss) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
  }
  return result;
}
