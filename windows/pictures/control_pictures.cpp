// Pictures of the shared controls: the drop-down lists' arrow.
#include <QPainter>
#include <QPainterPath>

#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

BRONTAL_PICTURE(list_arrow) {
  QImage image = Transparent({9, 6});
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath arrow;
  arrow.moveTo(0.5, 0.5);
  arrow.lineTo(8.5, 0.5);
  arrow.lineTo(4.5, 5.5);
  arrow.closeSubpath();
  p.fillPath(arrow, QColor(128, 128, 128));
  return image;
}

}  // namespace
}  // namespace brontal::pictures
