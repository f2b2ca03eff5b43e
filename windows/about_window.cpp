#include "windows/about_window.h"

#include <QLabel>
#include <QShowEvent>
#include <array>

#include "platform/shell.h"
#include "service/urls.h"
#include "windows/ui_kit.h"

namespace brontal {
namespace {

constexpr Qt::Alignment kTopLeft = Qt::AlignLeft | Qt::AlignTop;

const std::array<ControlSpec, 5> kControls = {{
    {ControlKind::Picture, "img1", {0, 0, 350, 120}, "", 16, kDesignGrey, "dialog_bg"},
    {ControlKind::Label, "lbl2", {8, 8, 273, 41}, "Версия программы:", 13, kDesignGrey, "", kTopLeft},
    {ControlKind::ClickLabel, "lbl1", {272, 96, 56, 19}, "Закрыть", 16, kDesignGrey, "", kTopLeft},
    {ControlKind::Picture, "img2", {8, 80, 32, 32}, "", 16, kDesignGrey, "icon_link"},
    {ControlKind::ClickLabel, "lbl3", {48, 88, 153, 17}, "Офф. тема на форуме WOT", 13, kDesignGrey, "", kTopLeft},
}};

}  // namespace

TForm6::TForm6(QWidget* mainMenu)
    : QDialog(mainMenu, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("Бронтал | О программе"));
  setFont(WindowFont());
  setModal(false);
  BuildControls(this, kControls);
  findChild<QWidget*>(QStringLiteral("lbl1"))->setCursor(Qt::PointingHandCursor);
  findChild<QWidget*>(QStringLiteral("lbl3"))->setCursor(Qt::PointingHandCursor);
  findChild<QWidget*>(QStringLiteral("img2"))->setCursor(Qt::PointingHandCursor);
  connect(findChild<ClickablePicture*>(QStringLiteral("lbl1")), &ClickablePicture::clicked, this,
          Guarded([this] { lbl1Click(); }));
  connect(findChild<ClickablePicture*>(QStringLiteral("lbl3")), &ClickablePicture::clicked, this,
          Guarded([this] { lbl3Click(); }));
  connect(findChild<ClickablePicture*>(QStringLiteral("img2")), &ClickablePicture::clicked, this,
          Guarded([this] { lbl3Click(); }));
  FixClientSize(this, findChild<QLabel*>(QStringLiteral("img1"))->size());
}

void TForm6::SetText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  findChild<QLabel*>(QStringLiteral("lbl2"))->setText(shown);
}

void TForm6::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TForm6::FormShow() {
  FixClientSize(this, findChild<QLabel*>(QStringLiteral("img1"))->size());
  for (const char* name : {"lbl1", "lbl2", "lbl3"})
    SetFontColour(findChild<QWidget*>(QString::fromLatin1(name)), kTextGrey);
}

void TForm6::lbl1Click() { hide(); }

void TForm6::lbl3Click() { OpenUrl(ForumTopicUrl()); }

}  // namespace brontal
