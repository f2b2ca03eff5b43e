// The shared drawing helpers of brontal-picturegen.
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "windows/pictures/picturegen.h"

namespace brontal::pictures {

// The map is a local static, built on the first call. Registrars run during static initialisation,
// in no fixed order between source files, so a plain global map might not exist yet when the first
// of them stores its picture.
std::map<std::string, Painter>& Registry() {
  static std::map<std::string, Painter> registry;
  return registry;
}

Registrar::Registrar(const char* name, QImage (*draw)()) {
  // The lambda ignores the language and worded keeps its default of false, so the picture is drawn
  // once, for the main folder. Names must be unique across the source files: a later registration
  // replaces an earlier one.
  Registry()[name] = {[draw](Words) { return draw(); }};
}
Registrar::Registrar(const char* name, QImage (*draw)(Words)) { Registry()[name] = {draw, true}; }

QString Say(Words words, const char* russian, const char* english) {
  return QString::fromUtf8(words == Words::English ? english : russian);
}

QFont Carlito(int pixelHeight, bool bold) {
  QFont font(QStringLiteral("Carlito"));
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QImage Transparent(QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the fill is needed before anything is drawn over it.
  image.fill(Qt::transparent);
  return image;
}

void PaintStripes(QImage& image, const QRect& area, const QColor& base, const QColor& stripe) {
  QPainter p(&image);
  // The lines below start and end outside the area; without the clip they would run over the rest
  // of the picture.
  p.setClipRect(area);
  p.fillRect(area, base);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(stripe, 3.0));
  // Diagonal stripes from bottom left to top right, 9 px apart.
  const int span = area.width() + area.height();
  // Each line climbs one area height while moving right by about the same, so the first must start
  // a full height left of the area. With height 120 it runs from x = -120 at the bottom to x = 1
  // at the top and just touches the top left corner. Lines past the right edge are clipped away.
  for (int x = -area.height(); x < span; x += 9) {
    p.drawLine(QPointF(area.left() + x, area.bottom() + 1), QPointF(area.left() + x + area.height() + 1, area.top()));
  }
}

QImage StripedBackground(QSize size, int bandHeight) {
  QImage image(size, QImage::Format_RGB32);
  PaintStripes(image, image.rect(), kBase, kStripe);
  // A QImage takes one active painter at a time. PaintStripes has ended its own on return, so this
  // one may start here.
  QPainter p(&image);
  if (bandHeight > 0) {
    const QRect band(0, 0, size.width(), bandHeight);
    // The shade is slightly transparent, a little more so at the bottom, so the stripes still show
    // faintly through the band.
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0.0, QColor(14, 14, 14, 235));
    shade.setColorAt(1.0, QColor(20, 20, 20, 215));
    p.fillRect(band, shade);
    p.setPen(QColor(58, 58, 58));
    // The first row below the band: a height of 74 fills rows 0 to 73 and puts the line on row 74.
    p.drawLine(0, bandHeight, size.width(), bandHeight);
  }
  // A soft frame keeps the edges from bleeding into the desktop.
  p.setPen(QColor(50, 50, 50));
  // An outline one pixel wide covers one pixel more than the given width and height; the -1 keeps
  // the right and bottom edges inside the picture.
  p.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return image;
}

// Opens its own painter on the image, so a caller must have ended any painter of its own before
// calling.
void DrawFittedText(QImage& image, const QRect& area, const QString& text, const QColor& colour, int maxPx, bool bold,
                    Qt::Alignment alignment) {
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  int px = maxPx;
  QFont font = Carlito(px, bold);
  // The 4 pixels leave a margin of 2 on each side of centred text. The size drops one pixel at a
  // time and stops at 6, even if the text is still too wide. Height is not measured, so maxPx has
  // to suit the area's height.
  while (px > 6 && QFontMetrics(font).horizontalAdvance(text) > area.width() - 4) {
    font = Carlito(--px, bold);
  }
  p.setFont(font);
  p.setPen(colour);
  p.drawText(area, static_cast<int>(alignment), text);
}

QImage ButtonBar(QSize size, const QString& word, bool highlighted, int wordPx) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient shade(0, 0, 0, size.height());
  if (highlighted) {
    shade.setColorAt(0.0, QColor(78, 78, 78));
    shade.setColorAt(0.5, QColor(60, 60, 60));
    shade.setColorAt(1.0, QColor(48, 48, 48));
  } else {
    shade.setColorAt(0.0, QColor(44, 44, 44));
    shade.setColorAt(0.5, QColor(33, 33, 33));
    shade.setColorAt(1.0, QColor(26, 26, 26));
  }
  p.fillRect(image.rect(), shade);
  p.setPen(highlighted ? QColor(110, 110, 110) : QColor(62, 62, 62));
  p.drawLine(0, 0, size.width(), 0);
  p.setPen(highlighted ? QColor(34, 34, 34) : QColor(16, 16, 16));
  p.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
  // Releases the image for the painter that DrawFittedText opens.
  p.end();
  // A highlighted word is also bold, thus wider, and may end up at a smaller size than the same
  // word on the normal bar.
  DrawFittedText(image, image.rect(), word, highlighted ? kWordLit : kWord, wordPx, highlighted);
  return image;
}

const TabTitle& TabTitles(int tab) {
  static const TabTitle kTitles[4] = {
      {"Общая статистика", "Overall Statistics", QColor(189, 79, 79)},
      {"Боевая эффективность", "Battle Performance", QColor(123, 174, 78)},
      {"Опыт", "XP", QColor(159, 174, 78)},
      {"Рейтинг", "Rating", QColor(52, 119, 185)},
  };
  // Tabs count from 1, so tab 4 reads entry 3. A number outside 1 to 4 gets the first title
  // instead of reading past the table.
  return kTitles[(tab < 1 || tab > 4) ? 0 : tab - 1];
}

QImage TabPicture(QSize size, const QString& title, const QColor& colour, bool highlighted) {
  QImage image(size, QImage::Format_RGB32);
  {
    // The enclosing block ends this painter before DrawFittedText opens another on the same image.
    QPainter p(&image);
    QLinearGradient shade(0, 0, 0, size.height());
    if (highlighted) {
      shade.setColorAt(0.0, QColor(52, 52, 52));
      shade.setColorAt(1.0, QColor(36, 36, 36));
    } else {
      shade.setColorAt(0.0, QColor(26, 26, 26));
      shade.setColorAt(1.0, QColor(18, 18, 18));
    }
    p.fillRect(image.rect(), shade);
    p.setPen(highlighted ? QColor(70, 70, 70) : QColor(40, 40, 40));
    p.drawLine(0, 0, 0, size.height());
    p.drawLine(size.width() - 1, 0, size.width() - 1, size.height());
    // The bar fills the bottom 3 rows and stops one pixel short of each side, leaving the side
    // lines visible.
    if (highlighted) p.fillRect(QRect(1, size.height() - 3, size.width() - 2, 3), colour);
  }
  // darker(135) divides the brightness by 1.35, so a strongest channel of 189 falls to 140;
  // lighter(135) multiplies it by 1.35.
  const QColor text = highlighted ? colour.lighter(135) : colour.darker(135);
  // The 36 pixel tabs of the player window start at 16 pixels, the 26 pixel clan tabs at 15.
  const int px = size.height() >= 30 ? 16 : 15;
  // Raising the bottom edge by 2 moves a highlighted title up one pixel, to make room for the
  // colour bar.
  DrawFittedText(image, image.rect().adjusted(2, 0, -2, highlighted ? -2 : 0), title, text, px, highlighted);
  return image;
}

namespace {

QPen Stroke(const QColor& colour, double width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The angle is the direction the tip points in, anticlockwise from the right; the sine is negated
// because y grows downwards. 2.6 radians is about 149 degrees, so both back corners lie behind the
// tip, some 31 degrees either side of the shaft.
void DrawArrowHead(QPainter& p, QPointF tip, double angleDegrees, double length, const QColor& colour) {
  const double a = qDegreesToRadians(angleDegrees);
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(tip + QPointF(std::cos(a + 2.6) * length, -std::sin(a + 2.6) * length));
  head.lineTo(tip + QPointF(std::cos(a - 2.6) * length, -std::sin(a - 2.6) * length));
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(head);
}

}  // namespace

QImage Icon(IconKind kind, int size, const QColor& colour) {
  QImage image = Transparent({size, size});
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 32.0, size / 32.0);  // drawn on a 32 x 32 grid
  const QPointF c(16, 16);
  switch (kind) {
    case IconKind::Gear: {
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      // One tooth above the centre is drawn eight times, turned by 45 degrees each time. Save and
      // restore stop the moves and turns from adding up.
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45.0);
        p.drawRoundedRect(QRectF(-2.6, -14.5, 5.2, 7), 1.2, 1.2);
        p.restore();
      }
      // The path's default odd-even fill leaves the inner circle empty, which makes the gear's
      // hole.
      QPainterPath ring;
      ring.addEllipse(c, 10.0, 10.0);
      ring.addEllipse(c, 4.2, 4.2);
      p.drawPath(ring);
      break;
    }
    case IconKind::Information: {
      p.setPen(Stroke(colour, 2.4));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(c, 13.0, 13.0);
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawEllipse(QPointF(16, 9.5), 2.0, 2.0);
      p.drawRoundedRect(QRectF(14.2, 13, 3.6, 11.5), 1.0, 1.0);
      break;
    }
    case IconKind::Refresh:
    case IconKind::RefreshAll: {
      p.setPen(Stroke(colour, 3.0));
      p.setBrush(Qt::NoBrush);
      const QRectF box(5, 5, 22, 22);
      // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arcs cover
      // 100 to 240 and 280 to 420 (that is, 60) degrees, leaving two gaps of 40 degrees for the
      // arrow heads.
      p.drawArc(box, 100 * 16, 140 * 16);
      p.drawArc(box, 280 * 16, 140 * 16);
      // The tip sits at the arc's 100 degree end on the circle of radius 11. The clockwise tangent
      // there points to 100 - 90 = 10 degrees; the second head, at 280, points to 190 in the same
      // way.
      DrawArrowHead(p,
                    QPointF(16 + 11 * std::cos(qDegreesToRadians(100.0)), 16 - 11 * std::sin(qDegreesToRadians(100.0))),
                    10, 7, colour);
      DrawArrowHead(p,
                    QPointF(16 + 11 * std::cos(qDegreesToRadians(280.0)), 16 - 11 * std::sin(qDegreesToRadians(280.0))),
                    190, 7, colour);
      if (kind == IconKind::RefreshAll) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(c, 3.0, 3.0);
      }
      break;
    }
    case IconKind::Back: {
      // A house: back to the main menu.
      p.setPen(Stroke(colour, 2.6));
      p.setBrush(Qt::NoBrush);
      QPainterPath roof;
      roof.moveTo(4, 16);
      roof.lineTo(16, 5);
      roof.lineTo(28, 16);
      p.drawPath(roof);
      p.drawPolyline(QPolygonF({QPointF(8, 14), QPointF(8, 27), QPointF(24, 27), QPointF(24, 14)}));
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawRect(QRectF(13.5, 19, 5, 8));
      break;
    }
    case IconKind::Previous:
    case IconKind::Next: {
      p.setPen(Stroke(colour, 2.4));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(c, 13.0, 13.0);
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      // The sign mirrors the triangle about x = 16: Next has its tip at 23 and its base at 11.5,
      // Previous its tip at 9 and its base at 20.5.
      const double s = kind == IconKind::Next ? 1.0 : -1.0;
      QPainterPath tri;
      tri.moveTo(16 + s * 7, 16);
      tri.lineTo(16 - s * 4.5, 9);
      tri.lineTo(16 - s * 4.5, 23);
      tri.closeSubpath();
      p.drawPath(tri);
      break;
    }
    case IconKind::ChainLink: {
      p.setPen(Stroke(colour, 3.0));
      p.setBrush(Qt::NoBrush);
      // With the origin at the centre and the axes turned, the two links lie along the rising
      // diagonal and overlap from -2 to 2.
      p.translate(c);
      p.rotate(-45);
      p.drawRoundedRect(QRectF(-14, -5, 16, 10), 5, 5);
      p.drawRoundedRect(QRectF(-2, -5, 16, 10), 5, 5);
      break;
    }
    case IconKind::Profile: {
      p.setPen(Stroke(colour, 2.4));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(c, 13.5, 13.5);
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawEllipse(QPointF(16, 12), 5.0, 5.0);
      QPainterPath body;
      body.moveTo(7.5, 25.5);
      body.cubicTo(8.5, 18.5, 23.5, 18.5, 24.5, 25.5);
      body.cubicTo(20, 29.5, 12, 29.5, 7.5, 25.5);
      p.drawPath(body);
      break;
    }
    // This icon has fixed colours and ignores the colour argument. The font size is in grid units
    // too, so 24 becomes 48 pixels in a 64 pixel icon.
    case IconKind::AppIcon: {
      p.setPen(QPen(QColor(90, 90, 90), 1.0));
      p.setBrush(QColor(36, 36, 36));
      p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
      p.setPen(QPen(QColor(189, 79, 79), 2.0));
      p.drawLine(QPointF(6, 26), QPointF(26, 26));
      QFont font = Carlito(24, true);
      p.setFont(font);
      p.setPen(QColor(210, 210, 210));
      p.drawText(QRectF(0, -1, 32, 28), Qt::AlignCenter, QString::fromUtf8("Б"));
      break;
    }
  }
  return image;
}

}  // namespace brontal::pictures
