#include "windows/message_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <array>

#include "platform/message.h"
#include "windows/ui_kit.h"

namespace brontal {
namespace {

const std::array<ControlSpec, 3> kControls = {{
    {ControlKind::Picture, "img1", {0, 0, 350, 120}, "", 16, kDesignGrey, "dialog_bg"},
    {ControlKind::Label, "lbl2", {8, 8, 337, 105}, "Ошибка!!!", 13, kDesignGrey, "", Qt::AlignLeft | Qt::AlignTop},
    {ControlKind::ClickLabel, "lbl1", {272, 96, 56, 19}, "Закрыть", 16, kDesignGrey, "", Qt::AlignLeft | Qt::AlignTop},
}};

}  // namespace

TForm3::TForm3(QWidget* mainMenu)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mainMenu_(mainMenu) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Бронтал"));
  setFont(WindowFont());
  setModal(true);
  BuildControls(this, kControls);
  connect(findChild<ClickablePicture*>(QStringLiteral("lbl1")), &ClickablePicture::clicked, this,
          Guarded([this] { lbl1Click(); }));
  RunGuarded([this] { FormCreate(); });
}

void TForm3::FormCreate() {
  auto* background = findChild<QLabel*>(QStringLiteral("img1"));
  FixClientSize(this, background->size());
  SetFontColour(findChild<QWidget*>(QStringLiteral("lbl2")), kTextGrey);
  SetFontColour(findChild<QWidget*>(QStringLiteral("lbl1")), kTextGrey);
}

void TForm3::lbl1Click() { accept(); }

void TForm3::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    lbl1Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TForm3::ShowMessage(const QString& text) {
  // The label draws the text as it stands: "\n\r" and "\r\n" both break the line once.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  findChild<QLabel*>(QStringLiteral("lbl2"))->setText(shown);
  CentreOver(this, mainMenu_);
  exec();
}

void TForm3::InstallAsPresenter() {
  SetMessagePresenter([this](std::string_view text) {
    ShowMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  });
}

}  // namespace brontal
