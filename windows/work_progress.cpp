#include "windows/work_progress.h"

#include <QPainter>

#include "windows/control_builder.h"
#include "windows/texts.h"

namespace brontal {
namespace {

constexpr int kBarHeight = 2;
const QColor kBarTrack(41, 41, 41);

}  // namespace

QString ProgressText(int n, int total) { return texts::WindowText(texts::kProgress).arg(n).arg(total); }

WorkProgress::WorkProgress(QWidget* window, const QRect& geometry) : QWidget(window) {
  setObjectName(QStringLiteral("progress"));
  setGeometry(geometry);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(CarlitoFont(13));
  hide();
}

void WorkProgress::SetStep(int n, int total) {
  step_ = n;
  total_ = total;
  text_ = ProgressText(n, total);
  if (isHidden()) {
    show();
    raise();
  }
  // Drawn now, not at the next update request: a member answered from a
  // local server is done before the window's deferred paint would come, and
  // its step would never be seen.
  repaint();
  emit stepShown(text_);
}

void WorkProgress::Finish() {
  hide();
  step_ = total_ = 0;
  text_.clear();
}

void WorkProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect textRow(0, 0, width(), height() - kBarHeight - 1);
  painter.setPen(kTextGrey);
  painter.drawText(textRow, Qt::AlignLeft | Qt::AlignVCenter, text_);
  const QRect bar(0, height() - kBarHeight, width(), kBarHeight);
  painter.fillRect(bar, kBarTrack);
  if (total_ > 0) {
    const int filled = static_cast<int>(static_cast<long long>(bar.width()) * step_ / total_);
    painter.fillRect(QRect(bar.topLeft(), QSize(filled, kBarHeight)), kTextGrey);
  }
}

}  // namespace brontal
