/*
 * Catches a window's first Paint event with an event filter, then runs the given work from a zero
 * timer.
 */
#include "windows/first_paint.h"

#include <QEvent>
#include <QTimer>

namespace brontal {
namespace {

class FirstPaintWatch : public QObject {
 public:
  // As the window's child, the watcher dies with it, which cancels work still waiting.
  FirstPaintWatch(QWidget* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !queued_) {
      queued_ = true;
      watched->removeEventFilter(this);
      // Queued: the paint in progress (and its flush to the screen) ends first.
      QTimer::singleShot(0, this, [this] {
        // Held in a local, the work outlives this watcher if it deletes the window.
        const auto then = std::move(then_);
        deleteLater();
        then();
      });
    }
    return false;
  }

 private:
  std::function<void()> then_;
  bool queued_ = false;
};

}  // namespace

void AfterFirstPaint(QWidget* window, std::function<void()> then) { new FirstPaintWatch(window, std::move(then)); }

}  // namespace brontal
