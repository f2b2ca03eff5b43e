#include "windows/main_menu_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QShowEvent>
#include <array>

#include "platform/message.h"
#include "service/clan.h"
#include "service/urls.h"
#include "service/version.h"
#include "store/paths.h"
#include "store/settings.h"
#include "windows/about_window.h"
#include "windows/clan_window.h"
#include "windows/key_button.h"
#include "windows/player_window.h"
#include "windows/ui_kit.h"

namespace brontal {
namespace {

constexpr QRect kBar0(0, 67, 231, 33);
constexpr QRect kBar1(0, 137, 231, 33);
constexpr QRect kBar2(0, 257, 231, 33);

// Bottom to top: the highlighted bars lie under the normal ones, which the
// hover hides.
const std::array<ControlSpec, 10> kControls = {{
    {ControlKind::Picture, "img1", {0, 0, 231, 329}, "", 16, kDesignGrey, "main_bg"},
    {ControlKind::Picture, "img9", kBar2, "", 16, kDesignGrey, "btn_exit_on"},
    {ControlKind::Picture, "img8", kBar1, "", 16, kDesignGrey, "btn_clan_on"},
    {ControlKind::Picture, "img7", kBar0, "", 16, kDesignGrey, "btn_player_on"},
    {ControlKind::Picture, "img2", kBar0, "", 16, kDesignGrey, "btn_player"},
    {ControlKind::Picture, "img3", kBar1, "", 16, kDesignGrey, "btn_clan"},
    {ControlKind::Picture, "img4", kBar2, "", 16, kDesignGrey, "btn_exit"},
    {ControlKind::Label, "lblver", {4, 4, 149, 15}, "", 8, kDesignGrey, "", Qt::AlignLeft | Qt::AlignTop},
    {ControlKind::Picture,
     "img5",
     {195, 8, 32, 32},
     "",
     16,
     kDesignGrey,
     "icon_info",
     Qt::AlignLeft,
     true,
     false,
     "Информация о программе"},
    {ControlKind::Picture, "img6", {163, 8, 32, 32}, "", 16, kDesignGrey, "icon_gear"},
}};

constexpr const char* kNoPlayer = "Не введен ник игрока!\r\nВвести ник игрока можно в настройках.";
constexpr const char* kNoClan =
    "Не введено название клана или введено не верно!\r\nВвести название клана можно в настройках";

ClickablePicture* Picture(QWidget* window, const char* name) {
  return window->findChild<ClickablePicture*>(QString::fromLatin1(name));
}

}  // namespace

const char* const kAboutText = "Версия программы: Бронтал 1.2 [24.03.2013]\n\rАвтор программы: Brontal_dev";

bool& NewVersionShown() {
  static bool shown = false;
  return shown;
}

TForm1::TForm1()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Бронтал"));
  setWindowIcon(LoadPicture(QStringLiteral("app_icon")));
  setFont(WindowFont());
  BuildControls(this, kControls);
  for (const char* name : {"img2", "img3", "img4", "img5", "img6", "img7", "img8", "img9"})
    Picture(this, name)->setCursor(Qt::PointingHandCursor);

  connect(Picture(this, "img1"), &ClickablePicture::mouseMoved, this, Guarded([this] { img1MouseMove(); }));
  connect(Picture(this, "img2"), &ClickablePicture::mouseMoved, this, Guarded([this] { HideButton("img2"); }));
  connect(Picture(this, "img3"), &ClickablePicture::mouseMoved, this, Guarded([this] { HideButton("img3"); }));
  connect(Picture(this, "img4"), &ClickablePicture::mouseMoved, this, Guarded([this] { HideButton("img4"); }));
  for (const char* name : {"img2", "img7"})
    connect(Picture(this, name), &ClickablePicture::clicked, this, Guarded([this] { img2Click(); }));
  for (const char* name : {"img3", "img8"})
    connect(Picture(this, name), &ClickablePicture::clicked, this, Guarded([this] { img8Click(); }));
  for (const char* name : {"img4", "img9"})
    connect(Picture(this, name), &ClickablePicture::clicked, this, Guarded([this] { img4Click(); }));
  connect(Picture(this, "img5"), &ClickablePicture::clicked, this, Guarded([this] { img5Click(); }));
  connect(Picture(this, "img6"), &ClickablePicture::clicked, this, Guarded([this] { img6Click(); }));
  // Tab order: player, clan, exit, settings, about.
  playerKey_ = AddKeyButtons({Picture(this, "img2"), Picture(this, "img3"), Picture(this, "img4"),
                              Picture(this, "img6"), Picture(this, "img5")})
                   .front();
  RunGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  NewVersionShown() = false;
  FixClientSize(this, Picture(this, "img1")->size());
  auto* version = findChild<QLabel*>(QStringLiteral("lblver"));
  version->setText(QStringLiteral("ver. 1.2"));
  SetFontColour(version, kTextGrey);
  EnsureFolder(kPlayersFolder);
  CentreOnDesktop(this);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) playerKey_->setFocus(Qt::OtherFocusReason);
  QueueShowHandler(this, event, [this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->accept();
  QuitProgram();
}

void TForm1::FormShow() {
  // Runs the check only while nothing was announced and settings line 7 is "1".
  const std::string announcement = NewVersionAnnouncement(NewVersionShown());
  if (announcement.empty() || !about_) return;
  about_->show();
  CentreOnDesktop(about_);
  about_->SetText(QString::fromUtf8(announcement));
}

void TForm1::HideButton(const char* name) { Picture(this, name)->hide(); }

void TForm1::img1MouseMove() {
  for (const char* name : {"img2", "img3", "img4"}) Picture(this, name)->show();
}

void TForm1::OpenWindow(std::unique_ptr<QWidget> window) {
  QWidget* shown = window.get();
  opened_.push_back(std::move(window));
  shown->show();
  hide();
}

void TForm1::img2Click() {
  if (ReadSetting(kSettingPlayer) == "-") {
    ShowError(kNoPlayer);
    return;
  }
  OpenWindow(std::make_unique<TForm2>(this));
}

void TForm1::img8Click() {
  const std::string clan = ReadSetting(kSettingClan);
  FindSavedClan();
  if (clan == "-") {
    ShowError(kNoClan);
    return;
  }
  if (!FetchClanDocument(CurrentClan().Id)) {
    ShowError("Не удалось загрузить состав клана!\n\rВозможные причины:\n\r\n\r1. Недоступен сайт " + SiteAddress() +
              "\n\r2. Нет соединения с интернетом\n\r3. Неполадки с IE");
    return;
  }
  OpenWindow(std::make_unique<TForm5>(this));
}

void TForm1::img4Click() { QuitProgram(); }

void TForm1::img6Click() {
  // The program entry makes the settings window as soon as the menu is shown.
  if (settings_) settings_->exec();
}

void TForm1::img5Click() {
  if (!about_) return;
  about_->SetText(QString::fromUtf8(kAboutText));
  about_->show();
  CentreOver(about_, this);
  about_->raise();
}

}  // namespace brontal
