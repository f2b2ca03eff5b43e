#pragma once
// The controls that the player window and the clan window share: the two date
// lists, the four tab pictures with their highlights, the general label set
// (12 labels) and the rating label set (24 labels). One routine builds them
// with each window's geometry, so the presentation routines find the same
// names on both windows.
#include <QString>

#include "windows/ui_kit.h"

namespace brontal {

enum class StatWindow { Player, Clan };

// Creates cbb1, cbb2, img_tab_1..4, img_tabon_1..4 (only img_tabon_1 visible),
// lbl1..6 / lbl11..16 and the rating set lblr_* (hidden) on the window, in
// that stacking order. The windows connect the tab pictures' clicked signals
// and the date lists' activated signals themselves.
void BuildStatControls(QWidget* window, StatWindow which);

// img_tab_<n> of the window (n = 1..4), or nullptr.
ClickablePicture* TabPicture(QWidget* window, int n);

// Every control name the presentation routines look up, for the tests that
// check a window carries them all.
QStringList StatControlNames();

}  // namespace brontal
