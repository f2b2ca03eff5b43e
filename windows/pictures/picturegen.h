#pragma once
// brontal-picturegen: draws every picture of the windows with QPainter, to the
// exact sizes the windows' control tables give, and writes them as PNGs into
// a folder (windows/pictures/ when regenerating: scripts/pictures). A picture
// that carries words is drawn twice, in Russian into the folder and in English
// into its en/ subfolder, at the same size with its words in the same places.
//
// Each window's pictures live in their own source file and register
// themselves:
//   BRONTAL_PICTURE(main_bg) { return StripedBackground({231, 329}); }
//   BRONTAL_WORDED_PICTURE(btn_exit, words) { return ButtonBar(kBar, Say(words, "Выход", "Exit"), false); }
// The shared helpers below give every window the same look: dark grey with
// lighter diagonal stripes, grey Carlito words, simple clean icons.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <string>

namespace brontal::pictures {

// The language of a picture's words.
enum class Words { Russian, English };
inline constexpr Words kAllWords[] = {Words::Russian, Words::English};

struct Painter {
  std::function<QImage(Words)> draw;
  bool worded = false;  // carries words: drawn in each language
};

// Registered pictures by file name (without ".png"), in name order.
std::map<std::string, Painter>& Registry();

struct Registrar {
  Registrar(const char* name, QImage (*draw)());
  Registrar(const char* name, QImage (*draw)(Words));
};

// The UTF-8 Russian or the English text, as the picture's language asks.
QString Say(Words words, const char* russian, const char* english);

#define BRONTAL_PICTURE_CAT2(a, b) a##b
#define BRONTAL_PICTURE_CAT(a, b) BRONTAL_PICTURE_CAT2(a, b)
#define BRONTAL_PICTURE(name)                                                         \
  static QImage BRONTAL_PICTURE_CAT(Draw_, name)();                                   \
  static const ::brontal::pictures::Registrar BRONTAL_PICTURE_CAT(kRegistrar_, name)( \
      #name, &BRONTAL_PICTURE_CAT(Draw_, name));                                      \
  static QImage BRONTAL_PICTURE_CAT(Draw_, name)()
#define BRONTAL_WORDED_PICTURE(name, words)                                           \
  static QImage BRONTAL_PICTURE_CAT(Draw_, name)(::brontal::pictures::Words);         \
  static const ::brontal::pictures::Registrar BRONTAL_PICTURE_CAT(kRegistrar_, name)( \
      #name, &BRONTAL_PICTURE_CAT(Draw_, name));                                      \
  static QImage BRONTAL_PICTURE_CAT(Draw_, name)(::brontal::pictures::Words words)

// The palette of the pictures.
inline const QColor kBase(30, 30, 30);          // background
inline const QColor kStripe(38, 38, 38);        // lighter diagonal stripes
inline const QColor kBand(20, 20, 20);          // the darker band behind tabs and date lists
inline const QColor kWord(165, 165, 165);       // words on button bars
inline const QColor kWordLit(235, 235, 235);    // words on highlighted bars
inline const QColor kIcon(150, 150, 150);       // grey icons
inline const QColor kIconLight(200, 200, 200);  // light grey icons (the about window's link)

// Carlito at a character height in pixels.
QFont Carlito(int pixelHeight, bool bold = false);

// An image of the size, fully transparent.
QImage Transparent(QSize size);

// Dark grey with lighter diagonal stripes. bandHeight > 0 adds a darker band
// at the top (the statistics windows' tab and date-list area).
QImage StripedBackground(QSize size, int bandHeight = 0);
// Draws the stripes into a region of an existing picture.
void PaintStripes(QImage& image, const QRect& area, const QColor& base, const QColor& stripe);

// A button bar with its word, normal or highlighted (brighter).
QImage ButtonBar(QSize size, const QString& word, bool highlighted, int wordPx = 20);

// A tab picture: the title in the tab's colour; the highlight is brighter,
// on a lighter ground with a bar in the colour along its bottom edge.
QImage TabPicture(QSize size, const QString& title, const QColor& colour, bool highlighted);

// Draws a text centred in a rectangle, shrinking the font until it fits.
void DrawFittedText(QImage& image, const QRect& area, const QString& text, const QColor& colour, int maxPx,
                    bool bold = false, Qt::Alignment alignment = Qt::AlignCenter);

enum class IconKind { Gear, Information, Refresh, Back, Previous, Next, ChainLink, Profile, RefreshAll, AppIcon };
// A square icon on a transparent ground.
QImage Icon(IconKind kind, int size = 32, const QColor& colour = kIcon);

// The four tab titles and colours of the statistics windows.
struct TabTitle {
  const char* title;    // UTF-8
  const char* english;  // as the game's English client names the sections
  QColor colour;
};
const TabTitle& TabTitles(int tab);  // tab = 1..4

// The program's icon for the desktop: FOLDER/NxN/apps/ID.png at each size and
// FOLDER/scalable/apps/ID.svg (brontal-picturegen --icons FOLDER ID).
inline constexpr int kAppIconSizes[] = {16, 32, 48, 64, 128, 256};
QString AppIconSvg();
bool WriteAppIcons(const QString& folder, const QString& id);

}  // namespace brontal::pictures
