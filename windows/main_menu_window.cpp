/*
 * Shows the start menu and leads from it to the player, clan, settings and about windows or out of
 * the program. The constructor builds the controls from a table, wires mouse, click and keyboard
 * to the handlers, then runs FormCreate; FormShow follows after each showing by the program and
 * may announce a new version. Hovering works by stacking: a bar hides under the mouse to bare its
 * highlighted twin, and moving over the background brings it back. Opening the player or clan
 * window hides the menu, which keeps ownership of the opened window.
 */
#include "windows/main_menu_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QShowEvent>
#include <array>

#include "platform/message.h"
#include "service/clan.h"
#include "service/saved_choice.h"
#include "service/server_cause.h"
#include "service/state.h"
#include "service/urls.h"
#include "service/version.h"
#include "store/paths.h"
#include "store/settings.h"
#include "windows/about_window.h"
#include "windows/clan_window.h"
#include "windows/clickable_picture.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/key_button.h"
#include "windows/player_window.h"
#include "windows/texts.h"

namespace brontal {
namespace {

// The bars cover y 67 to 99, 137 to 169 and 257 to 289. The background shows between them, and the
// mouse crossing those gaps is what restores a hidden bar.
constexpr QRect kBar0(0, 67, 231, 33);
constexpr QRect kBar1(0, 137, 231, 33);
constexpr QRect kBar2(0, 257, 231, 33);

using Ui = MainMenuUi;

ControlSpec Bar(const char* name, QRect geometry, const char* picture) {
  return {.kind = ControlKind::Picture, .name = name, .geometry = geometry, .picture = picture};
}

// Bottom to top: the highlighted bars lie under the normal ones, which the
// hover hides.
const UiControl<Ui> kControls[] = {
    {&Ui::img1, Bar("img1", {0, 0, 231, 329}, "main_bg")},
    {&Ui::img9, Bar("img9", kBar2, "btn_exit_on")},
    {&Ui::img8, Bar("img8", kBar1, "btn_clan_on")},
    {&Ui::img7, Bar("img7", kBar0, "btn_player_on")},
    {&Ui::img2, Bar("img2", kBar0, "btn_player")},
    {&Ui::img3, Bar("img3", kBar1, "btn_clan")},
    {&Ui::img4, Bar("img4", kBar2, "btn_exit")},
    {&Ui::lblver,
     {.kind = ControlKind::Label,
      .name = "lblver",
      .geometry = {4, 4, 149, 15},
      .fontPx = 8,
      .alignment = Qt::AlignLeft | Qt::AlignTop}},
    {&Ui::img5,
     {.kind = ControlKind::Picture,
      .name = "img5",
      .geometry = {195, 8, 32, 32},
      .picture = "icon_info",
      .alignment = Qt::AlignLeft,
      .hint = QT_TRANSLATE_NOOP("windows", "Информация о программе")}},
    {&Ui::img6, Bar("img6", {163, 8, 32, 32}, "icon_gear")},
};

}  // namespace

MainMenuWindow::MainMenuWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(texts::WindowText(texts::kProgramTitle));
  setWindowIcon(LoadPicture(QStringLiteral("app_icon")));
  setFont(WindowFont());
  BuildControls<Ui>(this, ui_, kControls);
  for (ClickablePicture* picture : {ui_.img2, ui_.img3, ui_.img4, ui_.img5, ui_.img6, ui_.img7, ui_.img8, ui_.img9})
    picture->setCursor(Qt::PointingHandCursor);

  connect(ui_.img1, &ClickablePicture::mouseMoved, this, Guarded([this] { img1MouseMove(); }));
  for (ClickablePicture* bar : {ui_.img2, ui_.img3, ui_.img4})
    connect(bar, &ClickablePicture::mouseMoved, this, Guarded([this, bar] { HideButton(bar); }));
  // Both pictures of a bar share one handler: the mouse usually clicks the highlighted one, since
  // hovering has hidden the other, while the keyboard presses the normal one through its
  // KeyButton.
  const std::pair<ClickablePicture*, void (MainMenuWindow::*)()> clicks[] = {
      {ui_.img2, &MainMenuWindow::img2Click}, {ui_.img7, &MainMenuWindow::img2Click},
      {ui_.img3, &MainMenuWindow::img8Click}, {ui_.img8, &MainMenuWindow::img8Click},
      {ui_.img4, &MainMenuWindow::img4Click}, {ui_.img9, &MainMenuWindow::img4Click},
      {ui_.img5, &MainMenuWindow::img5Click}, {ui_.img6, &MainMenuWindow::img6Click}};
  // The member pointer is copied into the slot because the clicks array ends with the constructor.
  for (const auto& [control, handler] : clicks)
    connect(control, &ClickablePicture::clicked, this, Guarded([this, handler = handler] { (this->*handler)(); }));
  // Tab order: player, clan, exit, settings, about.
  playerKey_ = AddKeyButtons({ui_.img2, ui_.img3, ui_.img4, ui_.img6, ui_.img5}).front();
  // Guarded, so that a failure in FormCreate ends in the error box and the window is still
  // constructed.
  RunGuarded([this] { FormCreate(); });
}

MainMenuWindow::~MainMenuWindow() = default;

// Needs the controls built: the client size comes from img1, which has sized itself to its
// picture. Centring comes last because it depends on that size.
void MainMenuWindow::FormCreate() {
  NewVersionShown() = false;
  FixClientSize(this, ui_.img1->size());
  ui_.lblver->setText(texts::WindowText(texts::kVersionLabel));
  SetFontColour(ui_.lblver, kTextGrey);
  EnsureFolder(kPlayersFolder);
  CentreOnDesktop(this);
}

void MainMenuWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring from minimised is spontaneous and leaves the focus where it was.
  if (!event->spontaneous()) playerKey_->setFocus(Qt::OtherFocusReason);
  QueueShowHandler(this, event, [this] { FormShow(); });
}

// Closing the menu ends the program, as the exit bar does, not just this window.
void MainMenuWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  QuitProgram();
}

void MainMenuWindow::FormShow() {
  // Runs the check only while nothing was announced and settings line 7 is "1".
  const std::string announcement = NewVersionAnnouncement(NewVersionShown());
  if (announcement.empty()) return;
  AboutWindow* about = AboutWindowNow();
  if (!about) return;
  // Placed before it shows, so that it opens where it stays.
  CentreOnDesktop(about);
  about->show();
  about->SetText(QString::fromUtf8(announcement));
}

// Makes the about window on first need and reuses it afterwards. The result is null when there is
// no maker or it returns null, so callers must check.
AboutWindow* MainMenuWindow::AboutWindowNow() {
  if (!about_ && makeAbout_) about_ = makeAbout_();
  return about_;
}

void MainMenuWindow::HideButton(ClickablePicture* bar) { bar->hide(); }

void MainMenuWindow::img1MouseMove() {
  for (ClickablePicture* bar : {ui_.img2, ui_.img3, ui_.img4}) bar->show();
}

// Takes ownership in opened_, keeping a raw pointer because the unique_ptr is empty after the
// move. The new window shows before the menu hides, so one of them is on screen throughout.
void MainMenuWindow::OpenWindow(std::unique_ptr<QWidget> window) {
  QWidget* shown = window.get();
  opened_.push_back(std::move(window));
  shown->show();
  hide();
}

void MainMenuWindow::img2Click() {
  // The setting holds "-" when no player is chosen; the menu then stays open behind the error.
  if (ReadSetting(kSettingPlayer) == "-") {
    ShowError(texts::WindowTextUtf8(texts::kNoPlayer));
    return;
  }
  OpenWindow(std::make_unique<PlayerWindow>(this));
}

void MainMenuWindow::img8Click() {
  // Read before FindSavedClan runs, so the "-" test sees the setting as it was at the click.
  const std::string clan = ReadSetting(kSettingClan);
  FindSavedClan();
  if (clan == "-") {
    ShowError(texts::WindowTextUtf8(texts::kNoClan));
    return;
  }
  const std::optional<ClanId> id = ClanId::Parse(CurrentClan().Id);
  // An id that could name another address fails like a download.
  if (!id || !FetchClanDocument(*id)) {
    const std::string guessed = texts::ClanLoadFailed(SiteAddress());
    // The server's cause is added only when a fetch was tried; an id that failed to parse never
    // reached the server.
    ShowError(id ? WithServerCause(guessed) : guessed);
    return;
  }
  OpenWindow(std::make_unique<ClanWindow>(this));
}

void MainMenuWindow::img4Click() { QuitProgram(); }

// Does nothing until settings_ is set; exec() then holds this handler until the settings window
// closes.
void MainMenuWindow::img6Click() {
  // The program entry makes the settings window as soon as the menu is shown.
  if (settings_) settings_->exec();
}

void MainMenuWindow::img5Click() {
  AboutWindow* about = AboutWindowNow();
  if (!about) return;
  // Set on every click, since the same window may still show a version announcement.
  about->SetText(texts::WindowText(texts::kAboutText));
  CentreOver(about, this);
  about->show();
  // An about window that is already open may lie behind others, and show() alone would not bring
  // it forward.
  about->raise();
}

}  // namespace brontal
