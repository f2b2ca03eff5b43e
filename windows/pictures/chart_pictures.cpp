// The chart window's background, the chart icon of the player and clan
// windows (a rising line over two axes) and, beside it in the clan window,
// the clan activity icon.
#include <QPainter>
#include <QPainterPath>

#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

QImage ChartIcon(int size) {
  QImage image = Transparent({size, size});
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 32.0, size / 32.0);           // drawn on a 32 x 32 grid, as the other icons
  const double width = size < 24 ? 3.2 : 2.6;  // a small icon keeps its lines visible
  p.setPen(QPen(kIcon, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath axes;
  axes.moveTo(5, 4);
  axes.lineTo(5, 27);
  axes.lineTo(28, 27);
  p.drawPath(axes);
  QPainterPath line;
  line.moveTo(9, 21);
  line.lineTo(15, 14);
  line.lineTo(19, 18);
  line.lineTo(27, 7);
  p.drawPath(line);
  p.setPen(Qt::NoPen);
  p.setBrush(kIcon);
  for (const QPointF point : {QPointF(15, 14), QPointF(19, 18)}) p.drawEllipse(point, width * 0.75, width * 0.75);
  return image;
}

// The clan activity icon: three members' heads over bars of their battles.
QImage ActivityIcon(int size) {
  QImage image = Transparent({size, size});
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 32.0, size / 32.0);
  p.setPen(Qt::NoPen);
  p.setBrush(kIcon);
  const struct {
    double x;
    double top;
  } members[] = {{5, 17}, {13, 11}, {21, 21}};
  for (const auto& member : members) {
    p.drawEllipse(QPointF(member.x + 3, member.top - 5), 3, 3);
    p.drawRoundedRect(QRectF(member.x, member.top, 6, 27 - member.top), 1.5, 1.5);
  }
  p.setPen(QPen(kIcon, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3, 29), QPointF(29, 29));
  return image;
}

}  // namespace

BRONTAL_PICTURE(icon_activity) { return ActivityIcon(32); }
BRONTAL_PICTURE(chart_bg) { return StripedBackground({760, 420}, 40); }
BRONTAL_PICTURE(icon_chart) { return ChartIcon(32); }
BRONTAL_PICTURE(icon_chart_small) { return ChartIcon(16); }

}  // namespace brontal::pictures
