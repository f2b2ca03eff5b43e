// Pictures of the player window: background 600 x 325 with the darker band
// under the tabs and date lists, the back and refresh icons.
#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

BRONTAL_PICTURE(player_bg) { return StripedBackground({600, 325}, 74); }
BRONTAL_PICTURE(icon_back) { return Icon(IconKind::Back); }
BRONTAL_PICTURE(icon_refresh) { return Icon(IconKind::Refresh); }

}  // namespace
}  // namespace brontal::pictures
