// Pictures of the settings window (background 460 x 370 with its section
// headings, the ticked and unticked 13 x 13 boxes) and of the clan window
// (background 750 x 308, previous / next, profile and refresh-all icons).
#include <QPainter>

#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

const QColor kHeading(150, 150, 150);
const QColor kSubHeading(118, 118, 118);
const QColor kRule(62, 62, 62);

// A heading with a thin rule after it, left-aligned in its area.
void Heading(QImage& image, const QRect& area, const QString& text, int px, const QColor& colour) {
  DrawFittedText(image, area, text, colour, px, px >= 18, Qt::AlignLeft | Qt::AlignVCenter);
  QPainter p(&image);
  QFont font = Carlito(px, px >= 18);
  const int width = QFontMetrics(font).horizontalAdvance(text);
  const int y = area.center().y() + 1;
  if (area.left() + width + 8 < area.right()) {
    p.setPen(kRule);
    p.drawLine(area.left() + width + 6, y, area.right(), y);
  }
}

BRONTAL_WORDED_PICTURE(settings_bg, words) {
  QImage image = StripedBackground({460, 370});
  // The two columns and the general options below them.
  Heading(image, QRect(8, 6, 216, 30), Say(words, "Для клана", "Clan"), 22, kHeading);
  Heading(image, QRect(240, 6, 212, 30), Say(words, "Для игрока", "Player"), 22, kHeading);
  Heading(image, QRect(8, 48, 216, 20), Say(words, "Добавить клан", "Add a clan"), 15, kSubHeading);
  Heading(image, QRect(240, 48, 212, 20), Say(words, "Добавить игрока", "Add a player"), 15, kSubHeading);
  Heading(image, QRect(8, 126, 216, 20), Say(words, "Сохраненные кланы", "Saved clans"), 15, kSubHeading);
  Heading(image, QRect(240, 126, 212, 20), Say(words, "Сохраненные игроки", "Saved players"), 15, kSubHeading);
  Heading(image, QRect(8, 184, 216, 20), Say(words, "Разное", "Other"), 15, kSubHeading);
  Heading(image, QRect(240, 184, 212, 20), Say(words, "Разное", "Other"), 15, kSubHeading);
  Heading(image, QRect(8, 284, 444, 20), Say(words, "Общие", "General"), 15, kSubHeading);
  QPainter p(&image);
  p.setPen(kRule);
  p.drawLine(232, 12, 232, 276);
  return image;
}

QImage Box(bool ticked) {
  QImage image = Transparent({13, 13});
  QPainter p(&image);
  p.fillRect(QRect(0, 0, 13, 13), QColor(41, 41, 41));
  p.setPen(QColor(128, 128, 128));
  p.drawRect(0, 0, 12, 12);
  if (ticked) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(200, 200, 200), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 6.5), QPointF(5.5, 9.2), QPointF(10, 3.5)}));
  }
  return image;
}

BRONTAL_PICTURE(box_on) { return Box(true); }
BRONTAL_PICTURE(box_off) { return Box(false); }

BRONTAL_PICTURE(clan_bg) {
  // Tall enough for the bottom row's 32-pixel icons (at y 274) to be whole.
  QImage image = StripedBackground({750, 308});
  QPainter p(&image);
  // The darker band behind the tabs and date lists, right of the member column.
  const QRect band(190, 0, 560, 68);
  p.fillRect(band, QColor(16, 16, 16, 225));
  p.setPen(QColor(58, 58, 58));
  p.drawLine(band.left(), band.bottom() + 1, band.right(), band.bottom() + 1);
  p.drawLine(band.left() - 1, 0, band.left() - 1, image.height() - 1);
  // The member column's frame.
  p.drawRect(QRect(6, 110, 172, 164));
  return image;
}

BRONTAL_PICTURE(icon_prev) { return Icon(IconKind::Previous); }
BRONTAL_PICTURE(icon_next) { return Icon(IconKind::Next); }
BRONTAL_PICTURE(icon_profile) { return Icon(IconKind::Profile); }
BRONTAL_PICTURE(icon_refresh_all) { return Icon(IconKind::RefreshAll); }

}  // namespace
}  // namespace brontal::pictures
