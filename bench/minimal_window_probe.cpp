// minimal-window-probe: the floor for bench/startup.sh, a bare Qt Widgets
// window shown and drawn, then quit. With --rss it prints the peak resident
// set size in KiB; with --label the window shows one line of text (the floor
// of any window with text: the font database is set up on first use).
#include <sys/resource.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  bool rss = false;
  bool label = false;
  for (int i = 1; i < argc; ++i) {
    rss = rss || std::strcmp(argv[i], "--rss") == 0;
    label = label || std::strcmp(argv[i], "--label") == 0;
  }
  QApplication app(argc, argv);
  QWidget window;
  window.resize(231, 329);
  if (label) (new QLabel(QStringLiteral("ver. 1.2"), &window))->move(4, 4);
  window.show();
  QTimer::singleShot(0, &app, [&] {
    window.repaint();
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
