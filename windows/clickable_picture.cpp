/*
 * Turns mouse events into signals; a click needs the left button pressed and released within the
 * control. Each handler accepts its event, so the parent does not receive it.
 */
#include "windows/clickable_picture.h"

#include <QMouseEvent>

namespace brontal {

ClickablePicture::ClickablePicture(QWidget* parent) : QLabel(parent) {
  // The main menu's hover effect needs moves without a pressed button.
  setMouseTracking(true);
}

void ClickablePicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  event->accept();
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  event->accept();
  if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void ClickablePicture::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  // Qt sends the second press here, so pressed_ stays false and its release emits no clicked().
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void ClickablePicture::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  emit mouseMoved();
}

}  // namespace brontal
