#include "windows/message_window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <algorithm>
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

// lbl2 draws its lines one font height (ascent + descent) apart: QLabel adds
// the font's leading, 18-20 px a line for Carlito 13 px instead of the 16 the
// window is laid out for, and the six-line failure texts lost their last line.
class MessageLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    int baseline = metrics.ascent();
    for (const QString& line : text().split(QLatin1Char('\n'))) {
      painter.drawText(0, baseline, line);
      baseline += metrics.height();
    }
  }
};

}  // namespace

QString MessageLines(const QString& text) {
  // The label draws the text as it stands: "\n\r" and "\r\n" both break the line once.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

QSize MessageTextSize(const QString& text) {
  const QFontMetrics metrics(CarlitoFont(kControls[1].fontPx));
  const QStringList lines = MessageLines(text).split(QLatin1Char('\n'));
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, static_cast<int>(lines.size()) * metrics.height()};
}

TForm3::TForm3(QWidget* mainMenu)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mainMenu_(mainMenu) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Бронтал"));
  setFont(WindowFont());
  setModal(true);
  BuildControl(this, kControls[0]);
  const ControlSpec& text = kControls[1];
  auto* label = new MessageLabel(this);
  label->setObjectName(QString::fromUtf8(text.name));
  label->setGeometry(text.geometry);
  label->setText(QString::fromUtf8(text.text));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(text.alignment);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setFont(CarlitoFont(text.fontPx));
  SetFontColour(label, text.colour);
  BuildControl(this, kControls[2]);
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

void TForm3::ShowMessage(const QString& text) {
  findChild<QLabel*>(QStringLiteral("lbl2"))->setText(MessageLines(text));
  CentreOver(this, mainMenu_);
  exec();
}

void TForm3::InstallAsPresenter() {
  SetMessagePresenter([this](std::string_view text) {
    ShowMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  });
}

}  // namespace brontal
