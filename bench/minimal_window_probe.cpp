// minimal-window-probe: the floor for bench/startup.sh, a bare Qt Widgets
// window of the main menu's size, shown, and quit right after its first paint,
// at the point where BRONTAL_QUIT_AFTER_FIRST_PAINT=1 ends the program. With
// --label the window shows one line of text (the floor of any window with
// text: the font database is set up on first use).
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

class QuitAfterFirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool label = false;
  for (int i = 1; i < argc; ++i) label = label || std::strcmp(argv[i], "--label") == 0;
  QApplication app(argc, argv);
  QWidget window;
  window.resize(231, 329);
  if (label) (new QLabel(QStringLiteral("ver. 1.2"), &window))->move(4, 4);
  QuitAfterFirstPaint watch;
  window.installEventFilter(&watch);
  window.show();
  return QApplication::exec();
}
