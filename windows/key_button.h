#pragma once
// Keyboard use of the controls that act on a click (pictures and grey text
// labels). A KeyButton lies over its control and lets the mouse through to
// it, so the mouse use stays exactly as it was; it takes focus with Tab,
// draws the focus mark (a dotted grey frame, like the settings window's
// frames around its fields) and presses the control on Enter or Space. It is
// a widget of its own because the main menu hides its button pictures under
// the mouse, and a hidden widget would lose the focus.
//
// Focus marks show only while the keyboard is in use: from a key press on,
// until the next mouse press. A mouse user never sees them.
#include <QKeySequence>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

namespace brontal {

class ClickablePicture;

// True from a key press until the next mouse button press (false at start).
bool KeyboardInUse();
// The program starts without; tests set it to begin from a known state.
void SetKeyboardInUse(bool inUse);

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

// Tab visits the widgets in this order, Shift+Tab goes back.
void SetTabOrder(std::initializer_list<QWidget*> order);

// A key of the window, wherever its focus is, that runs handler; a held key
// runs it once.
void AddWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> handler);

// The focus mark of a window's fields (date lists, edits, lists), which draw
// no mark of their own in the program's colours: one frame that lies around
// whichever of them has the focus, drawn as a KeyButton draws its own. It
// takes no mouse events; its name is "focus_mark".
class FocusMark : public QWidget {
  Q_OBJECT
 public:
  FocusMark(QWidget* window, std::initializer_list<QWidget*> fields);

  // The field the mark lies around, or nullptr when none has the focus.
  QWidget* Around() const { return around_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Follow(QWidget* focused);

  std::vector<QWidget*> fields_;
  QWidget* around_ = nullptr;
};

}  // namespace brontal
