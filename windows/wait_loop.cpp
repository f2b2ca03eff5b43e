#include "windows/wait_loop.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <utility>
#include <vector>

#include "platform/wait.h"
#include "windows/control_builder.h"
#include "windows/texts.h"

namespace brontal {
namespace {

constexpr const char* kMarkPlaceProperty = "brontalWaitMarkPlace";
constexpr QSize kMarkSize(100, 18);

int& Depth() {
  static int depth = 0;
  return depth;
}

struct Deferred {
  QPointer<QObject> context;
  std::function<void()> f;
};
std::vector<Deferred>& DeferredCalls() {
  static std::vector<Deferred> calls;
  return calls;
}

bool& StopFlag() {
  static bool requested = false;
  return requested;
}

bool& CursorShown() {
  static bool shown = false;
  return shown;
}

// Keeps user input away from the program's widgets while a wait runs. The
// events still reach the windows (QWindow), so Qt's own bookkeeping of
// pressed buttons stays right; only the widgets never see them.
class InputSwallower : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) StopFlag() = true;
    }
    // Taken by the focused widget, a key is no shortcut of the window (Escape
    // and F5 are) and comes as the key press swallowed here.
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      case QEvent::Close:
        // The close box waits too (nothing of the program closes a window
        // inside a wait): an unaccepted close leaves the window open.
        event->ignore();
        return true;
      default:
        return false;
    }
  }
};

// The window that waits: the modal window in front, else the active one,
// else the only program window on screen.
QWidget* WaitingWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  // A window just hidden may still count as active until the window system says otherwise.
  if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
  QWidget* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !(w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) continue;
    if (found) return nullptr;
    found = w;
  }
  return found;
}

QLabel* ShowMark(QWidget* window) {
  if (!window) return nullptr;
  const QVariant place = window->property(kMarkPlaceProperty);
  const QRect geometry =
      place.isValid()
          ? place.toRect()
          : QRect(QPoint(window->width() - kMarkSize.width() - 8, window->height() - kMarkSize.height() - 6),
                  kMarkSize);
  auto* mark = new QLabel(texts::WindowText(texts::kLoading), window);
  mark->setObjectName(QString::fromLatin1(kWaitMarkName));
  mark->setGeometry(geometry);
  mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mark->setAttribute(Qt::WA_TranslucentBackground);
  mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  mark->setFont(CarlitoFont(13));
  SetFontColour(mark, kTextGrey);
  mark->show();
  mark->raise();
  return mark;
}

void RestoreCursorWhenIdle() {
  // Not at once: the next download of the same handler follows within
  // milliseconds, and the cursor should not flicker between them.
  QTimer::singleShot(0, qApp, [] {
    if (Depth() > 0 || !CursorShown()) return;
    CursorShown() = false;
    QApplication::restoreOverrideCursor();
  });
}

void WaitInLoop(WaitCompletion& completion) {
  if (!qApp) {
    completion.BlockUntilDone();
    return;
  }
  InputSwallower swallower;
  qApp->installEventFilter(&swallower);
  ++Depth();
  if (!CursorShown()) {
    CursorShown() = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  QPointer<QWidget> window = WaitingWindow();
  QPointer<QLabel> mark;
  QTimer markTimer;
  markTimer.setSingleShot(true);
  QObject::connect(&markTimer, &QTimer::timeout, [&] { mark = ShowMark(window); });
  markTimer.start(kWaitMarkDelayMs);

  QEventLoop loop;
  completion.OnDone([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
  // A loop ended by something else (the application quitting) waits on.
  while (!completion.Done()) loop.exec();

  markTimer.stop();
  delete mark.data();
  --Depth();
  qApp->removeEventFilter(&swallower);
  if (Depth() == 0) {
    RestoreCursorWhenIdle();
    std::vector<Deferred> calls;
    calls.swap(DeferredCalls());
    for (auto& call : calls)
      if (call.context) RunWhenIdle(call.context, std::move(call.f));
  }
}

}  // namespace

void InstallWaitLoop() { SetWaiter(&WaitInLoop); }

void UninstallWaitLoop() { SetWaiter(nullptr); }

bool Waiting() { return Depth() > 0; }

void RunWhenIdle(QObject* context, std::function<void()> f) {
  QTimer::singleShot(0, context, [context = QPointer<QObject>(context), f = std::move(f)]() mutable {
    if (Waiting()) {
      DeferredCalls().push_back({context, std::move(f)});
      return;
    }
    f();
  });
}

bool StopRequested() { return StopFlag(); }

void ClearStopRequest() { StopFlag() = false; }

void SetWaitMarkPlace(QWidget* window, const QRect& place) { window->setProperty(kMarkPlaceProperty, place); }

}  // namespace brontal
