/*
 * Builds the clan window from a table of controls and leads mouse, keyboard and search input into
 * a small set of handlers. When the window is shown, FormShow fetches the clan, keeps its roster
 * in roster_ and fills the member list. Choosing a member ends in lst1Click, which finds the row's
 * name in roster_ and puts the account id into the shared ClanState(); the refresh, date and chart
 * handlers read it back through Member(). Moving the list's row alone loads nothing, so code that
 * moves it calls lst1Click itself. Refreshing all members walks the same list and state, then puts
 * the row back.
 */
#include "windows/clan_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <utility>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "platform/message.h"
#include "platform/seam.h"
#include "platform/shell.h"
#include "service/clan.h"
#include "service/download.h"
#include "service/refresh.h"
#include "service/saved_choice.h"
#include "service/server_cause.h"
#include "service/urls.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/settings.h"
#include "windows/chart_content.h"
#include "windows/chart_opener.h"
#include "windows/clan_activity_window.h"
#include "windows/clickable_picture.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/key_button.h"
#include "windows/period.h"
#include "windows/stat_controls.h"
#include "windows/texts.h"
#include "windows/wait_loop.h"
#include "windows/work_progress.h"

namespace brontal {
namespace {

// 8 pixels taller than the design, so that the bottom row of icons is whole.
constexpr QSize kClientSize(750, 308);
// In the bottom row, left of the member's role (whose text is centred) and
// the "Загрузка…" mark right of it.
constexpr QRect kProgressPlace(200, 279, 150, 20);
// The role label lbl7 spans x 200 to 689. The progress row takes its first 150 pixels and this
// mark its last 100, which leaves 350 to 589 for the centred text.
constexpr QRect kWaitMarkPlace(589, 279, 100, 18);
const QColor kTeal(0, 128, 128);
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

using Ui = ClanWindowUi;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// The window's own controls, bottom to top; the statistics controls shared
// with the player window follow them (BuildStatControls).
const UiControl<Ui> kControls[] = {
    {&Ui::img1, {.kind = ControlKind::Picture, .name = "img1", .geometry = {0, 0, 750, 308}, .picture = "clan_bg"}},
    {&Ui::lblklan_name,
     {.kind = ControlKind::Label,
      .name = "lblklan_name",
      .geometry = {8, 2, 169, 40},
      .text = "KL_NAME",
      .fontPx = 32,
      .alignment = kCentre,
      .bold = true}},
    {&Ui::lblallpl,
     {.kind = ControlKind::Label,
      .name = "lblallpl",
      .geometry = {8, 35, 169, 16},
      .text = "PL_NUM",
      .fontPx = 13,
      .alignment = kCentre}},
    {&Ui::lbl_re,
     {.kind = ControlKind::Label,
      .name = "lbl_re",
      .geometry = {8, 50, 169, 16},
      .fontPx = 13,
      .colour = kTeal,
      .alignment = kCentre}},
    {&Ui::txt1,
     {.kind = ControlKind::Edit,
      .name = "txt1",
      .geometry = {8, 80, 169, 19},
      .text = texts::kSearchHint,
      .fontPx = 11,
      .alignment = kLeft,
      .hint = QT_TRANSLATE_NOOP("windows", "Начните вводить ник игрока")}},
    {&Ui::lst1,
     {.kind = ControlKind::List,
      .name = "lst1",
      .geometry = {8, 112, 169, 161},
      .fontPx = 13,
      .hint = QT_TRANSLATE_NOOP("windows",
                                "1х - показать статистику игрока\r\n2х - обновить и сохранить статистику игрока")}},
    {&Ui::img2, {.kind = ControlKind::Picture, .name = "img2", .geometry = {11, 274, 32, 32}, .picture = "icon_prev"}},
    {&Ui::lbl111,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl111",
      .geometry = {40, 278, 56, 18},
      .text = QT_TRANSLATE_NOOP("windows", "Назад "),
      .fontPx = 13}},
    {&Ui::lbl9,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl9",
      .geometry = {104, 278, 48, 18},
      .text = QT_TRANSLATE_NOOP("windows", "Вперед"),
      .fontPx = 13}},
    {&Ui::img3, {.kind = ControlKind::Picture, .name = "img3", .geometry = {155, 274, 32, 32}, .picture = "icon_next"}},
    {&Ui::lbl7,
     {.kind = ControlKind::Label,
      .name = "lbl7",
      .geometry = {200, 279, 489, 18},
      .fontPx = 13,
      .alignment = kCentre,
      .hint = QT_TRANSLATE_NOOP("windows", "Должность игрока в клане [работает при наличии интернета]")}},
    {&Ui::img10,
     {.kind = ControlKind::Picture,
      .name = "img10",
      .geometry = {700, 274, 32, 32},
      .picture = "icon_profile",
      .hint = QT_TRANSLATE_NOOP("windows", "Профиль игрока на сайте WOT")}},
    {&Ui::img4,
     {.kind = ControlKind::Picture,
      .name = "img4",
      .geometry = {696, 40, 32, 32},
      .picture = "icon_refresh_all",
      .hint = QT_TRANSLATE_NOOP("windows", "Обновить и сохранить статистику всех игроков")}},
    {&Ui::img9,
     {.kind = ControlKind::Picture,
      .name = "img9",
      .geometry = {656, 38, 32, 32},
      .picture = "icon_back",
      .hint = QT_TRANSLATE_NOOP("windows", "На главную")}},
    {&Ui::lbl8,
     {.kind = ControlKind::Label,
      .name = "lbl8",
      .geometry = {376, 37, 25, 25},
      .text = "-",
      .fontPx = 20,
      .alignment = kCentre}},
    {&Ui::img_chart,
     {.kind = ControlKind::Picture,
      .name = "img_chart",
      .geometry = {616, 38, 32, 32},
      .picture = "icon_chart",
      .hint = QT_TRANSLATE_NOOP("windows", "График статистики игрока")}},
    {&Ui::img_chart_clan,
     {.kind = ControlKind::Picture,
      .name = "img_chart_clan",
      .geometry = {150, 50, 16, 16},
      .picture = "icon_chart_small",
      .hint = QT_TRANSLATE_NOOP("windows", "График рейтинга клана")}},
    {&Ui::img_activity,
     {.kind = ControlKind::Picture,
      .name = "img_activity",
      .geometry = {576, 38, 32, 32},
      .picture = "icon_activity",
      .hint = QT_TRANSLATE_NOOP("windows", "Активность клана: кто играет, кто затих, кто пришел и ушел")}},
};

// The member list sorts as a Windows list box does: ignoring letter case.
class MemberItem : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  // Names equal but for case still need a fixed order, so a tie is settled by the exact
  // comparison: "ABC" and "abc" tie at first, then "ABC" goes first because capitals have the
  // lower codes.
  bool operator<(const QListWidgetItem& other) const override {
    const int c = text().compare(other.text(), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : text() < other.text();
  }
};

Seam<MemberPicker> pickerSeam;

// count must be at least 1, since the distribution below needs a range that is not empty; FormShow
// asks only when the list has rows.
int PickRandomMember(int count) {
  if (const MemberPicker& picker = pickerSeam.get()) return picker(count);
  std::mt19937 generator(
      static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
  // Both bounds are inclusive, so count - 1 is the last valid row: 30 members give 0 to 29.
  return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

// The clan on show and its member on show; an id that names no file stops the
// handler with the standard error box.
ClanId Clan() {
  if (!ClanState().clanId) ThrowNotAnId("");
  return *ClanState().clanId;
}
// Read anew from the shared state at each call, so a handler acts on the member that was set last,
// not on the row that is marked.
AccountId Member() { return AccountId::Require(ClanState().currentMember); }

// Still in code page 1251; callers convert it with FromCp1251 for controls or Cp1251ToUtf8 for
// messages.
std::string UpperClanName() { return UpperLatin(ClanState().clanName); }

}  // namespace

MemberPicker SetMemberPicker(MemberPicker picker) { return pickerSeam.Exchange(std::move(picker)); }

// Has no parent widget, so the main menu does not own this window; mainMenu_ serves for centring
// and for going back. The order matters: controls are built first, then the panel takes pointers
// to them, then the signals are connected, and FormCreate finishes the look.
ClanWindow::ClanWindow(QWidget* mainMenu)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      mainMenu_(mainMenu) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(texts::WindowText(texts::kProgramTitle));
  setWindowIcon(LoadPicture(QStringLiteral("app_icon")));
  setFont(CarlitoFont(13));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  BuildControls<Ui>(this, ui_, kControls);
  ui_.stat = BuildStatControls(this, StatWindow::Clan);
  panel_ = StatPanel(ui_.stat.panel);
  ui_.stat.panel.startList->setLayoutDirection(Qt::RightToLeft);
  progress_ = new WorkProgress(this, kProgressPlace);
  SetWaitMarkPlace(this, kWaitMarkPlace);

  // An arrow icon and the word beside it share one handler, so img2 with lbl111, and img3 with
  // lbl9, act alike.
  const std::pair<ClickablePicture*, void (ClanWindow::*)()> clicks[] = {
      {ui_.img9, &ClanWindow::img9Click},
      {ui_.img2, &ClanWindow::img2Click},
      {ui_.lbl111, &ClanWindow::img2Click},
      {ui_.img3, &ClanWindow::img3Click},
      {ui_.lbl9, &ClanWindow::img3Click},
      {ui_.img4, &ClanWindow::img4Click},
      {ui_.img10, &ClanWindow::img10Click},
      {ui_.img_chart, &ClanWindow::imgChartClick},
      {ui_.img_chart_clan, &ClanWindow::imgChartClanClick},
      {ui_.img_activity, &ClanWindow::imgActivityClick}};
  for (const auto& [control, handler] : clicks)
    connect(control, &ClickablePicture::clicked, this, Guarded([this, handler = handler] { (this->*handler)(); }));
  // Tab numbers start at 1 and the array at 0: tabs[0] shows tab 1 and tabs[3] shows tab 4.
  for (std::size_t i = 0; i < ui_.stat.tabs.size(); ++i) {
    const Tab tab = static_cast<Tab>(i + 1);
    connect(ui_.stat.tabs[i], &ClickablePicture::clicked, this, Guarded([this, tab] { panel_.ShowTab(tab); }));
  }
  // itemClicked comes from the mouse only. Keyboard moves reach lst1Click through eventFilter, and
  // the arrows and the search call it directly.
  connect(ui_.lst1, &QListWidget::itemClicked, this, Guarded([this](QListWidgetItem*) { lst1Click(); }));
  // The first click of a double click has already run lst1Click, so the member is set by the time
  // this handler runs.
  connect(ui_.lst1, &QListWidget::itemDoubleClicked, this, Guarded([this](QListWidgetItem*) { lst1DblClick(); }));
  // Connected after BuildControls has put the hint into the field; otherwise that text would count
  // as typed and clear searchHintShown_.
  connect(ui_.txt1, &QLineEdit::textChanged, this, Guarded([this](const QString&) { txt1Change(); }));
  ui_.txt1->installEventFilter(this);
  ui_.lst1->installEventFilter(this);
  // activated is sent for the user's choice only, so filling the date lists from code does not
  // come back here.
  connect(ui_.stat.panel.startList, &QComboBox::activated, this,
          Guarded([this](int) { panel_.StartDateChosen(Member()); }));
  connect(ui_.stat.panel.endList, &QComboBox::activated, this,
          Guarded([this](int) { panel_.EndDateChosen(Member()); }));
  SetUpKeyboard();
  RunGuarded([this] { FormCreate(); });
}

// Every action has its key: Tab through the member column, then the tabs,
// date lists and icons (Enter or Space presses), Ctrl+1..4 for the tabs, F5
// refreshes the member on show and Shift+F5 all members, Escape goes back to
// the main menu.
void ClanWindow::SetUpKeyboard() {
  const std::array<ClickablePicture*, 4>& tabs = ui_.stat.tabs;
  const std::vector<KeyButton*> column = AddKeyButtons({ui_.img_chart_clan, ui_.img2, ui_.img3});
  const std::vector<KeyButton*> top = AddKeyButtons(
      {tabs[0], tabs[1], tabs[2], tabs[3], ui_.img_activity, ui_.img_chart, ui_.img9, ui_.img4, ui_.img10});
  QComboBox* start = ui_.stat.panel.startList;
  QComboBox* end = ui_.stat.panel.endList;
  // The indexes follow the two lists above: column[1] is the previous arrow and column[2] the next
  // one, top[3] is the last tab, top[4] the activity icon and top.back() the profile icon. A
  // control added to either list shifts them.
  SetTabOrder({column[0], ui_.txt1, ui_.lst1, column[1]});
  SetTabOrder({column[2], top[0]});
  SetTabOrder({top[3], start, end, top[4]});
  SetTabOrder({top.back(), column[0]});
  new FocusMark(this, {ui_.txt1, ui_.lst1, start, end});
  // Qt numbers the digit keys in sequence, so i = 2 gives Ctrl+3 and tab 3.
  for (int i = 0; i < 4; ++i) {
    const Tab tab = static_cast<Tab>(i + 1);
    AddWindowKey(this, QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)),
                 Guarded([this, tab] { panel_.ShowTab(tab); }));
  }
  // Without a marked row there is no member to refresh, and the key does nothing.
  AddWindowKey(this, QKeySequence(Qt::Key_F5), Guarded([this] {
                 if (ui_.lst1->currentItem()) lst1DblClick();
               }));
  AddWindowKey(this, QKeySequence(Qt::SHIFT | Qt::Key_F5), Guarded([this] { img4Click(); }));
  AddWindowKey(this, QKeySequence(Qt::Key_Escape), Guarded([this] { img9Click(); }));
}

ClanWindow::~ClanWindow() = default;

void ClanWindow::FormCreate() {
  // Comes before CentreOver below, which places the window by the size it has at that moment.
  FixClientSize(this, kClientSize);
  SetFontColour(ui_.lbl7, kTextGrey);
  // Every list entry is 15 pixels high.
  ui_.lst1->setUniformItemSizes(true);
  // Appended to the sheet that BuildList set, because setStyleSheet replaces the whole text and
  // the list would lose its black background.
  ui_.lst1->setStyleSheet(
      ui_.lst1->styleSheet() +
      QStringLiteral(" QListWidget::item { height: 15px; }"
                     " QListWidget::item:selected { background: rgb(64,64,64); color: rgb(220,220,220); }"
                     " QScrollBar:vertical { background: rgb(24,24,24); width: 10px; margin: 0; }"
                     " QScrollBar::handle:vertical { background: rgb(72,72,72); min-height: 20px; }"
                     " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                     " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  if (mainMenu_) CentreOver(this, mainMenu_);
}

void ClanWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, as when a minimised window is restored; the
  // focus then stays where the user left it.
  if (!event->spontaneous()) ui_.lst1->setFocus(Qt::OtherFocusReason);
  QueueShowHandler(this, event, [this] { FormShow(); });
}

// Reached by closing only. The back button hides the window, which sends no close event, so the
// program goes on.
void ClanWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  QuitProgram();
}

// Runs before the watched control handles the event and passes the event on afterwards, so the
// search box and the list still react as usual.
bool ClanWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_.txt1 && event->type() == QEvent::MouseButtonPress) RunGuarded([this] { txt1Click(); });
  // Reached with Tab, the search box gives up its hint as a click does.
  if (watched == ui_.txt1 && event->type() == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) RunGuarded([this] { txt1Click(); });
  }
  // A list box tells of a selection moved by the keyboard as of a click.
  if (watched == ui_.lst1 && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    // At the press the list has not moved yet, at the release it has. With Down pressed on row 4,
    // keyRow_ becomes 4, the list moves to 5, and the release finds 5 instead of 4 and loads the
    // member.
    if (event->type() == QEvent::KeyPress) {
      keyRow_ = ui_.lst1->currentRow();
    } else if (ui_.lst1->currentRow() != keyRow_) {
      // Brought up to date so that the release of another key held at the same time does not load
      // the same member again.
      keyRow_ = ui_.lst1->currentRow();
      RunGuarded([this] { lst1Click(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ClanWindow::FormShow() {
  ClanWindowState& state = ClanState();
  FindSavedClan();
  state.clanName = CurrentClan().Name;
  state.clanId = ClanId::Parse(CurrentClan().Id);
  const QString upper = FromCp1251(UpperClanName());
  ui_.lblklan_name->setText(upper);
  setWindowTitle(texts::WindowText(texts::kClanTitlePrefix) + upper);
  // An id that could name another address fails like a download.
  if (!state.clanId || !FetchClanDocument(*state.clanId)) {
    // Without a valid id no request was made, so there is no server cause to add to the message.
    // The return leaves the list and the rating as they were.
    const std::string guessed = texts::ClanLoadFailed(SiteAddress());
    ShowError(state.clanId ? WithServerCause(guessed) : guessed);
    return;
  }
  state.memberCount = ClanMemberCount();
  // Must be filled before FillMemberList, lst1Click and ShowRating, which all work from roster_.
  roster_ = WriteClanRoster(*state.clanId);
  ui_.lblallpl->setText(texts::WindowText(texts::kMemberCount) + QString::number(state.memberCount));
  FillMemberList();
  if (ui_.lst1->count() > 0) {
    // Only "0" opens on the first row; any other value asks for a random one. The refresh setting
    // below works the other way round and needs exactly "1".
    const int row = ReadSetting(kSettingRandomMemberAtStart) != "0" ? PickRandomMember(ui_.lst1->count()) : 0;
    ui_.lst1->setCurrentRow(row);
    lst1Click();
  }
  if (ReadSetting(kSettingRefreshClanAtStart) == "1") img4Click();
  ShowRating();
}

void ClanWindow::FillMemberList() {
  ui_.lst1->clear();
  for (const TRosterRecord& member : roster_) {
    // The list takes ownership of the item. It keeps itself sorted through MemberItem's
    // comparison, so a row number is no index into roster_, and members are looked up by name.
    ui_.lst1->addItem(new MemberItem(FromCp1251(member.name)));
  }
}

// Compares the code page 1251 bytes that the roster holds, letter case included. The pointer leads
// into roster_ and is good only until FormShow assigns a new roster.
const TRosterRecord* ClanWindow::RosterMember(const QString& name) const {
  const std::string bytes = ToCp1251(name);
  const auto found =
      std::find_if(roster_.begin(), roster_.end(), [&](const TRosterRecord& member) { return member.name == bytes; });
  return found == roster_.end() ? nullptr : &*found;
}

void ClanWindow::ShowRating() {
  const ProgressRun run(progress_);
  const double rating =
      ClanRating(roster_, ClanState().memberCount, [this](int n, int total) { progress_->SetStep(n, total); });
  ui_.lbl_re->setText(texts::WindowText(texts::kClanRating) + QString::fromStdString(FormatFixed(rating, 2)));
}

void ClanWindow::lst1Click() {
  QListWidgetItem* item = ui_.lst1->currentItem();
  if (!item) return;
  ClanWindowState& state = ClanState();
  const TRosterRecord* record = RosterMember(item->text());
  // A member not in the roster reads as role and id "0", as the file gives.
  const std::string role = record ? record->role : "0";
  ui_.lbl7->setText(role == "0" ? texts::WindowText(texts::kNoRole)
                                : texts::WindowText(texts::kRole) + QString::fromStdString(ShownRoleTitle(role)));
  // Set before Member() is called on the next line, which reads this very field.
  state.currentMember = record ? record->accountId : "0";
  const AccountId member = Member();
  // A member with a snapshot file is shown from what is stored. One without it goes straight to
  // the double click's path, which downloads the account first.
  if (std::filesystem::is_regular_file(WorkPath(SnapshotFile(member)))) {
    panel_.FillDateLists(member);
    panel_.LoadPeriod(member);
    panel_.RedrawActiveTab();
  } else {
    lst1DblClick();
  }
}

// Works on the member in the shared state, not on the marked row, so lst1Click or a like step must
// have set it. After a failed download the panel keeps showing what it had.
void ClanWindow::lst1DblClick() {
  const AccountId member = Member();
  // An error reply counts as a failed download, as in the player window.
  if (!FetchAccountDocument(member)) {
    ShowError(WithServerCause(texts::WindowTextUtf8(texts::kRefreshFailed)));
    return;
  }
  RefreshPlayerStats(member, 0);
  // The date lists are filled again after the refresh and before StartDateChosen, so that the
  // choice is made from the new lists.
  panel_.FillDateLists(member);
  panel_.StartDateChosen(member);
}

void ClanWindow::txt1Click() {
  // The hint is cleared once; a later click leaves the user's own text alone.
  if (!searchHintShown_) return;
  searchHintShown_ = false;
  ui_.txt1->clear();
}

void ClanWindow::txt1Change() {
  // Edited: what the field shows is the user's text now.
  searchHintShown_ = false;
  const QString text = ui_.txt1->text();
  QListWidget* members = ui_.lst1;
  if (text.isEmpty()) {
    if (members->count() > 0) members->setCurrentRow(0);
    return;
  }
  const std::string needle = UpperLatin(ToCp1251(text));
  // Takes the first match in the list's sorted order, anywhere within the name, and loads that
  // member on every edit. Both sides go through the same conversion, so they compare alike.
  // Without a match the marked row stays.
  for (int i = 0; i < members->count(); ++i) {
    if (UpperLatin(ToCp1251(members->item(i)->text())).find(needle) != std::string::npos) {
      members->setCurrentRow(i);
      lst1Click();
      return;
    }
  }
}

void ClanWindow::img2Click() {
  const int row = ui_.lst1->currentRow();
  // False on the first row and also when no row is marked, where currentRow is -1.
  if (row > 0) {
    ui_.lst1->setCurrentRow(row - 1);
    lst1Click();
  }
}

void ClanWindow::img3Click() {
  const int row = ui_.lst1->currentRow();
  // With no row marked, -1 is below count - 1 and the first member is chosen. In an empty list -1
  // is compared with -1 and nothing happens, as on the last row.
  if (row < ui_.lst1->count() - 1) {
    ui_.lst1->setCurrentRow(row + 1);
    lst1Click();
  }
}

void ClanWindow::img4Click() {
  ClanWindowState& state = ClanState();
  QListWidget* members = ui_.lst1;
  // Is -1 when no row is marked; then nothing is put back and the last row walked stays marked.
  const int remembered = members->currentRow();
  int updated = 0;
  int walked = 0;
  bool stopped = false;
  {
    // Lives in a block of its own so that it ends before ShowRating starts another run on the same
    // progress row.
    const ProgressRun run(progress_);
    // Escape stops the work after the member in progress.
    ClearStopRequest();
    for (int i = 0; i < members->count(); ++i) {
      // Asked before a member is begun, so the one in progress is finished and counted in walked.
      if (StopRequested()) {
        stopped = true;
        break;
      }
      progress_->SetStep(i + 1, members->count());
      // Moves the mark only; the statistics panel is not redrawn for each member on the way.
      members->setCurrentRow(i);
      const TRosterRecord* record = RosterMember(members->item(i)->text());
      // Overwrites the member on show at each step, which is why lst1Click has to run again after
      // the walk.
      state.currentMember = record ? record->accountId : "0";
      if (RefreshPlayerStats(Member(), 0)) ++updated;
      ++walked;
    }
    // An Escape pressed during the last member is dropped here, so that it cannot stop later work.
    ClearStopRequest();
  }
  if (remembered >= 0) {
    members->setCurrentRow(remembered);
    lst1Click();
  }
  ShowRating();
  // The two messages count differently. Stopped after 12 members of which 10 were refreshed, the
  // first gets 12; a full walk over 30 with 28 refreshed gives the second 28.
  const std::string clan = Cp1251ToUtf8(UpperClanName());
  ShowError(stopped ? texts::ClanRefreshStopped(walked, members->count(), clan)
                    : texts::ClanRefreshed(updated, members->count(), clan));
}

void ClanWindow::img9Click() {
  // Shown before this window hides, so that the program has a window on screen throughout.
  if (mainMenu_) mainMenu_->show();
  hide();
}

void ClanWindow::img10Click() { OpenUrl(ProfilePageUrl(Member())); }

void ClanWindow::imgChartClick() {
  // No member on show: the clan's own chart.
  const QListWidgetItem* item = ui_.lst1->currentItem();
  // Both are needed below: the id picks the member's data and the row's text gives the name.
  if (ClanState().currentMember.empty() || !item) {
    imgChartClanClick();
    return;
  }
  OpenChart(AccountChart(ToCp1251(item->text()), Member()), ui_.stat.panel.startList, ui_.stat.panel.endList, this);
}

void ClanWindow::imgChartClanClick() {
  // A record whose id does not parse is left out, so the chart may cover fewer members than the
  // roster has.
  std::vector<AccountId> members;
  for (const auto& record : roster_)
    if (auto id = AccountId::Parse(record.accountId)) members.push_back(*id);
  OpenChart(ClanChart(ClanState().clanName, members), ui_.stat.panel.startList, ui_.stat.panel.endList, this);
}

// The QPointer turns null when the activity window is deleted, so this gives nullptr after it has
// been closed.
ClanActivityWindow* ClanWindow::activityWindow() const { return activity_.data(); }

void ClanWindow::imgActivityClick() {
  if (activity_) {
    // The open window is computed again, since members may have been refreshed since it was last
    // filled.
    activity_->Recompute();
    activity_->raise();
    activity_->activateWindow();
    return;
  }
  // The activity window calls back into this one, which is its owner: its refresh is img4Click,
  // shown on the same progress row, and it receives a copy of roster_ as it stands at each call.
  activity_ = new ClanActivityWindow(
      Clan(), FromCp1251(UpperClanName()), [this] { img4Click(); }, progress_, this, [this] { return roster_; });
  CentreOver(activity_, this);
  activity_->show();
}

}  // namespace brontal
