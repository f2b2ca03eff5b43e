// The tab pictures and their brighter highlights, in the sizes of both
// statistics windows: player 167/206/61/79 x 36, clan 169/206/65/72 x 26;
// their titles in both languages.
#include "windows/pictures/picturegen.h"

namespace brontal::pictures {
namespace {

// Widths of tabs 1 to 4 in order; the heights, 36 and 26, are set in Tab.
constexpr int kPlayerWidths[4] = {167, 206, 61, 79};
constexpr int kClanWidths[4] = {169, 206, 65, 72};

// The tab must be 1 to 4: TabTitles tolerates other numbers, but the width tables are indexed with
// tab - 1 directly.
QImage Tab(int tab, bool clan, bool highlighted, Words words) {
  const auto& title = TabTitles(tab);
  const QSize size = clan ? QSize(kClanWidths[tab - 1], 26) : QSize(kPlayerWidths[tab - 1], 36);
  // The size does not depend on the language, so a longer title gets a smaller font instead. In
  // the 79 pixel tab, TabPicture's inset and the text margin leave 71 pixels for the title.
  return TabPicture(size, Say(words, title.title, title.english), title.colour, highlighted);
}

// The two flags are clan, then highlighted. They must agree with the registered name: clan_ for
// the clan sizes, tabon for the highlight.
BRONTAL_WORDED_PICTURE(tab_1, words) { return Tab(1, false, false, words); }
BRONTAL_WORDED_PICTURE(tab_2, words) { return Tab(2, false, false, words); }
BRONTAL_WORDED_PICTURE(tab_3, words) { return Tab(3, false, false, words); }
BRONTAL_WORDED_PICTURE(tab_4, words) { return Tab(4, false, false, words); }
BRONTAL_WORDED_PICTURE(tabon_1, words) { return Tab(1, false, true, words); }
BRONTAL_WORDED_PICTURE(tabon_2, words) { return Tab(2, false, true, words); }
BRONTAL_WORDED_PICTURE(tabon_3, words) { return Tab(3, false, true, words); }
BRONTAL_WORDED_PICTURE(tabon_4, words) { return Tab(4, false, true, words); }
BRONTAL_WORDED_PICTURE(clan_tab_1, words) { return Tab(1, true, false, words); }
BRONTAL_WORDED_PICTURE(clan_tab_2, words) { return Tab(2, true, false, words); }
BRONTAL_WORDED_PICTURE(clan_tab_3, words) { return Tab(3, true, false, words); }
BRONTAL_WORDED_PICTURE(clan_tab_4, words) { return Tab(4, true, false, words); }
BRONTAL_WORDED_PICTURE(clan_tabon_1, words) { return Tab(1, true, true, words); }
BRONTAL_WORDED_PICTURE(clan_tabon_2, words) { return Tab(2, true, true, words); }
BRONTAL_WORDED_PICTURE(clan_tabon_3, words) { return Tab(3, true, true, words); }
BRONTAL_WORDED_PICTURE(clan_tabon_4, words) { return Tab(4, true, true, words); }

}  // namespace
}  // namespace brontal::pictures
