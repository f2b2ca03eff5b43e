#pragma once
// ClickablePicture: a picture (or a text label) that reports clicks, double
// clicks and mouse moves; the windows' buttons, icons and tabs.
#include <QLabel>

class QMouseEvent;

namespace brontal {

// A picture (or a text label) that acts on the mouse.
class ClickablePicture : public QLabel {
  Q_OBJECT
 public:
  explicit ClickablePicture(QWidget* parent = nullptr);

 signals:
  void clicked();
  void doubleClicked();
  void mouseMoved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace brontal
