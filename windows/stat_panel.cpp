/*
 * Puts a computed tab on the labels and keeps it current when the period changes. ShowTab computes
 * a view from the shared PeriodStart and PeriodEnd and hands it to Apply, which also records the
 * active tab. The date handlers first correct the other list, then load the period, then redraw; a
 * redraw before the load would compute from the old period.
 */
#include "windows/stat_panel.h"

#include <QComboBox>
#include <QLabel>

#include "service/state.h"
#include "windows/period.h"

namespace brontal {
namespace {

QColor ToColor(const Rgb& rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

// Sets all three colour groups, so the text keeps its colour when the window loses focus or is
// disabled.
void SetColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::Text, colour);
  }
  label->setPalette(palette);
}

}  // namespace

StatPanel::StatPanel(const StatControls& controls) : controls_(controls) {}

void StatPanel::ShowTab(Tab tab) { Apply(ComputeTab(tab, PeriodStart, PeriodEnd)); }

void StatPanel::Apply(const TabView& view) {
  const QColor value = ToColor(view.valueColour);
  const QColor caption = ToColor(view.captionColour);
  const bool rating = view.UsesRatingSet();
  if (rating) {
    for (QLabel* label : controls_.ratingCaptions) SetColour(label, caption);
    for (QLabel* label : controls_.ratingValues) SetColour(label, value);
  } else {
    for (QLabel* label : controls_.values) SetColour(label, value);
    for (QLabel* label : controls_.captions) SetColour(label, caption);
  }
  for (QLabel* highlight : controls_.highlights) highlight->setVisible(false);
  for (std::size_t i = 0; i < kRatingRows; ++i) {
    controls_.ratingCaptions[i]->setVisible(rating);
    controls_.ratingValues[i]->setVisible(rating);
  }
  for (std::size_t i = 0; i < kGeneralRows; ++i) {
    const TabRow& row = view.general[i];
    const bool shown = !rating && row.visible;
    controls_.captions[i]->setVisible(shown);
    controls_.values[i]->setVisible(shown);
    if (!shown) continue;
    // An empty caption leaves the label's present text, which may come from an earlier tab.
    if (!row.caption.isEmpty()) controls_.captions[i]->setText(row.caption);
    controls_.values[i]->setText(row.value);
  }
  if (rating) {
    for (std::size_t i = 0; i < kRatingRows; ++i) controls_.ratingValues[i]->setText(view.ratingValues[i]);
  }
  // Tab numbers start at one and array indexes at zero, so tab 3 lights highlights[2].
  controls_.highlights[static_cast<std::size_t>(view.tab) - 1]->setVisible(true);
  active_ = view.tab;
}

void StatPanel::RedrawActiveTab() { ShowTab(active_); }

void StatPanel::FillDateLists(const AccountId& accountId) {
  // The brontal:: prefix is needed: the member of the same name hides the free function.
  brontal::FillDateLists(controls_.startList, controls_.endList, accountId);
}

void StatPanel::LoadPeriod(const AccountId& accountId) {
  brontal::LoadPeriod(controls_.startList, controls_.endList, accountId);
}

void StatPanel::StartDateChosen(const AccountId& accountId) {
  KeepEndAtOrAfterStart(controls_.startList, controls_.endList);
  LoadPeriod(accountId);
  RedrawActiveTab();
}

void StatPanel::EndDateChosen(const AccountId& accountId) {
  KeepStartAtOrBeforeEnd(controls_.startList, controls_.endList);
  LoadPeriod(accountId);
  RedrawActiveTab();
}

}  // namespace brontal
