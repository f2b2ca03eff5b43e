#include "windows/clan_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>
#include <chrono>
#include <filesystem>
#include <random>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "platform/message.h"
#include "platform/shell.h"
#include "presentation/period.h"
#include "presentation/tabs.h"
#include "service/clan.h"
#include "service/download.h"
#include "service/refresh.h"
#include "service/urls.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/settings.h"
#include "windows/stat_controls.h"
#include "windows/ui_kit.h"


namespace brontal {
namespace {

constexpr QSize kClientSize(750, 300);
const QColor kTeal(0, 128, 128);
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// The window's own controls, bottom to top; the statistics controls shared
// with the player window follow them (BuildStatControls).
const ControlSpec kControls[] = {
    {ControlKind::Picture, "img1", {0, 0, 750, 300}, "", 16, kDesignGrey, "clan_bg"},
    {ControlKind::Label, "lblklan_name", {8, 2, 169, 40}, "KL_NAME", 32, kDesignGrey, "", kCentre, true, true},
    {ControlKind::Label, "lblallpl", {8, 35, 169, 16}, "PL_NUM", 13, kDesignGrey, "", kCentre},
    {ControlKind::Label, "lbl_re", {8, 50, 169, 16}, "", 13, kTeal, "", kCentre},
    {ControlKind::Edit,
     "txt1",
     {8, 80, 169, 19},
     "Поиск",
     11,
     kDesignGrey,
     "",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "Начните вводить ник игрока"},
    {ControlKind::List,
     "lst1",
     {8, 112, 169, 161},
     "",
     13,
     kDesignGrey,
     "",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "1х - показать статистику игрока\r\n2х - обновить и сохранить статистику игрока"},
    {ControlKind::Picture, "img2", {11, 274, 32, 32}, "", 16, kDesignGrey, "icon_prev"},
    {ControlKind::ClickLabel, "lbl111", {40, 278, 56, 18}, "Назад ", 13},
    {ControlKind::ClickLabel, "lbl9", {104, 278, 48, 18}, "Вперед", 13},
    {ControlKind::Picture, "img3", {155, 274, 32, 32}, "", 16, kDesignGrey, "icon_next"},
    {ControlKind::Label,
     "lbl7",
     {200, 279, 489, 18},
     "",
     13,
     kDesignGrey,
     "",
     kCentre,
     true,
     false,
     "Должность игрока в клане [работает при наличии интернета]"},
    {ControlKind::Picture,
     "img10",
     {700, 274, 32, 32},
     "",
     16,
     kDesignGrey,
     "icon_profile",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "Профиль игрока на сайте WOT"},
    {ControlKind::Picture,
     "img4",
     {696, 40, 32, 32},
     "",
     16,
     kDesignGrey,
     "icon_refresh_all",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "Обновить и сохранить статистику всех игроков"},
    {ControlKind::Picture,
     "img9",
     {656, 38, 32, 32},
     "",
     16,
     kDesignGrey,
     "icon_back",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "На главную"},
    {ControlKind::Label, "lbl8", {376, 37, 25, 25}, "-", 20, kDesignGrey, "", kCentre},
};

// The member list sorts as a Windows list box does: ignoring letter case.
class MemberItem : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& other) const override {
    const int c = text().compare(other.text(), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : text() < other.text();
  }
};

MemberPicker& Picker() {
  static MemberPicker picker;
  return picker;
}

int PickRandomMember(int count) {
  if (auto& picker = Picker()) return picker(count);
  std::mt19937 generator(
      static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

std::string UpperClanName() { return UpperLatin(ClanState().clanName); }

}  // namespace

ClanWindowState& ClanState() {
  static ClanWindowState state;
  return state;
}

void SetMemberPicker(MemberPicker picker) { Picker() = std::move(picker); }

TForm5::TForm5(QWidget* mainMenu)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      mainMenu_(mainMenu) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Бронтал"));
  setWindowIcon(LoadPicture(QStringLiteral("app_icon")));
  setFont(CarlitoFont(13));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  BuildControls(this, kControls);
  BuildStatControls(this, StatWindow::Clan);
  findChild<QComboBox*>(QStringLiteral("cbb1"))->setLayoutDirection(Qt::RightToLeft);

  auto clicked = [this](const char* name, auto handler) {
    connect(findChild<ClickablePicture*>(QString::fromUtf8(name)), &ClickablePicture::clicked,
            Guarded([this, handler] { (this->*handler)(); }));
  };
  clicked("img9", &TForm5::img9Click);
  clicked("img2", &TForm5::img2Click);
  clicked("lbl111", &TForm5::img2Click);
  clicked("img3", &TForm5::img3Click);
  clicked("lbl9", &TForm5::img3Click);
  clicked("img4", &TForm5::img4Click);
  clicked("img10", &TForm5::img10Click);
  using TabRoutine = void (*)(QWidget*);
  const TabRoutine tabs[] = {&ShowGeneralTab, &ShowBattleTab, &ShowExperienceTab, &ShowRatingTab};
  for (int n = 1; n <= 4; ++n) {
    connect(TabPicture(this, n), &ClickablePicture::clicked, Guarded([this, routine = tabs[n - 1]] { routine(this); }));
  }
  connect(list(), &QListWidget::itemClicked, Guarded([this](QListWidgetItem*) { lst1Click(); }));
  connect(list(), &QListWidget::itemDoubleClicked, Guarded([this](QListWidgetItem*) { lst1DblClick(); }));
  connect(search(), &QLineEdit::textChanged, Guarded([this](const QString&) { txt1Change(); }));
  search()->installEventFilter(this);
  list()->installEventFilter(this);
  connect(findChild<QComboBox*>(QStringLiteral("cbb1")), &QComboBox::activated,
          Guarded([this](int) { StartDateChosen(this, ClanState().currentMember); }));
  connect(findChild<QComboBox*>(QStringLiteral("cbb2")), &QComboBox::activated,
          Guarded([this](int) { EndDateChosen(this, ClanState().currentMember); }));
  FormCreate();
}

TForm5::~TForm5() = default;

QListWidget* TForm5::list() const { return findChild<QListWidget*>(QStringLiteral("lst1")); }
QLineEdit* TForm5::search() const { return findChild<QLineEdit*>(QStringLiteral("txt1")); }

void TForm5::FormCreate() {
  FixClientSize(this, kClientSize);
  SetFontColour(findChild<QWidget*>(QStringLiteral("lbl7")), kTextGrey);
  // Every list entry is 15 pixels high.
  list()->setUniformItemSizes(true);
  list()->setStyleSheet(
      list()->styleSheet() +
      QStringLiteral(" QListWidget::item { height: 15px; }"
                     " QListWidget::item:selected { background: rgb(64,64,64); color: rgb(220,220,220); }"
                     " QScrollBar:vertical { background: rgb(24,24,24); width: 10px; margin: 0; }"
                     " QScrollBar::handle:vertical { background: rgb(72,72,72); min-height: 20px; }"
                     " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                     " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  if (mainMenu_) CentreOver(this, mainMenu_);
}

void TForm5::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QueueShowHandler(this, event, [this] { FormShow(); });
}

void TForm5::closeEvent(QCloseEvent* event) {
  event->accept();
  QuitProgram();
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search() && event->type() == QEvent::MouseButtonPress) RunGuarded([this] { txt1Click(); });
  // A list box tells of a selection moved by the keyboard as of a click.
  if (watched == list() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    if (event->type() == QEvent::KeyPress) {
      keyRow_ = list()->currentRow();
    } else if (list()->currentRow() != keyRow_) {
      keyRow_ = list()->currentRow();
      RunGuarded([this] { lst1Click(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm5::FormShow() {
  ClanWindowState& state = ClanState();
  FindSavedClan();
  state.clanName = CurrentClan().Name;
  state.clanId = CurrentClan().Id;
  const QString upper = FromCp1251(UpperClanName());
  findChild<QLabel*>(QStringLiteral("lblklan_name"))->setText(upper);
  setWindowTitle(QStringLiteral("Бронтал  |  Клан: ") + upper);
  if (!FetchClanDocument(state.clanId)) {
    ShowError("Не удалось загрузить состав клана!\n\rВозможные причины:\n\r\n\r1. Недоступен сайт " + SiteAddress() +
              "\n\r2. Нет соединения с интернетом\n\r3. Неполадки с IE");
    return;
  }
  state.memberCount = ClanMemberCount();
  WriteClanRoster(state.clanId);
  findChild<QLabel*>(QStringLiteral("lblallpl"))
      ->setText(QStringLiteral("Игроков: ") + QString::number(state.memberCount));
  FillMemberList();
  if (list()->count() > 0) {
    const int row = ReadSetting(kSettingRandomMemberAtStart) != "0" ? PickRandomMember(list()->count()) : 0;
    list()->setCurrentRow(row);
    lst1Click();
  }
  if (ReadSetting(kSettingRefreshClanAtStart) == "1") img4Click();
  ShowRating();
}

void TForm5::FillMemberList() {
  list()->clear();
  for (const TRosterRecord& member : ReadRoster(ClanState().clanId)) {
    list()->addItem(new MemberItem(FromCp1251(member.name)));
  }
}

void TForm5::ShowRating() {
  const double rating = ClanRating(ClanState().clanId, ClanState().memberCount);
  findChild<QLabel*>(QStringLiteral("lbl_re"))
      ->setText(QStringLiteral("РЭ - ") + QString::fromStdString(FormatFixed(rating, 2)));
}

void TForm5::lst1Click() {
  QListWidgetItem* item = list()->currentItem();
  if (!item) return;
  ClanWindowState& state = ClanState();
  const std::string name = ToCp1251(item->text());
  const std::string role = RosterRole(state.clanId, name);
  findChild<QLabel*>(QStringLiteral("lbl7"))
      ->setText(role == "0" ? QStringLiteral("Должность: Нет данных")
                            : QStringLiteral("Должность: ") + FromCp1251(role));
  state.currentMember = RosterAccountId(state.clanId, name);
  if (std::filesystem::is_regular_file(WorkPath(SnapshotFile(state.currentMember)))) {
    FillDateLists(this, state.currentMember);
    LoadPeriod(this, state.currentMember);
    RedrawActiveTab(this);
  } else {
    lst1DblClick();
  }
}

void TForm5::lst1DblClick() {
  const std::string& member = ClanState().currentMember;
  // An error reply counts as a failed download, as in the player window.
  if (!FetchAccountDocument(member)) {
    ShowError(
        "Не удалось обновить статистику!\n\r\n\rВозможные причины:\n\r1. Нет подключения к интернету\n\r2. Не "
        "правильно "
        "указан URL игрока\n\r3. Нет доступа к сайту WOT");
    return;
  }
  RefreshPlayerStats(member, 0);
  FillDateLists(this, member);
  StartDateChosen(this, member);
}

void TForm5::txt1Click() {
  if (search()->text() == QStringLiteral("Поиск")) search()->clear();
}

void TForm5::txt1Change() {
  const QString text = search()->text();
  QListWidget* members = list();
  if (text.isEmpty()) {
    if (members->count() > 0) members->setCurrentRow(0);
    return;
  }
  const std::string needle = UpperLatin(ToCp1251(text));
  for (int i = 0; i < members->count(); ++i) {
    if (UpperLatin(ToCp1251(members->item(i)->text())).find(needle) != std::string::npos) {
      members->setCurrentRow(i);
      lst1Click();
      return;
    }
  }
}

void TForm5::img2Click() {
  const int row = list()->currentRow();
  if (row > 0) {
    list()->setCurrentRow(row - 1);
    lst1Click();
  }
}

void TForm5::img3Click() {
  const int row = list()->currentRow();
  if (row < list()->count() - 1) {
    list()->setCurrentRow(row + 1);
    lst1Click();
  }
}

void TForm5::img4Click() {
  ClanWindowState& state = ClanState();
  QListWidget* members = list();
  const int remembered = members->currentRow();
  int updated = 0;
  for (int i = 0; i < members->count(); ++i) {
    members->setCurrentRow(i);
    state.currentMember = RosterAccountId(state.clanId, ToCp1251(members->item(i)->text()));
    if (RefreshPlayerStats(state.currentMember, 0)) ++updated;
  }
  if (remembered >= 0) {
    members->setCurrentRow(remembered);
    lst1Click();
  }
  ShowRating();
  ShowError("Статистика " + std::to_string(updated) + "\\" + std::to_string(members->count()) + " игроков клана " +
            Cp1251ToUtf8(UpperClanName()) + "\n\rобновлена и сохраненна!");
}

void TForm5::img9Click() {
  if (mainMenu_) mainMenu_->show();
  hide();
}

void TForm5::img10Click() { OpenUrl(ProfilePageUrl(ClanState().currentMember)); }

}  // namespace brontal
