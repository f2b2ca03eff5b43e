// Pictures of the main menu: background 231 x 329, three button bars (normal
// and highlighted) 231 x 33, the information and gear icons, the program icon.
#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

constexpr QSize kBar(231, 33);

QString Ru(const char* text) { return QString::fromUtf8(text); }

BRONTAL_PICTURE(main_bg) {
  QImage image = StripedBackground({231, 329});
  // The program's name between the icons and the first button.
  DrawFittedText(image, QRect(0, 30, 231, 34), Ru("БРОНТАЛ"), QColor(120, 120, 120), 22, true);
  return image;
}
BRONTAL_PICTURE(btn_player) { return ButtonBar(kBar, Ru("Для игрока"), false); }
BRONTAL_PICTURE(btn_player_on) { return ButtonBar(kBar, Ru("Для игрока"), true); }
BRONTAL_PICTURE(btn_clan) { return ButtonBar(kBar, Ru("Для клана"), false); }
BRONTAL_PICTURE(btn_clan_on) { return ButtonBar(kBar, Ru("Для клана"), true); }
BRONTAL_PICTURE(btn_exit) { return ButtonBar(kBar, Ru("Выход"), false); }
BRONTAL_PICTURE(btn_exit_on) { return ButtonBar(kBar, Ru("Выход"), true); }
BRONTAL_PICTURE(icon_info) { return Icon(IconKind::Information); }
BRONTAL_PICTURE(icon_gear) { return Icon(IconKind::Gear); }
BRONTAL_PICTURE(app_icon) { return Icon(IconKind::AppIcon, 64); }

}  // namespace
}  // namespace brontal::pictures
