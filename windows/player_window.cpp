#include "windows/player_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QShowEvent>
#include <array>

#include "platform/codepage.h"
#include "platform/message.h"
#include "presentation/period.h"
#include "presentation/tabs.h"
#include "service/refresh.h"
#include "store/paths.h"
#include "store/settings.h"
#include "windows/chart_content.h"
#include "windows/chart_window.h"
#include "windows/stat_controls.h"
#include "windows/ui_kit.h"

namespace brontal {
namespace {

constexpr const char* kDesignCaption = "Бронтал | Игрок: ";
constexpr const char* kCaptionPrefix = "Бронтал  |  Игрок: ";
constexpr const char* kRefreshFailed =
    "Не удалось обновить статистику!\n\r\n\rВозможные причины:\n\r1. Нет подключения к интернету\n\r2. Не правильно "
    "указан URL игрока\n\r3. Нет доступа к сайту WOT";

const ControlSpec kBackground{ControlKind::Picture, "img1", {0, 0, 600, 325}, "", 16, kDesignGrey, "player_bg"};

// Over the shared statistics controls.
const std::array<ControlSpec, 4> kControls = {{
    {ControlKind::Label, "lbl7", {232, 36, 25, 25}, "-", 19, kDesignGrey, "", Qt::AlignCenter},
    {ControlKind::Picture, "img9", {512, 38, 32, 32}, "", 16, kDesignGrey, "icon_back"},
    {ControlKind::Picture, "img5", {552, 38, 32, 32}, "", 16, kDesignGrey, "icon_refresh"},
    {ControlKind::Picture, "img_chart", {472, 38, 32, 32}, "", 16, kDesignGrey, "icon_chart", {}, true, false,
     "График статистики игрока"},
}};

QWidget* Find(QWidget* window, const char* name) { return window->findChild<QWidget*>(QString::fromLatin1(name)); }

}  // namespace

TListRecord& CurrentPlayer() {
  static TListRecord entry;
  return entry;
}

PlayerWindowState& PlayerState() {
  static PlayerWindowState state;
  return state;
}

void FindSavedPlayer() {
  const std::string wanted = ReadSetting(kSettingPlayer);
  // With no match the entry keeps the last record read.
  for (const auto& record : ReadListRecords(kPlayerListFile)) {
    CurrentPlayer() = record;
    if (record.Name == wanted) break;
  }
}

TForm2::TForm2(QWidget* mainMenu)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      mainMenu_(mainMenu) {
  setObjectName(QStringLiteral("Form2"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QString::fromUtf8(kDesignCaption));
  setWindowIcon(LoadPicture(QStringLiteral("app_icon")));
  setFont(CarlitoFont(11));
  BuildControl(this, kBackground);
  BuildStatControls(this, StatWindow::Player);
  BuildControls(this, kControls);
  // The start list reads right to left, as the end list's mirror.
  findChild<QComboBox*>(QStringLiteral("cbb1"))->setLayoutDirection(Qt::RightToLeft);

  for (const char* name : {"img5", "img9", "img_chart", "img_tab_1", "img_tab_2", "img_tab_3", "img_tab_4"})
    Find(this, name)->setCursor(Qt::PointingHandCursor);
  connect(TabPicture(this, 1), &ClickablePicture::clicked, this, Guarded([this] { ShowGeneralTab(this); }));
  connect(TabPicture(this, 2), &ClickablePicture::clicked, this, Guarded([this] { ShowBattleTab(this); }));
  connect(TabPicture(this, 3), &ClickablePicture::clicked, this, Guarded([this] { ShowExperienceTab(this); }));
  connect(TabPicture(this, 4), &ClickablePicture::clicked, this, Guarded([this] { ShowRatingTab(this); }));
  connect(findChild<ClickablePicture*>(QStringLiteral("img5")), &ClickablePicture::clicked, this,
          Guarded([this] { img5Click(); }));
  connect(findChild<ClickablePicture*>(QStringLiteral("img9")), &ClickablePicture::clicked, this,
          Guarded([this] { img9Click(); }));
  connect(findChild<ClickablePicture*>(QStringLiteral("img_chart")), &ClickablePicture::clicked, this,
          Guarded([this] { imgChartClick(); }));
  // activated: the user's choice only, never the program's own selection.
  connect(findChild<QComboBox*>(QStringLiteral("cbb1")), &QComboBox::activated, this,
          Guarded([this](int) { cbb1Change(); }));
  connect(findChild<QComboBox*>(QStringLiteral("cbb2")), &QComboBox::activated, this,
          Guarded([this](int) { cbb2Change(); }));
  RunGuarded([this] { FormCreate(); });
}

void TForm2::FormCreate() {
  FixClientSize(this, findChild<QLabel*>(QStringLiteral("img1"))->size());
  for (const char* name :
       {"cbb2", "lbl7", "lbl1", "lbl2", "lbl3", "lbl4", "lbl5", "lbl6", "lblr_11", "lblr_12", "lblr_13", "lblr_14",
        "lblr_15", "lblr_16", "lblr_17", "lblr_18", "lblr_19", "lblr_20", "lblr111"})
    SetFontColour(Find(this, name), kTextGrey);
  SetFontColour(Find(this, "lblr112"), QColor(51, 153, 255));
  SetFontColour(Find(this, "lblr12"), QColor(166, 202, 240));
  CentreOver(this, mainMenu_);
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QueueShowHandler(this, event, [this] { FormShow(); });
}

void TForm2::closeEvent(QCloseEvent* event) {
  event->accept();
  QuitProgram();
}

void TForm2::FormShow() {
  FindSavedPlayer();
  PlayerState().playerName = CurrentPlayer().Name;
  PlayerState().playerId = CurrentPlayer().Id;
  const std::string& id = PlayerState().playerId;
  // No saved entry (or one whose id could name another file or address): the
  // user sees a failed refresh, as for a player the service does not know.
  if (!IsDecimalId(id)) {
    ShowError(kRefreshFailed);
    img9Click();
    return;
  }
  EnsureFile(SnapshotFile(id));
  FillDateLists(this, id);
  if (findChild<QComboBox*>(QStringLiteral("cbb1"))->count() == 0) Refresh();
  if (!PlayerState().playerName.empty())
    setWindowTitle(QString::fromUtf8(kCaptionPrefix) + FromCp1251(UpperLatin(PlayerState().playerName)));
  if (ReadSetting(kSettingRefreshPlayerAtStart) == "1") {
    Refresh();
  } else {
    cbb1Change();
  }
}

void TForm2::Refresh() {
  const std::string& id = PlayerState().playerId;
  // An error reply counts as a failed download: the service gave no statistics.
  if (!FetchAccountDocument(id)) {
    ShowError(kRefreshFailed);
    img9Click();
    return;
  }
  if (RefreshPlayerStats(id, 1))
    ShowError("Статистика игрока " + Cp1251ToUtf8(PlayerState().playerName) + " обновлена и сохраненна!");
  FillDateLists(this, id);
  cbb2Change();
}

void TForm2::img5Click() { Refresh(); }

void TForm2::cbb1Change() { StartDateChosen(this, PlayerState().playerId); }

void TForm2::cbb2Change() { EndDateChosen(this, PlayerState().playerId); }

void TForm2::imgChartClick() {
  OpenChartWindow(AccountChart(PlayerState().playerName, PlayerState().playerId),
                  findChild<QComboBox*>(QStringLiteral("cbb1")), findChild<QComboBox*>(QStringLiteral("cbb2")), this);
}

void TForm2::img9Click() {
  if (mainMenu_) mainMenu_->show();
  hide();
}

}  // namespace brontal
