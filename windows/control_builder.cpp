#include "windows/control_builder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QResource>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/language.h"
#include "windows/date_list_delegate.h"
#include "windows/picture_pack.h"
#include "windows/texts.h"

// The pictures are compiled into the static UI library, whose unreferenced
// resource object the linker would drop: register it before the first load.
static void InitPictures() { Q_INIT_RESOURCE(brontal_pictures); }

namespace brontal {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QString& TahomaFamily() {
  static QString family;
  return family;
}

// Drop-down lists, edits and lists are black and flat; their text colour comes
// from the palette (SetFontColour), so the sheet names no colour of the text.
constexpr const char* kDateListSheet =
    "QComboBox { background: black; border: none; padding-left: 3px; padding-right: 3px; }"
    "QComboBox::drop-down { border: none; width: 14px; }"
    "QComboBox::down-arrow { image: url(:/pictures/list_arrow.png); width: 9px; height: 6px; }"
    "QComboBox QAbstractItemView { background: black; border: 1px solid rgb(60,60,60); outline: none; }"
    "QComboBox QAbstractItemView::item { background: black; color: rgb(148,148,148); }"
    "QComboBox QAbstractItemView::item:hover, QComboBox QAbstractItemView::item:selected"
    " { background: rgb(72,72,72); color: rgb(230,230,230); }";
constexpr const char* kFieldSheet = "background: black; border: none;";

}  // namespace

QFont CarlitoFont(int pixelHeight, bool bold) {
  QFont font(QStringLiteral("Carlito"));
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

void LoadApplicationFonts() {
  if (!TahomaFamily().isEmpty()) return;
  const QString path = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
  if (QFile::exists(path)) {
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) TahomaFamily() = families.first();
  }
  if (TahomaFamily().isEmpty()) TahomaFamily() = QStringLiteral("DejaVu Sans");
}

QFont WindowFont() {
  LoadApplicationFonts();
  QFont font(TahomaFamily());
  font.setPointSize(8);
  return font;
}

void SetFontColour(QWidget* control, const QColor& colour) {
  if (!control) return;
  QPalette palette = control->palette();
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    palette.setColor(QPalette::Disabled, role, colour);
  }
  control->setPalette(palette);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // The popup list is a separate widget with its own palette.
    combo->view()->setPalette(palette);
  }
}

QPixmap LoadPicture(const QString& name) {
  static const bool registered = (InitPictures(), true);
  (void)registered;
  // A picture with words has its English twin under en/; the others serve both languages.
  if (InterfaceLanguage() == Language::English) {
    const QResource english(QStringLiteral(":/pictures/en/") + name + QStringLiteral(".bpx"));
    if (english.isValid()) return QPixmap::fromImage(UnpackPicture(english.uncompressedData()));
  }
  // Stored without compression, so this is the compiled-in bytes, not a copy.
  const QResource resource(QStringLiteral(":/pictures/") + name + QStringLiteral(".bpx"));
  if (!resource.isValid()) return {};
  return QPixmap::fromImage(UnpackPicture(resource.uncompressedData()));
}

void SetPicture(QLabel* control, const QString& name) {
  const QPixmap picture = LoadPicture(name);
  control->setPixmap(picture);
  if (!picture.isNull()) control->resize(picture.size());
}

namespace {

// What every kind of control shares: its name, font colour, tooltip, visibility.
template <typename T>
T* Finish(T* control, const ControlSpec& row) {
  control->setObjectName(Utf8(row.name));
  SetFontColour(control, row.colour);
  if (*row.hint) control->setToolTip(texts::WindowText(row.hint));
  if (!row.visible) control->hide();
  return control;
}

void RequireKind(const ControlSpec& row, std::initializer_list<ControlKind> kinds) {
  for (ControlKind kind : kinds)
    if (row.kind == kind) return;
  throw std::logic_error(std::string("control table: ") + row.name + " is of another kind");
}

void SetUpLabel(QLabel* label, const ControlSpec& row) {
  label->setGeometry(row.geometry);
  label->setText(texts::WindowText(row.text));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setAlignment(row.alignment);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setAutoFillBackground(false);
  label->setFont(CarlitoFont(row.fontPx, row.bold));
}

}  // namespace

ClickablePicture* BuildPicture(QWidget* window, const ControlSpec& row) {
  RequireKind(row, {ControlKind::Picture, ControlKind::ClickLabel});
  auto* picture = new ClickablePicture(window);
  if (row.kind == ControlKind::ClickLabel) {
    SetUpLabel(picture, row);
  } else {
    picture->setGeometry(row.geometry);
    if (*row.picture) SetPicture(picture, Utf8(row.picture));
  }
  return Finish(picture, row);
}

QLabel* BuildLabel(QWidget* window, const ControlSpec& row) {
  RequireKind(row, {ControlKind::Label});
  auto* label = new QLabel(window);
  SetUpLabel(label, row);
  Finish(label, row);
  // A picture on a plain label takes no click of its own (the tab highlights).
  if (*row.picture) SetPicture(label, Utf8(row.picture));
  return label;
}

QComboBox* BuildDateList(QWidget* window, const ControlSpec& row) {
  RequireKind(row, {ControlKind::DateList});
  auto* list = new QComboBox(window);
  list->setEditable(false);
  list->setGeometry(row.geometry);
  list->setFont(CarlitoFont(row.fontPx, row.bold));
  list->setStyleSheet(Utf8(kDateListSheet));
  list->view()->setFont(CarlitoFont(row.fontPx, row.bold));
  // The drop-down's rows follow the sheet (dark, the hovered row marked)
  // only with a styled delegate; the default one paints them as a light menu.
  list->setItemDelegate(new DateListDelegate(list));
  list->setFocusPolicy(Qt::StrongFocus);
  return Finish(list, row);
}

QLineEdit* BuildEdit(QWidget* window, const ControlSpec& row) {
  RequireKind(row, {ControlKind::Edit});
  auto* edit = new QLineEdit(window);
  edit->setGeometry(row.geometry);
  edit->setFont(CarlitoFont(row.fontPx, row.bold));
  edit->setFrame(false);
  edit->setStyleSheet(Utf8(kFieldSheet));
  edit->setText(texts::WindowText(row.text));
  return Finish(edit, row);
}

QListWidget* BuildList(QWidget* window, const ControlSpec& row) {
  RequireKind(row, {ControlKind::List});
  auto* list = new QListWidget(window);
  list->setGeometry(row.geometry);
  list->setFont(CarlitoFont(row.fontPx, row.bold));
  list->setFrameShape(QFrame::NoFrame);
  list->setStyleSheet(QStringLiteral("QListWidget { background: black; border: none; }"));
  list->setSortingEnabled(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return Finish(list, row);
}

void FixClientSize(QWidget* window, const QSize& size) {
  window->setFixedSize(size);
  window->resize(size);
}

QRect CentredFrame(const QSize& client, const QMargins& frame, const QRect& area) {
  QRect placed(QPoint(0, 0), client.grownBy(frame));
  placed.moveCenter(area.center());
  return placed;
}

namespace {

// The window manager's frame of a window. Before a window's first showing it
// is not known (the manager frames a window once it is mapped); the
// program's windows all wear the same, so a shown one tells it.
QMargins FrameOf(const QWidget* window) {
  if (const QWindow* handle = window->windowHandle(); handle && window->isVisible()) {
    const QMargins own = handle->frameMargins();
    if (!own.isNull()) return own;
  }
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || !other->windowHandle()) continue;
    const QMargins margins = other->windowHandle()->frameMargins();
    if (!margins.isNull()) return margins;
  }
  return {};
}

constexpr const char* kRecentreProperty = "brontalRecentreWhenFramed";

// Centres the window again once the window manager has framed it, for the
// first window of a run, centred while no frame was known yet. The frame
// becomes known some time after the window is mapped, and moves nothing by
// itself: it is looked for on the turns after the showing, for a while.
class RecentreWhenFramed : public QObject {
 public:
  RecentreWhenFramed(QWidget* window, const QWidget* over)
      : QObject(window), window_(window), over_(over), hadOver_(over != nullptr), placed_(window->geometry()) {
    window->installEventFilter(this);
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      looks_ = 0;
      timer_.start();
    } else if (event->type() == QEvent::Hide) {
      timer_.stop();
    }
    return false;
  }

 private:
  void Look() {
    const QWindow* handle = window_->windowHandle();
    if (handle && !handle->frameMargins().isNull()) {
      timer_.stop();
      window_->removeEventFilter(this);
      // Not when it was moved meanwhile: it stays where the user put it.
      const bool unmoved = window_->geometry() == placed_;
      if (unmoved && (!over_.isNull() || !hadOver_)) CentreOver(window_, over_.data());
      deleteLater();
      return;
    }
    // No window manager (a bare X server, offscreen): no frame will come.
    if (++looks_ >= 100) timer_.stop();
  }

  QWidget* window_;
  QPointer<const QWidget> over_;
  bool hadOver_;
  QRect placed_;
  QTimer timer_;
  int looks_ = 0;
};

}  // namespace

void CentreOver(QWidget* window, const QWidget* over) {
  QRect area;
  if (over) {
    area = over->geometry().marginsAdded(FrameOf(over));
  } else if (auto* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isNull()) return;
  const QMargins frame = FrameOf(window);
  // Placed by its client area: move() takes the frame's corner, but counts a
  // frame that is not known yet (before the first showing) as none.
  window->setGeometry(CentredFrame(window->size(), frame, area).marginsRemoved(frame));
  if (frame.isNull() && !window->property(kRecentreProperty).toBool()) {
    window->setProperty(kRecentreProperty, true);
    new RecentreWhenFramed(window, over);
  }
}

void CentreOnDesktop(QWidget* window) { CentreOver(window, nullptr); }

}  // namespace brontal
