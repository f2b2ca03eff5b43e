#include "windows/message_window.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "platform/message.h"
#include "windows/clickable_picture.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/texts.h"

namespace brontal {
namespace {

using Ui = MessageWindowUi;

constexpr int kTextPx = 13;      // lbl2's Carlito height
constexpr int kTextWidth = 337;  // lbl2's width

const UiControl<Ui> kControls[] = {
    {&Ui::img1, {.kind = ControlKind::Picture, .name = "img1", .geometry = {0, 0, 350, 120}, .picture = "dialog_bg"}},
    {&Ui::lbl2,
     {.kind = ControlKind::Label,
      .name = "lbl2",
      .geometry = {8, 8, kTextWidth, 105},
      .text = QT_TRANSLATE_NOOP("windows", "Ошибка!!!"),
      .fontPx = kTextPx,
      .alignment = Qt::AlignLeft | Qt::AlignTop}},
    {&Ui::lbl1,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl1",
      .geometry = {272, 96, 56, 19},
      .text = QT_TRANSLATE_NOOP("windows", "Закрыть"),
      .fontPx = 16,
      .alignment = Qt::AlignLeft | Qt::AlignTop}},
};

// The release of the key that closed a message would reach the window under
// it, which may act on it (the settings window searches on Enter's release):
// it is swallowed, with the key's repeats, until that release or another key.
class ReleaseSwallower : public QObject {
 public:
  static void Arm(int key) {
    static ReleaseSwallower* swallower = new ReleaseSwallower(qApp);
    swallower->key_ = key;
    if (!swallower->armed_) qApp->installEventFilter(swallower);
    swallower->armed_ = true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != key_ || (event->type() == QEvent::KeyPress && !key->isAutoRepeat())) {
      Disarm();
      return false;
    }
    // The window (QWindow) still sees it, so Qt's record of pressed keys stays right.
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) Disarm();
    return true;
  }

 private:
  using QObject::QObject;
  void Disarm() {
    qApp->removeEventFilter(this);
    armed_ = false;
  }
  int key_ = 0;
  bool armed_ = false;
};

}  // namespace

namespace {

// Adds `text` to the line being built, character by character, and starts a
// new line in `out` wherever the next character would run over the label.
void AppendCharacters(QStringList& out, QString& current, const QString& text, const QFontMetrics& metrics) {
  for (const QChar c : text) {
    if (!current.isEmpty() && metrics.horizontalAdvance(current + c) > kTextWidth) {
      out.push_back(current);
      current.clear();
    }
    current += c;
  }
}

// Breaks a line into lines no wider than the label. `pieces` are the units kept
// whole where they fit; `separator` goes between two pieces on one line and is
// dropped where the line breaks. A piece wider than the label alone (an id, a
// path) is cut between its characters.
void AppendWrapped(QStringList& out, const QStringList& pieces, const QString& separator, const QFontMetrics& metrics) {
  QString current;
  for (const QString& piece : pieces) {
    const QString joined = current.isEmpty() ? piece : current + separator + piece;
    if (metrics.horizontalAdvance(joined) <= kTextWidth) {
      current = joined;
      continue;
    }
    if (!current.isEmpty()) out.push_back(current);
    current.clear();
    AppendCharacters(out, current, piece, metrics);
  }
  if (!current.isEmpty()) out.push_back(current);
}

// One line of a message: whole when it fits, else broken at its spaces.
void AppendWrapped(QStringList& out, const QString& line, const QFontMetrics& metrics) {
  if (metrics.horizontalAdvance(line) <= kTextWidth) {
    out.push_back(line);
    return;
  }
  AppendWrapped(out, line.split(QLatin1Char(' ')), QStringLiteral(" "), metrics);
}

// The lines under the lead that a path may take: the fifth line of the label
// ends above the close button, whose row the path's lines would run into.
constexpr int kPathLines = 4;

// A path broken after its slashes: every character stays, so its lines read
// back as the path.
QStringList PathLines(const QString& path, const QFontMetrics& metrics) {
  QStringList pieces;
  qsizetype from = 0;
  while (from < path.size()) {
    const qsizetype slash = path.indexOf(QLatin1Char('/'), from);
    const qsizetype end = slash < 0 ? path.size() : slash + 1;
    pieces.push_back(path.mid(from, end - from));
    from = end;
  }
  QStringList lines;
  AppendWrapped(lines, pieces, QString(), metrics);
  return lines;
}

}  // namespace

QString MessageLines(const QString& text) {
  // The label draws the text as it stands: "\n\r" and "\r\n" both break the line once.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // A line wider than the label (a server's cause, a long name) goes on over
  // as many lines as it needs instead of being cut at the window's edge.
  const QFontMetrics metrics(CarlitoFont(kTextPx));
  QStringList lines;
  for (const QString& line : shown.split(QLatin1Char('\n'))) AppendWrapped(lines, line, metrics);
  return lines.join(QLatin1Char('\n'));
}

QSize MessageTextSize(const QString& text) {
  const QFontMetrics metrics(CarlitoFont(kTextPx));
  const QStringList lines = MessageLines(text).split(QLatin1Char('\n'));
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, static_cast<int>(lines.size()) * metrics.height()};
}

QString FilePathMessage(const QString& lead, const QString& path) {
  const QFontMetrics metrics(CarlitoFont(kTextPx));
  if (metrics.horizontalAdvance(lead + path) <= kTextWidth) return lead + path;
  const QStringList lines = PathLines(path, metrics);
  if (lines.size() <= kPathLines) return lead.trimmed() + QStringLiteral("\n\r") + lines.join(QLatin1Char('\n'));
  // Too long to show whole: one line, its folders shortened in the middle.
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString name = path.mid(slash + 1);
  const QString folder = path.left(slash + 1);
  const int nameWidth = metrics.horizontalAdvance(name);
  QString shown;
  if (nameWidth >= kTextWidth) {
    shown = metrics.elidedText(path, Qt::ElideMiddle, kTextWidth);
  } else {
    shown = metrics.elidedText(folder, Qt::ElideMiddle, kTextWidth - nameWidth) + name;
  }
  return lead.trimmed() + QStringLiteral("\n\r") + shown;
}

MessageWindow::MessageWindow(QWidget* mainMenu)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mainMenu_(mainMenu) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(texts::WindowText(texts::kProgramTitle));
  setFont(WindowFont());
  setModal(true);
  BuildControls<Ui>(this, ui_, kControls);
  ui_.lbl2->installEventFilter(this);
  connect(ui_.lbl1, &ClickablePicture::clicked, this, Guarded([this] { lbl1Click(); }));
  RunGuarded([this] { FormCreate(); });
}

void MessageWindow::FormCreate() {
  FixClientSize(this, ui_.img1->size());
  SetFontColour(ui_.lbl2, kTextGrey);
  SetFontColour(ui_.lbl1, kTextGrey);
}

void MessageWindow::lbl1Click() { accept(); }

// lbl2 draws its lines one font height (ascent + descent) apart: QLabel adds
// the font's leading, 18-20 px a line for Carlito 13 px instead of the 16 the
// window is laid out for, and the six-line failure texts lost their last line.
bool MessageWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ui_.lbl2 || event->type() != QEvent::Paint) return QDialog::eventFilter(watched, event);
  QPainter painter(ui_.lbl2);
  painter.setFont(ui_.lbl2->font());
  painter.setPen(ui_.lbl2->palette().color(QPalette::WindowText));
  const QFontMetrics metrics(ui_.lbl2->font());
  int baseline = metrics.ascent();
  for (const QString& line : ui_.lbl2->text().split(QLatin1Char('\n'))) {
    painter.drawText(0, baseline, line);
    baseline += metrics.height();
  }
  return true;
}

void MessageWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool closes = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
  if (closes && !event->isAutoRepeat()) ReleaseSwallower::Arm(key);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    event->accept();
    lbl1Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MessageWindow::ShowMessage(const QString& text) {
  ui_.lbl2->setText(MessageLines(text));
  CentreOver(this, mainMenu_);
  exec();
}

void MessageWindow::InstallAsPresenter() {
  SetMessagePresenter([this](std::string_view text) {
    ShowMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  });
}

}  // namespace brontal
