#pragma once
// The controls that the player window and the clan window share: the two date
// lists, the four tab pictures with their highlights, the general label set
// (12 labels) and the rating label set (24 labels). One routine builds them
// with each window's geometry, so both windows carry the same names.
#include <QString>
#include <array>

#include "windows/clickable_picture.h"
#include "windows/stat_panel.h"

namespace brontal {

enum class StatWindow { Player, Clan };

struct StatUi {
  StatControls panel;                       // what StatPanel works on
  std::array<ClickablePicture*, 4> tabs{};  // img_tab_1..4
};

// Creates cbb1, cbb2, img_tab_1..4, img_tabon_1..4 (only img_tabon_1 visible),
// lbl1..6 / lbl11..16 and the rating set lblr_* (hidden) on the window, in
// that stacking order. The windows connect the tab pictures' clicked signals
// and the date lists' activated signals themselves.
StatUi BuildStatControls(QWidget* window, StatWindow which);

// Every control name of the shared set, for the tests that check a window
// carries them all.
QStringList StatControlNames();

}  // namespace brontal
