#include "windows/key_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>

#include "windows/clickable_picture.h"
#include "windows/control_builder.h"

namespace brontal {

// Watches the application's input for the switch between keyboard and mouse
// and repaints the marks when it changes. Not in the unnamed namespace, where
// the tr() that Q_OBJECT declares would be an unused member function.
class KeyboardCues : public QObject {
  Q_OBJECT
 public:
  static KeyboardCues& Instance() {
    static KeyboardCues* cues = [] {
      auto* made = new KeyboardCues(qApp);
      qApp->installEventFilter(made);
      return made;
    }();
    return *cues;
  }
  bool inUse = false;

  void Set(bool value) {
    if (inUse == value) return;
    inUse = value;
    emit changed();
  }

 signals:
  void changed();

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      Set(true);
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      Set(false);
    }
    return false;
  }

 private:
  using QObject::QObject;
};

namespace {

void DrawMark(QWidget* on) {
  QPainter painter(on);
  painter.setPen(QPen(kTextGrey, 1, Qt::DotLine));
  painter.drawRect(on->rect().adjusted(0, 0, -1, -1));
}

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

bool KeyboardInUse() { return KeyboardCues::Instance().inUse; }

void SetKeyboardInUse(bool inUse) { KeyboardCues::Instance().Set(inUse); }

KeyButton::KeyButton(ClickablePicture* control) : QWidget(control->parentWidget()) {
  setObjectName(QStringLiteral("key_") + control->objectName());
  setGeometry(MarkPlace(control));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::TabFocus);
  connect(this, &KeyButton::pressed, control, &ClickablePicture::clicked);
  connect(&KeyboardCues::Instance(), &KeyboardCues::changed, this, [this] {
    if (hasFocus()) update();
  });
  show();
  raise();
}

void KeyButton::paintEvent(QPaintEvent*) {
  if (hasFocus() && KeyboardInUse()) DrawMark(this);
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

void SetTabOrder(std::initializer_list<QWidget*> order) {
  QWidget* previous = nullptr;
  for (QWidget* widget : order) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void AddWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> handler) {
  auto* shortcut = new QShortcut(key, window);
  shortcut->setAutoRepeat(false);
  QObject::connect(shortcut, &QShortcut::activated, window, std::move(handler));
}

FocusMark::FocusMark(QWidget* window, std::initializer_list<QWidget*> fields) : QWidget(window), fields_(fields) {
  setObjectName(QStringLiteral("focus_mark"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
  connect(&KeyboardCues::Instance(), &KeyboardCues::changed, this, [this] { update(); });
}

void FocusMark::Follow(QWidget* focused) {
  // A list's popup or a field's own child takes the focus for its field.
  QWidget* field = nullptr;
  for (QWidget* candidate : fields_)
    if (focused && (focused == candidate || candidate->isAncestorOf(focused))) field = candidate;
  if (!field) {
    // The focus went to another window (a message, a list's popup): the
    // mark stays where it was until the focus comes back into this one.
    if (focused && focused->window() != window()) return;
    around_ = nullptr;
    hide();
    return;
  }
  around_ = field;
  // Just outside the field, as the settings window frames its fields.
  setGeometry(field->geometry().adjusted(-1, -1, 1, 1));
  show();
  raise();
  update();
}

void FocusMark::paintEvent(QPaintEvent*) {
  if (around_ && KeyboardInUse()) DrawMark(this);
}

}  // namespace brontal

#include "key_button.moc"
