#pragma once
// The small toolkit every window is built from:
//  - ClickablePicture: a picture that reports clicks, double clicks and mouse moves;
//  - ControlSpec + BuildControls: a window's controls described once as a table
//    (kind, name, geometry, text, font, colour, picture, alignment, visibility)
//    and created in table order, which is their stacking order (bottom to top);
//  - font, colour and picture helpers;
//  - the event-handler guard: RunGuarded / Guarded catch the failures that abandon
//    a handler and show the standard error box through a replaceable presenter;
//  - the quit seam: how the program ends (tests record it instead).
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <functional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

class QComboBox;
class QLineEdit;
class QListWidget;
class QShowEvent;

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

// The grey of every text the windows set at run time, and the field background.
inline const QColor kTextGrey(148, 148, 148);
inline const QColor kDesignGrey(128, 128, 128);
inline const QColor kFieldBackground(41, 41, 41);

enum class ControlKind {
  Picture,     // ClickablePicture showing a picture; sizes itself to the picture
  Label,       // QLabel, fixed size, transparent
  ClickLabel,  // ClickablePicture showing a text (a grey label that acts on a click)
  DateList,    // non-editable QComboBox, black, flat
  Edit,        // QLineEdit, black, flat
  List,        // QListWidget, black, flat, sorted
};

struct ControlSpec {
  ControlKind kind;
  const char* name;             // objectName
  QRect geometry;               // place and size in pixels
  const char* text = "";        // UTF-8
  int fontPx = 16;              // Carlito character height
  QColor colour = kDesignGrey;  // font colour
  const char* picture = "";     // ":/pictures/<picture>.png" when not empty
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool visible = true;
  bool bold = false;
  const char* hint = "";  // tooltip, UTF-8
};

// One control of a known kind (the row's kind must be that kind).
ClickablePicture* BuildPicture(QWidget* window, const ControlSpec& row);  // Picture or ClickLabel
QLabel* BuildLabel(QWidget* window, const ControlSpec& row);              // Label (a picture on it when named)
QComboBox* BuildDateList(QWidget* window, const ControlSpec& row);
QLineEdit* BuildEdit(QWidget* window, const ControlSpec& row);
QListWidget* BuildList(QWidget* window, const ControlSpec& row);

// A row of a window's control table: the control and the member of the
// window's ui struct that receives its typed pointer.
template <typename Ui>
using UiSlot =
    std::variant<ClickablePicture * Ui::*, QLabel * Ui::*, QComboBox * Ui::*, QLineEdit * Ui::*, QListWidget * Ui::*>;
template <typename Ui>
struct UiControl {
  UiSlot<Ui> slot;
  ControlSpec control;
};

namespace detail {
template <typename T>
T* BuildTyped(QWidget* window, const ControlSpec& row) {
  if constexpr (std::is_same_v<T, ClickablePicture>) {
    return BuildPicture(window, row);
  } else if constexpr (std::is_same_v<T, QLabel>) {
    return BuildLabel(window, row);
  } else if constexpr (std::is_same_v<T, QComboBox>) {
    return BuildDateList(window, row);
  } else if constexpr (std::is_same_v<T, QLineEdit>) {
    return BuildEdit(window, row);
  } else {
    static_assert(std::is_same_v<T, QListWidget>);
    return BuildList(window, row);
  }
}
}  // namespace detail

// Creates every control of the table on the window, in table order (their
// stacking order, bottom to top), and fills the ui struct.
template <typename Ui>
void BuildControls(QWidget* window, Ui& ui, std::span<const UiControl<Ui>> table) {
  for (const UiControl<Ui>& row : table) {
    std::visit(
        [&](auto member) {
          using T = std::remove_pointer_t<std::remove_reference_t<decltype(ui.*member)>>;
          ui.*member = detail::BuildTyped<T>(window, row.control);
        },
        row.slot);
  }
}

// Carlito (what Calibri maps to) at a character height in pixels.
QFont CarlitoFont(int pixelHeight, bool bold = false);
// The window font: the Tahoma clone when it could be loaded, else DejaVu Sans.
QFont WindowFont();
// Loads the Tahoma clone of fonts-wine when present; once, at start.
void LoadApplicationFonts();

// The font colour of a label, list, edit or drop-down list.
void SetFontColour(QWidget* control, const QColor& colour);
QColor FontColour(const QWidget* control);

// The window picture <name> (packed at build time from pictures/<name>.png);
// a null pixmap when there is no such picture.
QPixmap LoadPicture(const QString& name);
// Sets the picture and sizes the control to it ("every image sizes itself to its picture").
void SetPicture(QLabel* control, const QString& name);

// A window that is not resizable and whose client area is its background's size.
void FixClientSize(QWidget* window, const QSize& size);
// Centres a top-level window's frame over another one's (or the primary
// screen when null), also before its first showing.
void CentreOver(QWidget* window, const QWidget* over);
// Where a frame of that many pixels around a client area of that size lies,
// centred on area.
QRect CentredFrame(const QSize& client, const QMargins& frame, const QRect& area);
void CentreOnDesktop(QWidget* window);

// The standard error box. The default presenter is QMessageBox::critical;
// tests install a recorder. nullptr restores the default.
using ErrorBoxPresenter = std::function<void(const QString& text)>;
ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter);  // returns the one it replaces
void ShowErrorBox(const QString& text);

// Runs an event handler; a BrontalError (file access, conversion, ...) or any
// other std::exception abandons it and is shown in the standard error box.
void RunGuarded(const std::function<void()>& handler);

// A slot that runs f inside RunGuarded: connect(x, &X::clicked, Guarded([this] { ... })).
template <typename F>
auto Guarded(F f) {
  return [f = std::move(f)](auto&&... args) { RunGuarded([&] { f(args...); }); };
}

// A window's show handler (FormShow) runs for the program's own showing of the
// window, not for spontaneous show events (restoring from minimised). It is
// queued from showEvent so that it runs once the window is on screen (and
// after any download wait in progress); a handler that hides the window again
// then does so cleanly. Guarded.
void QueueShowHandler(QWidget* window, QShowEvent* event, std::function<void()> handler);

// Ending the program (exit button, close boxes). The default quits the
// application's event loop at once; tests install a recorder.
using Quitter = std::function<void()>;
Quitter SetQuitter(Quitter quitter);  // returns the one it replaces
void QuitProgram();

}  // namespace brontal
