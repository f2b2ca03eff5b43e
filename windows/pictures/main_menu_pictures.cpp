// Pictures of the main menu: background 231 x 329, three button bars (normal
// and highlighted) 231 x 33, the information and gear icons, the program icon.
#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

constexpr QSize kBar(231, 33);

QString Player(Words words) { return Say(words, "Для игрока", "Player"); }
QString Clan(Words words) { return Say(words, "Для клана", "Clan"); }
QString Exit(Words words) { return Say(words, "Выход", "Exit"); }

BRONTAL_WORDED_PICTURE(main_bg, words) {
  QImage image = StripedBackground({231, 329});
  // The program's name between the icons and the first button.
  DrawFittedText(image, QRect(0, 30, 231, 34), Say(words, "БРОНТАЛ", "BRONTAL"), QColor(120, 120, 120), 22, true);
  return image;
}
BRONTAL_WORDED_PICTURE(btn_player, words) { return ButtonBar(kBar, Player(words), false); }
BRONTAL_WORDED_PICTURE(btn_player_on, words) { return ButtonBar(kBar, Player(words), true); }
BRONTAL_WORDED_PICTURE(btn_clan, words) { return ButtonBar(kBar, Clan(words), false); }
BRONTAL_WORDED_PICTURE(btn_clan_on, words) { return ButtonBar(kBar, Clan(words), true); }
BRONTAL_WORDED_PICTURE(btn_exit, words) { return ButtonBar(kBar, Exit(words), false); }
BRONTAL_WORDED_PICTURE(btn_exit_on, words) { return ButtonBar(kBar, Exit(words), true); }
BRONTAL_PICTURE(icon_info) { return Icon(IconKind::Information); }
BRONTAL_PICTURE(icon_gear) { return Icon(IconKind::Gear); }
BRONTAL_PICTURE(app_icon) { return Icon(IconKind::AppIcon, 64); }

}  // namespace
}  // namespace brontal::pictures
