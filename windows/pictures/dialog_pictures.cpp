// Pictures of the message and about windows: the dark striped 350 x 120
// background they share, and the about window's light grey chain-link icon.
#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

BRONTAL_PICTURE(dialog_bg) { return StripedBackground({350, 120}); }
BRONTAL_PICTURE(icon_link) { return Icon(IconKind::ChainLink, 32, kIconLight); }

}  // namespace
}  // namespace brontal::pictures
