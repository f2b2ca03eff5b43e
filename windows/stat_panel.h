#pragma once
// The controls that the player window and the clan window share (the two date
// lists, the tab highlights, the general and the rating label sets) and what
// is done with them: a tab's computed value applied to the labels, the active
// tab remembered, the period loaded from the date lists and kept by the
// period rule. The windows build the controls (same object names on both) and
// hand their pointers over.
#include <array>
#include <string_view>

#include "presentation/tab_values.h"

class QComboBox;
class QLabel;

namespace brontal {

struct StatControls {
  QComboBox* startList = nullptr;                     // cbb1
  QComboBox* endList = nullptr;                       // cbb2
  std::array<QLabel*, 4> highlights{};                // img_tabon_1..4
  std::array<QLabel*, kGeneralRows> captions{};       // lbl11..lbl16
  std::array<QLabel*, kGeneralRows> values{};         // lbl1..lbl6
  std::array<QLabel*, kRatingRows> ratingCaptions{};  // lblr_1..lblr_10, lblr11, lblr12
  std::array<QLabel*, kRatingRows> ratingValues{};    // lblr_11..lblr_20, lblr111, lblr112
};

class StatPanel {
 public:
  StatPanel() = default;  // a window's panel before its controls are built
  explicit StatPanel(const StatControls& controls);

  const StatControls& controls() const { return controls_; }

  // Computes the tab from PeriodStart and PeriodEnd, applies it and makes it
  // the active tab.
  void ShowTab(Tab tab);
  // Applies a computed tab: colours, label sets and rows, the tab's highlight.
  void Apply(const TabView& view);
  // Shows the active tab again (after a change of the period).
  void RedrawActiveTab();
  // The general tab when no tab routine has run yet.
  Tab ActiveTab() const { return active_; }

  // The period (see period.h), on this panel's date lists.
  void FillDateLists(const AccountId& accountId);
  void LoadPeriod(const AccountId& accountId);
  // The period rule, after the user's choice in the start / end list.
  void StartDateChosen(const AccountId& accountId);
  void EndDateChosen(const AccountId& accountId);

 private:
  StatControls controls_;
  Tab active_ = Tab::General;
};

}  // namespace brontal
