/*
 * Builds a fixed-size modeless dialog from a table of controls and wires the clickable ones: one
 * hides the window, two open the forum address. The constructor fills ui_ through BuildControls,
 * and every later step reads those pointers, so nothing may touch them earlier. The size comes
 * from the background picture, applied at construction and again at each showing the program
 * itself causes. Hiding keeps the object and its text for the next showing.
 */
#include "windows/about_window.h"

#include <QLabel>
#include <QShowEvent>

#include "platform/shell.h"
#include "service/urls.h"
#include "windows/clickable_picture.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/texts.h"

namespace brontal {
namespace {

constexpr Qt::Alignment kTopLeft = Qt::AlignLeft | Qt::AlignTop;

using Ui = AboutWindowUi;

const UiControl<Ui> kControls[] = {
    {&Ui::img1, {.kind = ControlKind::Picture, .name = "img1", .geometry = {0, 0, 350, 120}, .picture = "dialog_bg"}},
    {&Ui::lbl2,
     {.kind = ControlKind::Label,
      .name = "lbl2",
      .geometry = {8, 8, 273, 41},
      .text = QT_TRANSLATE_NOOP("windows", "Версия программы:"),
      .fontPx = 13,
      .alignment = kTopLeft}},
    {&Ui::lbl1,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl1",
      .geometry = {272, 96, 56, 19},
      .text = QT_TRANSLATE_NOOP("windows", "Закрыть"),
      .fontPx = 16,
      .alignment = kTopLeft}},
    {&Ui::img2, {.kind = ControlKind::Picture, .name = "img2", .geometry = {8, 80, 32, 32}, .picture = "icon_link"}},
    {&Ui::lbl3,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl3",
      .geometry = {48, 88, 153, 17},
      .text = QT_TRANSLATE_NOOP("windows", "Офф. тема на форуме WOT"),
      .fontPx = 13,
      .alignment = kTopLeft}},
};

}  // namespace

AboutWindow::AboutWindow(QWidget* mainMenu)
    : QDialog(mainMenu, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(texts::WindowText(texts::kAboutTitle));
  setFont(WindowFont());
  setModal(false);
  BuildControls<Ui>(this, ui_, kControls);
  for (ClickablePicture* control : {ui_.lbl1, ui_.lbl3, ui_.img2}) control->setCursor(Qt::PointingHandCursor);
  connect(ui_.lbl1, &ClickablePicture::clicked, this, Guarded([this] { lbl1Click(); }));
  connect(ui_.lbl3, &ClickablePicture::clicked, this, Guarded([this] { lbl3Click(); }));
  // The icon shares the text's handler, so both act as one link.
  connect(ui_.img2, &ClickablePicture::clicked, this, Guarded([this] { lbl3Click(); }));
  RunGuarded([this] { FixClientSize(this, ui_.img1->size()); });
}

// A lone carriage return stays as it is. "a\r\n\r\nb" becomes "a\n\nb", so the blank line
// survives.
void AboutWindow::SetText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  ui_.lbl2->setText(shown);
}

void AboutWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, such as a restore after minimising, and need
  // no new set-up.
  if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void AboutWindow::FormShow() {
  FixClientSize(this, ui_.img1->size());
  // The casts give the list one element type; with mixed pointer types the loop would not compile.
  for (QLabel* label : {static_cast<QLabel*>(ui_.lbl1), ui_.lbl2, static_cast<QLabel*>(ui_.lbl3)})
    SetFontColour(label, kTextGrey);
}

void AboutWindow::lbl1Click() { hide(); }

void AboutWindow::lbl3Click() { OpenUrl(ForumTopicUrl()); }

}  // namespace brontal
