/*
 * Builds the player statistics window and carries it from show to hide. Showing it leads to
 * FormShow, which takes the saved player into PlayerState, fills the date lists and then either
 * refreshes from the service or works from the dates already listed. Mouse clicks and keys end in
 * the same handlers, which read the player's id back from PlayerState, so FormShow has to set it
 * first. A failed refresh shows a message and returns to the main menu. Going back hides the
 * window, while closing it quits the program.
 */
#include "windows/player_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QShowEvent>
#include <array>

#include "platform/codepage.h"
#include "platform/message.h"
#include "service/refresh.h"
#include "service/saved_choice.h"
#include "service/server_cause.h"
#include "store/paths.h"
#include "store/settings.h"
#include "windows/chart_content.h"
#include "windows/chart_opener.h"
#include "windows/clickable_picture.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/key_button.h"
#include "windows/period.h"
#include "windows/stat_controls.h"
#include "windows/texts.h"

namespace brontal {
namespace {

using Ui = PlayerWindowUi;

const UiControl<Ui> kBackground[] = {
    {&Ui::img1, {.kind = ControlKind::Picture, .name = "img1", .geometry = {0, 0, 600, 325}, .picture = "player_bg"}},
};

// Over the shared statistics controls.
const UiControl<Ui> kControls[] = {
    {&Ui::lbl7,
     {.kind = ControlKind::Label,
      .name = "lbl7",
      .geometry = {232, 36, 25, 25},
      .text = "-",
      .fontPx = 19,
      .alignment = Qt::AlignCenter}},
    {&Ui::img9, {.kind = ControlKind::Picture, .name = "img9", .geometry = {512, 38, 32, 32}, .picture = "icon_back"}},
    {&Ui::img5,
     {.kind = ControlKind::Picture, .name = "img5", .geometry = {552, 38, 32, 32}, .picture = "icon_refresh"}},
    {&Ui::img_chart,
     {.kind = ControlKind::Picture,
      .name = "img_chart",
      .geometry = {472, 38, 32, 32},
      .picture = "icon_chart",
      .hint = QT_TRANSLATE_NOOP("windows", "График статистики игрока")}},
};

// Bottom to top: the background, the shared statistics controls, the rest.
void BuildAll(QWidget* window, Ui& ui) {
  // Qt stacks a later child above its earlier siblings; built last, the background would cover the
  // other controls.
  BuildControls<Ui>(window, ui, kBackground);
  ui.stat = BuildStatControls(window, StatWindow::Player);
  BuildControls<Ui>(window, ui, kControls);
}

// The player on show; a window that never opened has none.
AccountId ChosenPlayer() {
  // The dereference below relies on ThrowNotAnId not returning.
  if (!PlayerState().playerId) ThrowNotAnId("");
  return *PlayerState().playerId;
}

}  // namespace

// The null parent makes this a window of its own, which stays visible while the menu is hidden.
// The menu pointer serves to centre this window and to bring the menu back.
PlayerWindow::PlayerWindow(QWidget* mainMenu)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      mainMenu_(mainMenu) {
  setObjectName(QStringLiteral("Form2"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(texts::WindowText(texts::kPlayerDesignTitle));
  setWindowIcon(LoadPicture(QStringLiteral("app_icon")));
  setFont(CarlitoFont(11));
  BuildAll(this, ui_);
  // Needs the controls BuildAll has just made, and must be set before a handler can run, since the
  // tab and date handlers go through panel_.
  panel_ = StatPanel(ui_.stat.panel);
  // The start list reads right to left, as the end list's mirror.
  ui_.stat.panel.startList->setLayoutDirection(Qt::RightToLeft);

  for (QWidget* control :
       {static_cast<QWidget*>(ui_.img5), static_cast<QWidget*>(ui_.img9), static_cast<QWidget*>(ui_.img_chart)})
    control->setCursor(Qt::PointingHandCursor);
  for (std::size_t i = 0; i < ui_.stat.tabs.size(); ++i) {
    ui_.stat.tabs[i]->setCursor(Qt::PointingHandCursor);
    // Tabs count from 1 and the array from 0. The lambda copies the value because the loop
    // variable is gone by the time of a click.
    const Tab tab = static_cast<Tab>(i + 1);
    connect(ui_.stat.tabs[i], &ClickablePicture::clicked, this, Guarded([this, tab] { panel_.ShowTab(tab); }));
  }
  connect(ui_.img5, &ClickablePicture::clicked, this, Guarded([this] { img5Click(); }));
  connect(ui_.img9, &ClickablePicture::clicked, this, Guarded([this] { img9Click(); }));
  connect(ui_.img_chart, &ClickablePicture::clicked, this, Guarded([this] { imgChartClick(); }));
  // activated: the user's choice only, never the program's own selection.
  connect(ui_.stat.panel.startList, &QComboBox::activated, this, Guarded([this](int) { cbb1Change(); }));
  connect(ui_.stat.panel.endList, &QComboBox::activated, this, Guarded([this](int) { cbb2Change(); }));
  SetUpKeyboard();
  // Runs last, as it sizes and colours the controls made above.
  RunGuarded([this] { FormCreate(); });
}

// Every action has its key: Tab through the tabs, the date lists and the
// icons (Enter or Space presses), Ctrl+1..4 for the tabs, F5 refreshes,
// Escape goes back to the main menu.
void PlayerWindow::SetUpKeyboard() {
  const std::array<ClickablePicture*, 4>& tabs = ui_.stat.tabs;
  const std::vector<KeyButton*> tabKeys = AddKeyButtons({tabs[0], tabs[1], tabs[2], tabs[3]});
  const std::vector<KeyButton*> iconKeys = AddKeyButtons({ui_.img_chart, ui_.img9, ui_.img5});
  QComboBox* start = ui_.stat.panel.startList;
  QComboBox* end = ui_.stat.panel.endList;
  // Joins the groups: last tab, start list, end list, first icon. The next call links the last
  // icon to the first tab, closing the ring.
  SetTabOrder({tabKeys.back(), start, end, iconKeys.front()});
  SetTabOrder({iconKeys.back(), tabKeys.front()});
  firstKey_ = tabKeys.front();
  new FocusMark(this, {start, end});
  for (int i = 0; i < 4; ++i) {
    const Tab tab = static_cast<Tab>(i + 1);
    // The digit key codes are consecutive, so i = 0 gives Ctrl+1 and tab 1, and i = 3 gives Ctrl+4
    // and tab 4.
    AddWindowKey(this, QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)),
                 Guarded([this, tab] { panel_.ShowTab(tab); }));
  }
  AddWindowKey(this, QKeySequence(Qt::Key_F5), Guarded([this] { img5Click(); }));
  AddWindowKey(this, QKeySequence(Qt::Key_Escape), Guarded([this] { img9Click(); }));
}

void PlayerWindow::FormCreate() {
  // The client area takes the background's size, 600 x 325. This comes before CentreOver, which
  // needs the final size to place the window.
  FixClientSize(this, ui_.img1->size());
  const StatControls& stat = ui_.stat.panel;
  SetFontColour(stat.endList, kTextGrey);
  SetFontColour(ui_.lbl7, kTextGrey);
  for (QLabel* value : stat.values) SetFontColour(value, kTextGrey);
  // Stops before the last rating value, which gets its own blue below. Writing i + 1 < size()
  // avoids the unsigned wrap of size() - 1 on an empty list.
  for (std::size_t i = 0; i + 1 < stat.ratingValues.size(); ++i) SetFontColour(stat.ratingValues[i], kTextGrey);
  SetFontColour(stat.ratingValues.back(), QColor(51, 153, 255));
  SetFontColour(stat.ratingCaptions.back(), QColor(166, 202, 240));
  CentreOver(this, mainMenu_);
}

void PlayerWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for example on restoring a minimised window;
  // the focus then stays where the user left it.
  if (!event->spontaneous()) firstKey_->setFocus(Qt::OtherFocusReason);
  // FormShow can open a message and hide this window again, so it is handed over to be queued
  // instead of being called from inside the show event.
  QueueShowHandler(this, event, [this] { FormShow(); });
}

// Reached by closing the window. Going back with Escape or the icon calls hide(), which sends no
// close event, so the program keeps running.
void PlayerWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  QuitProgram();
}

void PlayerWindow::FormShow() {
  FindSavedPlayer();
  PlayerState().playerName = CurrentPlayer().Name;
  // Parse gives no value for an id it rejects; the check below turns that into the failed refresh
  // message and a return to the menu.
  PlayerState().playerId = AccountId::Parse(CurrentPlayer().Id);
  // No saved entry (or one whose id could name another file or address): the
  // user sees a failed refresh, as for a player the service does not know.
  if (!PlayerState().playerId) {
    ShowError(texts::WindowTextUtf8(texts::kRefreshFailed));
    img9Click();
    return;
  }
  const AccountId id = *PlayerState().playerId;
  EnsureFile(SnapshotFile(id));
  panel_.FillDateLists(id);
  // An empty list means there is no date to show yet, so the statistics are fetched at once,
  // whatever the setting below says.
  if (ui_.stat.panel.startList->count() == 0) Refresh();
  if (!PlayerState().playerName.empty())
    setWindowTitle(texts::WindowText(texts::kPlayerTitlePrefix) + FromCp1251(UpperLatin(PlayerState().playerName)));
  if (ReadSetting(kSettingRefreshPlayerAtStart) == "1") {
    Refresh();
  } else {
    // Without a refresh the figures must still be worked out for the dates in the lists; Refresh
    // does this itself through cbb2Change.
    cbb1Change();
  }
}

// Downloads the player's document, updates the stored statistics, then refills the lists and
// recalculates. If the download fails it returns before touching either, so what was stored
// earlier stays as it was.
void PlayerWindow::Refresh() {
  const AccountId id = ChosenPlayer();
  // An error reply counts as a failed download: the service gave no statistics.
  if (!FetchAccountDocument(id)) {
    ShowError(WithServerCause(texts::WindowTextUtf8(texts::kRefreshFailed)));
    img9Click();
    return;
  }
  // Despite its name, ShowError carries the player-refreshed notice here, not a failure, and the
  // steps below run either way. The name is held in code page 1251 and converted to UTF-8 for the
  // text.
  if (RefreshPlayerStats(id, 1)) ShowError(texts::PlayerRefreshed(Cp1251ToUtf8(PlayerState().playerName)));
  panel_.FillDateLists(id);
  // Called directly because filling a list from code does not emit activated, so the figures would
  // otherwise stay those of the earlier dates.
  cbb2Change();
}

void PlayerWindow::img5Click() { Refresh(); }

void PlayerWindow::cbb1Change() { panel_.StartDateChosen(ChosenPlayer()); }

void PlayerWindow::cbb2Change() { panel_.EndDateChosen(ChosenPlayer()); }

void PlayerWindow::imgChartClick() {
  OpenChart(AccountChart(PlayerState().playerName, ChosenPlayer()), ui_.stat.panel.startList, ui_.stat.panel.endList,
            this);
}

// Shared by the icon, Escape and the failure paths. The menu appears before this window hides, so
// the screen is not left empty between the two; without a menu the window just hides.
void PlayerWindow::img9Click() {
  if (mainMenu_) mainMenu_->show();
  hide();
}

}  // namespace brontal
