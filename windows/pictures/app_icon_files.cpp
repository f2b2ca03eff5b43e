// The program's icon as the desktop wants it: hicolor PNGs at the usual sizes
// and a scalable SVG drawn from the same 32 x 32 geometry as Icon(AppIcon).
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRegularExpression>

#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

// Two decimals without their trailing zeros: 6.50 gives 6.5 and 10.00 gives 10. The fixed decimals
// protect the whole part, since a bare "10" would lose its own zero to the pattern.
QString Number(double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// The letter as an outline: placed as drawText(QRectF(0, -1, 32, 28), AlignCenter) places it.
QString LetterPath() {
  const QFont font = Carlito(24, true);
  const QString letter = QString::fromUtf8("Б");
  const QFontMetricsF metrics(font);
  const QRectF box(0, -1, 32, 28);
  const double x = box.x() + (box.width() - metrics.horizontalAdvance(letter)) / 2;
  // addText takes a baseline, not a box, so the line is centred in the box by its height and then
  // lowered by the ascent. With a height of 30 and an ascent of 23, say, that is -1 + (28 - 30) /
  // 2 + 23 = 21.
  const double baseline = box.y() + (box.height() - metrics.height()) / 2 + metrics.ascent();
  QPainterPath path;
  path.addText(QPointF(x, baseline), font, letter);
  QString d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const auto e = path.elementAt(i);
    const QString point = Number(e.x) + QLatin1Char(' ') + Number(e.y);
    if (e.isMoveTo()) {
      // A new move starts another outline, such as a letter's hole, so the one before is closed
      // first; the return closes the last.
      if (!d.isEmpty()) d += QStringLiteral("Z ");
      d += QStringLiteral("M ") + point + QLatin1Char(' ');
    } else if (e.isLineTo()) {
      d += QStringLiteral("L ") + point + QLatin1Char(' ');
    } else if (e.isCurveTo()) {
      // A curve fills three path elements: this one is the first control point, the next two are
      // the second control point and the end, the order in which SVG's C takes them.
      const auto c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      d += QStringLiteral("C ") + point + QLatin1Char(' ') + Number(c2.x) + QLatin1Char(' ') + Number(c2.y) +
           QLatin1Char(' ') + Number(end.x) + QLatin1Char(' ') + Number(end.y) + QLatin1Char(' ');
      i += 2;
    }
  }
  return d + QLatin1Char('Z');
}

}  // namespace

// The letter goes in as a path, so the icon looks the same where the font is not installed.
QString AppIconSvg() {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n"
             "  <rect x=\"1\" y=\"1\" width=\"30\" height=\"30\" rx=\"6\" fill=\"#242424\" stroke=\"#5a5a5a\"/>\n"
             "  <path d=\"M 6 26 L 26 26\" stroke=\"#bd4f4f\" stroke-width=\"2\"/>\n"
             "  <path d=\"%1\" fill=\"#d2d2d2\"/>\n"
             "</svg>\n")
      .arg(LetterPath());
}

// Size 48, for example, goes to 48x48/apps/<id>.png under the folder. The first failure returns
// false and leaves the files written so far in place.
bool WriteAppIcons(const QString& folder, const QString& id) {
  for (const int size : kAppIconSizes) {
    const QString sub = QStringLiteral("%1x%1/apps").arg(size);
    if (!QDir(folder).mkpath(sub)) return false;
    if (!Icon(IconKind::AppIcon, size)
             .save(folder + QLatin1Char('/') + sub + QLatin1Char('/') + id + QStringLiteral(".png"), "PNG"))
      return false;
  }
  if (!QDir(folder).mkpath(QStringLiteral("scalable/apps"))) return false;
  QFile svg(folder + QStringLiteral("/scalable/apps/") + id + QStringLiteral(".svg"));
  if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = AppIconSvg().toUtf8();
  return svg.write(bytes) == bytes.size();
}

}  // namespace brontal::pictures
