#include "windows/key_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "windows/ui_kit.h"

namespace brontal {
namespace {

// A text label acts on its whole box, but the mark hugs the text.
QRect MarkPlace(const ClickablePicture* control) {
  if (!control->pixmap().isNull() || control->text().isEmpty()) return control->geometry();
  const int width = control->fontMetrics().horizontalAdvance(control->text()) + 6;
  QRect place = control->geometry();
  place.setLeft(place.left() - 3);
  place.setWidth(std::min(width, control->width() + 3));
  return place;
}

}  // namespace

KeyButton::KeyButton(ClickablePicture* control) : QWidget(control->parentWidget()) {
  setObjectName(QStringLiteral("key_") + control->objectName());
  setGeometry(MarkPlace(control));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::TabFocus);
  connect(this, &KeyButton::pressed, control, &ClickablePicture::clicked);
  show();
  raise();
}

void KeyButton::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setPen(QPen(kTextGrey, 1, Qt::DotLine));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void KeyButton::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
    event->accept();
    if (!event->isAutoRepeat()) emit pressed();
    return;
  }
  QWidget::keyPressEvent(event);
}

void KeyButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void KeyButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

std::vector<KeyButton*> AddKeyButtons(std::initializer_list<ClickablePicture*> controls) {
  std::vector<KeyButton*> buttons;
  for (ClickablePicture* control : controls) buttons.push_back(new KeyButton(control));
  for (size_t i = 1; i < buttons.size(); ++i) QWidget::setTabOrder(buttons[i - 1], buttons[i]);
  return buttons;
}

}  // namespace brontal
