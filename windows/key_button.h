#pragma once
// Keyboard use of the controls that act on a click (pictures and grey text
// labels). A KeyButton lies over its control and lets the mouse through to
// it, so the mouse use stays exactly as it was; it takes focus with Tab,
// draws the focus mark (a dotted grey frame, like the settings window's
// frames around its fields) and presses the control on Enter or Space. It is
// a widget of its own because the main menu hides its button pictures under
// the mouse, and a hidden widget would lose the focus.
#include <QWidget>
#include <initializer_list>
#include <vector>

namespace brontal {

class ClickablePicture;

class KeyButton : public QWidget {
  Q_OBJECT
 public:
  // Over control (its picture, or the width of its text), named
  // "key_" + the control's name; pressing emits the control's clicked().
  explicit KeyButton(ClickablePicture* control);

 signals:
  void pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// A KeyButton over each control, in Tab order.
std::vector<KeyButton*> AddKeyButtons(std::initializer_list<ClickablePicture*> controls);

}  // namespace brontal
