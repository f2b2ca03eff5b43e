#include "windows/message_window.h"

#include <QKeyEvent>
#include <QLabel>

#include "platform/message.h"
#include "windows/texts.h"
#include "windows/ui_kit.h"

namespace brontal {
namespace {

using Ui = MessageWindowUi;

const UiControl<Ui> kControls[] = {
    {&Ui::img1, {.kind = ControlKind::Picture, .name = "img1", .geometry = {0, 0, 350, 120}, .picture = "dialog_bg"}},
    {&Ui::lbl2,
     {.kind = ControlKind::Label,
      .name = "lbl2",
      .geometry = {8, 8, 337, 105},
      .text = "Ошибка!!!",
      .fontPx = 13,
      .alignment = Qt::AlignLeft | Qt::AlignTop}},
    {&Ui::lbl1,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl1",
      .geometry = {272, 96, 56, 19},
      .text = "Закрыть",
      .fontPx = 16,
      .alignment = Qt::AlignLeft | Qt::AlignTop}},
};

}  // namespace

MessageWindow::MessageWindow(QWidget* mainMenu)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mainMenu_(mainMenu) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QString::fromUtf8(texts::kProgramTitle));
  setFont(WindowFont());
  setModal(true);
  BuildControls<Ui>(this, ui_, kControls);
  connect(ui_.lbl1, &ClickablePicture::clicked, this, Guarded([this] { lbl1Click(); }));
  RunGuarded([this] { FormCreate(); });
}

void MessageWindow::FormCreate() {
  FixClientSize(this, ui_.img1->size());
  SetFontColour(ui_.lbl2, kTextGrey);
  SetFontColour(ui_.lbl1, kTextGrey);
}

void MessageWindow::lbl1Click() { accept(); }

void MessageWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    lbl1Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MessageWindow::ShowMessage(const QString& text) {
  // The label draws the text as it stands: "\n\r" and "\r\n" both break the line once.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  ui_.lbl2->setText(shown);
  CentreOver(this, mainMenu_);
  exec();
}

void MessageWindow::InstallAsPresenter() {
  SetMessagePresenter([this](std::string_view text) {
    ShowMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  });
}

}  // namespace brontal
