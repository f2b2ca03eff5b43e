#pragma once
// The four statistics tabs. The tabs are not pages: each routine re-captions,
// re-colours, shows and hides the shared label sets of the window passed in
// and marks its tab active by showing its highlight picture. Visibility is
// always the control's own flag (!isHidden()), so all of this works on a
// window that is not on screen.
#include <QColor>
#include <QString>
#include <QWidget>

namespace brontal {

// Font colour of lbl1..lbl6 (values) and lbl11..lbl16 (captions).
void SetTabColours(QWidget* window, const QColor& valueColour, const QColor& captionColour);
void SetGeneralLabelsVisible(QWidget* window, bool visible);
void SetRatingLabelsVisible(QWidget* window, bool visible);
void HideTabHighlights(QWidget* window);
// Runs the routine of the tab whose highlight is visible.
void RedrawActiveTab(QWidget* window);
// 1..4: the tab whose highlight is visible; 0 when none is.
int ActiveTab(QWidget* window);

void ShowGeneralTab(QWidget* window);
void ShowBattleTab(QWidget* window);
void ShowExperienceTab(QWidget* window);
void ShowRatingTab(QWidget* window);

// The text forms of the tabs.
QString IntText(long long value);
QString Fixed2(double value);
QString Fixed0(double value);
QString GeneralFloat(double value);
QString SignPrefix(double difference);

}  // namespace brontal
