// The tab pictures and their brighter highlights, in the sizes of both
// statistics windows: player 167/206/61/79 x 36, clan 169/206/65/72 x 26.
#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

constexpr int kPlayerWidths[4] = {167, 206, 61, 79};
constexpr int kClanWidths[4] = {169, 206, 65, 72};

QImage Tab(int tab, bool clan, bool highlighted) {
  const auto& title = TabTitles(tab);
  const QSize size = clan ? QSize(kClanWidths[tab - 1], 26) : QSize(kPlayerWidths[tab - 1], 36);
  return TabPicture(size, QString::fromUtf8(title.title), title.colour, highlighted);
}

BRONTAL_PICTURE(tab_1) { return Tab(1, false, false); }
BRONTAL_PICTURE(tab_2) { return Tab(2, false, false); }
BRONTAL_PICTURE(tab_3) { return Tab(3, false, false); }
BRONTAL_PICTURE(tab_4) { return Tab(4, false, false); }
BRONTAL_PICTURE(tabon_1) { return Tab(1, false, true); }
BRONTAL_PICTURE(tabon_2) { return Tab(2, false, true); }
BRONTAL_PICTURE(tabon_3) { return Tab(3, false, true); }
BRONTAL_PICTURE(tabon_4) { return Tab(4, false, true); }
BRONTAL_PICTURE(clan_tab_1) { return Tab(1, true, false); }
BRONTAL_PICTURE(clan_tab_2) { return Tab(2, true, false); }
BRONTAL_PICTURE(clan_tab_3) { return Tab(3, true, false); }
BRONTAL_PICTURE(clan_tab_4) { return Tab(4, true, false); }
BRONTAL_PICTURE(clan_tabon_1) { return Tab(1, true, true); }
BRONTAL_PICTURE(clan_tabon_2) { return Tab(2, true, true); }
BRONTAL_PICTURE(clan_tabon_3) { return Tab(3, true, true); }
BRONTAL_PICTURE(clan_tabon_4) { return Tab(4, true, true); }

}  // namespace
}  // namespace brontal::pictures
