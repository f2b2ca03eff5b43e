#pragma once
// The control builder every window is made with: a window's controls
// described once as a table (ControlSpec: kind, name, geometry, text, font,
// colour, picture, alignment, visibility) and created in table order, which is
// their stacking order (bottom to top); with the fonts, colours, pictures and
// window placement the controls and windows are drawn with.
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

#include "windows/clickable_picture.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QShowEvent;

namespace brontal {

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

// The window picture <name> (packed at build time from pictures/<name>.png,
// under the English interface from pictures/en/<name>.png when the picture
// carries words); a null pixmap when there is no such picture.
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

}  // namespace brontal
