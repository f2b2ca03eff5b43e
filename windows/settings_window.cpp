/*
 * Runs the modal dialog in which clans and players are searched for, saved and chosen, and five
 * start-up options are switched. The constructor builds the controls from a table and wires both
 * columns to the same three handlers; a Side tells each handler which controls and which list file
 * to use. Opening the dialog reads the files into the lists and the public flags, and FormHide
 * writes the flags and the two selections back. Adding and deleting do not wait for that: they act
 * on the stored lists at once. opened_ links both ends, so an opening whose load failed writes
 * nothing.
 */
#include "windows/settings_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>
#include <QTimer>
#include <QValidator>
#include <filesystem>
#include <initializer_list>

#include "platform/codepage.h"
#include "platform/logon_start.h"
#include "platform/message.h"
#include "service/search.h"
#include "service/server_cause.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "windows/clickable_picture.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/key_button.h"
#include "windows/setup_window.h"
#include "windows/texts.h"

namespace brontal {
namespace {

// The same 460 by 370 as the background picture img1. The table below places its controls within
// this area, so the two have to change together.
constexpr QSize kClientSize(460, 370);

using Ui = SettingsWindowUi;

// The control table, bottom to top.
const UiControl<Ui> kControls[] = {
    {&Ui::img1, {.kind = ControlKind::Picture, .name = "img1", .geometry = {0, 0, 460, 370}, .picture = "settings_bg"}},
    {&Ui::imgoff,
     {.kind = ControlKind::Picture,
      .name = "imgoff",
      .geometry = {440, 272, 13, 13},
      .picture = "box_off",
      .visible = false}},
    {&Ui::imgon,
     {.kind = ControlKind::Picture,
      .name = "imgon",
      .geometry = {424, 272, 13, 13},
      .picture = "box_on",
      .visible = false}},
    // Clan column.
    {&Ui::txtklan,
     {.kind = ControlKind::Edit,
      .name = "txtklan",
      .geometry = {8, 72, 153, 19},
      .fontPx = 11,
      .hint = QT_TRANSLATE_NOOP("windows", "Введите абривиатуру клана")}},
    {&Ui::lbl1,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl1",
      .geometry = {168, 74, 60, 17},
      .text = QT_TRANSLATE_NOOP("windows", "Искать"),
      .fontPx = 13}},
    {&Ui::cbb3,
     {.kind = ControlKind::DateList,
      .name = "cbb3",
      .geometry = {8, 96, 153, 21},
      .fontPx = 11,
      .hint = QT_TRANSLATE_NOOP("windows", "Список найденных кланов")}},
    {&Ui::lbl2,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl2",
      .geometry = {168, 99, 60, 17},
      .text = QT_TRANSLATE_NOOP("windows", "Добавить"),
      .fontPx = 13}},
    {&Ui::cbb1,
     {.kind = ControlKind::DateList,
      .name = "cbb1",
      .geometry = {8, 150, 153, 21},
      .fontPx = 11,
      .hint = QT_TRANSLATE_NOOP("windows", "Список сохраненных кланов")}},
    {&Ui::lbl6,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl6",
      .geometry = {168, 153, 60, 17},
      .text = QT_TRANSLATE_NOOP("windows", "Удалить"),
      .fontPx = 13}},
    // Player column.
    {&Ui::txt1,
     {.kind = ControlKind::Edit,
      .name = "txt1",
      .geometry = {240, 72, 153, 19},
      .fontPx = 11,
      .hint = QT_TRANSLATE_NOOP("windows", "Введите ник игрока")}},
    {&Ui::lbl4,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl4",
      .geometry = {400, 74, 60, 17},
      .text = QT_TRANSLATE_NOOP("windows", "Искать"),
      .fontPx = 13}},
    {&Ui::cbb4,
     {.kind = ControlKind::DateList,
      .name = "cbb4",
      .geometry = {240, 96, 153, 21},
      .fontPx = 11,
      .hint = QT_TRANSLATE_NOOP("windows", "Список найденных игроков")}},
    {&Ui::lbl3,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl3",
      .geometry = {400, 96, 60, 17},
      .text = QT_TRANSLATE_NOOP("windows", "Добавить"),
      .fontPx = 13}},
    {&Ui::cbb2,
     {.kind = ControlKind::DateList,
      .name = "cbb2",
      .geometry = {240, 150, 153, 21},
      .fontPx = 11,
      .hint = QT_TRANSLATE_NOOP("windows", "Список сохраненных игроков")}},
    {&Ui::lbl7,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl7",
      .geometry = {400, 153, 60, 17},
      .text = QT_TRANSLATE_NOOP("windows", "Удалить"),
      .fontPx = 13}},
    // Options.
    {&Ui::imgch2, {.kind = ControlKind::Picture, .name = "imgch2", .geometry = {8, 212, 13, 13}, .picture = "box_off"}},
    {&Ui::lblch2,
     {.kind = ControlKind::ClickLabel,
      .name = "lblch2",
      .geometry = {32, 208, 193, 21},
      .text = QT_TRANSLATE_NOOP("windows", "Обновить при запуске"),
      .fontPx = 16}},
    {&Ui::imgch3, {.kind = ControlKind::Picture, .name = "imgch3", .geometry = {8, 244, 13, 13}, .picture = "box_off"}},
    {&Ui::lblch3,
     {.kind = ControlKind::ClickLabel,
      .name = "lblch3",
      .geometry = {32, 240, 193, 49},
      .text = QT_TRANSLATE_NOOP("windows", "Выбрать случайного игрока \r\nпри запуске"),
      .fontPx = 16,
      .alignment = Qt::AlignLeft | Qt::AlignTop}},
    {&Ui::imgch1,
     {.kind = ControlKind::Picture, .name = "imgch1", .geometry = {440, 212, 13, 13}, .picture = "box_off"}},
    {&Ui::lblch1,
     {.kind = ControlKind::ClickLabel,
      .name = "lblch1",
      .geometry = {280, 208, 153, 21},
      .text = QT_TRANSLATE_NOOP("windows", "Обновить при запуске"),
      .fontPx = 16}},
    {&Ui::imgch4, {.kind = ControlKind::Picture, .name = "imgch4", .geometry = {8, 312, 13, 13}, .picture = "box_off"}},
    {&Ui::lblch4,
     {.kind = ControlKind::ClickLabel,
      .name = "lblch4",
      .geometry = {32, 308, 260, 21},
      .text = QT_TRANSLATE_NOOP("windows", "Запускать при входе в систему"),
      .fontPx = 16}},
    {&Ui::imgch5, {.kind = ControlKind::Picture, .name = "imgch5", .geometry = {8, 344, 13, 13}, .picture = "box_off"}},
    {&Ui::lbl5,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl5",
      .geometry = {32, 340, 280, 21},
      .text = QT_TRANSLATE_NOOP("windows", "Проверять обновления при загрузке"),
      .fontPx = 16}},
    // In the free space at the lower right.
    {&Ui::lblsetup,
     {.kind = ControlKind::ClickLabel,
      .name = "lblsetup",
      .geometry = {324, 308, 128, 21},
      .text = QT_TRANSLATE_NOOP("windows", "Моя статистика"),
      .fontPx = 16}},
};

// The dotted frames shp1..shp6 around the lists and edit fields.
class DottedFrame : public QWidget {
 public:
  // The frame is created after the control it surrounds and so lies above it. Without this
  // attribute it would take the clicks meant for the list or edit field underneath.
  explicit DottedFrame(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(kDesignGrey, 1, Qt::DotLine));
    // A one-pixel pen covers one pixel more than the rectangle's width and height, so the
    // rectangle is made smaller by one. A frame of 155 by 23 is drawn as 154 by 22 and fills
    // columns 0 to 154 and rows 0 to 22; at full size its right and bottom edges would fall
    // outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// Letters typed into the edit fields are upper-cased as typed, Cyrillic too.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Nothing is refused here: the validator serves only to rewrite the input in place, and the
  // field takes over the changed text. The cursor position is left alone.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// What a list shows for a Windows-1251 entry: its upper case.
QString ListText(const std::string& cp1251) { return FromCp1251(UpperCp1251(cp1251)); }

// The UTF-8 service text goes through Windows-1251 so that it is upper-cased in the same way as
// the real entries.
QString PlaceholderText() { return ListText(Utf8ToCp1251(texts::ServiceText(kNotFoundPlaceholder))); }
// The found list's placeholder row carries this flag: it is known by it, not
// by its text.
constexpr int kPlaceholderRole = Qt::UserRole + 1;

// The selected entry's text in Windows-1251; empty with no selection.
std::string SelectedText(const QComboBox* list) {
  return list->currentIndex() < 0 ? std::string() : ToCp1251(list->currentText());
}

// The comparison is exact and in Windows-1251. The rows are upper-cased by ListText, so a name in
// lower case finds nothing. Of equal rows the last wins: matches at rows 1 and 4 select row 4.
// With no match the index stays -1, which clears the selection.
void SelectLastEqual(QComboBox* list, const std::string& cp1251) {
  int found = -1;
  for (int i = 0; i < list->count(); ++i)
    if (ToCp1251(list->itemText(i)) == cp1251) found = i;
  list->setCurrentIndex(found);
}

}  // namespace

// One column of the window, described by pointers to members of the controls struct. They name the
// controls without needing a window, so both sides can be static constants; ui_.*side.found then
// gives the actual control of this window.
struct SettingsWindow::Side {
  SearchKind kind;
  QLineEdit* Ui::*edit;
  ClickablePicture* Ui::*search;
  QComboBox* Ui::*found;
  ClickablePicture* Ui::*add;
  QComboBox* Ui::*saved;
  ClickablePicture* Ui::*remove;
  std::string_view listFile;
};

// The click handlers and the event filter work with the addresses of these two constants, which
// stay valid because they are static.
const SettingsWindow::Side SettingsWindow::kClanSide{.kind = SearchKind::Clan,
                                                     .edit = &Ui::txtklan,
                                                     .search = &Ui::lbl1,
                                                     .found = &Ui::cbb3,
                                                     .add = &Ui::lbl2,
                                                     .saved = &Ui::cbb1,
                                                     .remove = &Ui::lbl6,
                                                     .listFile = kClanListFile};
const SettingsWindow::Side SettingsWindow::kPlayerSide{.kind = SearchKind::Player,
                                                       .edit = &Ui::txt1,
                                                       .search = &Ui::lbl4,
                                                       .found = &Ui::cbb4,
                                                       .add = &Ui::lbl3,
                                                       .saved = &Ui::cbb2,
                                                       .remove = &Ui::lbl7,
                                                       .listFile = kPlayerListFile};

// The controls have to exist before anything else here: the frames, the tab order and the
// connections all use the pointers in ui_. No file is read yet; that waits for showEvent.
SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(texts::WindowText(texts::kSettingsTitle));
  setWindowIcon(LoadPicture(QStringLiteral("icon_gear")));
  setFont(WindowFont());
  BuildControls<Ui>(this, ui_, kControls);
  // The dotted frames shp1..shp6 around the lists and edit fields.
  const QWidget* framed[] = {ui_.cbb3, ui_.cbb4, ui_.txtklan, ui_.txt1, ui_.cbb1, ui_.cbb2};
  // The size of ui_.frames drives the loop, so framed needs as many entries, six. Their order sets
  // the names: cbb3 gets shp1 and cbb2 gets shp6.
  for (std::size_t i = 0; i < ui_.frames.size(); ++i) {
    auto* shape = new DottedFrame(this);
    shape->setObjectName(QStringLiteral("shp") + QString::number(i + 1));
    // One pixel larger on each side than the control: cbb3 at 8, 96 with 153 by 21 gets a frame at
    // 7, 95 with 155 by 23.
    shape->setGeometry(framed[i]->geometry().adjusted(-1, -1, 1, 1));
    ui_.frames[i] = shape;
  }
  // Keyboard order: txtklan, cbb3, cbb1, txt1, cbb4, cbb2, each search,
  // add and delete label after the control it acts on.
  auto key = [](ClickablePicture* label) { return new KeyButton(label); };
  QWidget* const order[] = {ui_.txtklan, key(ui_.lbl1), ui_.cbb3, key(ui_.lbl2), ui_.cbb1, key(ui_.lbl6),
                            ui_.txt1,    key(ui_.lbl4), ui_.cbb4, key(ui_.lbl3), ui_.cbb2, key(ui_.lbl7)};
  // Each call places one widget directly after another, so the pairs have to overlap and run from
  // front to back. Twelve entries make eleven calls.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  for (const Side* side : {&kClanSide, &kPlayerSide}) {
    // Only Delete needs the opposite column, because reloading the saved lists resets the
    // selection in both.
    const Side* other = side == &kClanSide ? &kPlayerSide : &kClanSide;
    QLineEdit* edit = ui_.*side->edit;
    edit->setValidator(new UpperCaseValidator(edit));
    // Sends the field's key events through eventFilter, which starts the search on Enter.
    edit->installEventFilter(this);
    (ui_.*side->found)->setEnabled(false);
    connect(ui_.*side->search, &ClickablePicture::clicked, this, Guarded([this, side] { Search(*side); }));
    connect(ui_.*side->add, &ClickablePicture::clicked, this, Guarded([this, side] { Add(*side); }));
    connect(ui_.*side->remove, &ClickablePicture::clicked, this,
            Guarded([this, side, other] { Delete(*side, *other); }));
  }
  // Pairs each option's box and caption with the flag they switch. The numbers do not follow the
  // order of the flags: imgch1 is the player refresh and imgch2 the clan refresh.
  // ShowOptionPictures holds the same pairing and has to agree with it.
  const struct {
    ClickablePicture* box;
    ClickablePicture* label;
    bool SettingsWindow::*flag;
  } options[] = {
      {ui_.imgch1, ui_.lblch1, &SettingsWindow::RefreshPlayerAtStart},
      {ui_.imgch2, ui_.lblch2, &SettingsWindow::RefreshClanAtStart},
      {ui_.imgch3, ui_.lblch3, &SettingsWindow::RandomMemberAtStart},
      {ui_.imgch4, ui_.lblch4, &SettingsWindow::LogonStart},
      {ui_.imgch5, ui_.lbl5, &SettingsWindow::CheckUpdatesAtStart},
  };
  for (const auto& o : options) {
    // Flag and box are copied into the handler because o refers to a local array that is gone when
    // the constructor returns. Box and caption share the handler, so a click on either switches
    // the option once.
    auto toggle = Guarded([this, flag = o.flag, box = o.box] { ToggleOption(this->*flag, box); });
    connect(o.box, &ClickablePicture::clicked, this, toggle);
    connect(o.label, &ClickablePicture::clicked, this, toggle);
  }
  connect(ui_.lblsetup, &ClickablePicture::clicked, this, Guarded([this] { OpenSetupWindow(this); }));
  RunGuarded([this] { FormCreate(); });
}

void SettingsWindow::FormCreate() {
  FixClientSize(this, kClientSize);
  // The colour is set both in the palette and in the style sheet, since a style sheet takes
  // precedence over the palette where it names a background.
  for (QWidget* control :
       std::initializer_list<QWidget*>{ui_.txt1, ui_.txtklan, ui_.cbb1, ui_.cbb2, ui_.cbb3, ui_.cbb4}) {
    SetFontColour(control, kTextGrey);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, kFieldBackground);
    palette.setColor(QPalette::Button, kFieldBackground);
    control->setPalette(palette);
    // Works by exact text: a sheet without the words "background: black" is set again unchanged.
    control->setStyleSheet(control->styleSheet().replace(QStringLiteral("background: black"),
                                                         QStringLiteral("background: rgb(41,41,41)")));
  }
}

// A spontaneous show comes from the window system, for instance when a minimised window is
// restored. Loading again then would replace flags and selections the user has changed but not yet
// stored. After a failed load the closing is queued with a zero timer, so it runs after this event
// has been handled.
void SettingsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // Centred over the main menu by its frame at every opening (the dialog's
  // own placement guesses the frame at the first one).
  CentreOver(this, parentWidget());
  // Cleared before the load and set only after FormShow has run to its end, so an error on the way
  // leaves it false.
  opened_ = false;
  RunGuarded([this] {
    FormShow();
    opened_ = true;
  });
  // The error box has been shown; a window left half loaded closes itself.
  if (!opened_) QTimer::singleShot(0, this, [this] { reject(); });
}

void SettingsWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Saving hangs on the hide and not on a button, so leaving by the close box or by Escape stores
  // the choices too; there is no way to cancel them. A hide sent by the window system writes
  // nothing.
  if (!event->spontaneous() && opened_) RunGuarded([this] { FormHide(); });
  opened_ = false;
}

// Installed on the two edit fields only. It acts on the release of the key, for the main Enter key
// and the keypad's alike, and passes the event on, so the field still handles it in its usual way.
bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (const Side* side : {&kClanSide, &kPlayerSide}) {
        if (watched == ui_.*side->edit) RunGuarded([this, side] { Search(*side); });
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Rereads both columns, whichever of them changed, and leaves both without a selection. The caller
// has to restore it: FormShow does so by the stored names, Delete by row.
void SettingsWindow::LoadSavedLists() {
  for (const Side* side : {&kClanSide, &kPlayerSide}) {
    QComboBox* list = ui_.*side->saved;
    const std::vector<TListRecord> records = ReadListRecords(side->listFile);
    QStringList names;
    names.reserve(static_cast<qsizetype>(records.size()));
    for (const auto& record : records) names << ListText(record.Name);
    // One plain list of texts, set at once: a long list costs no item object
    // per entry (the list deletes the model it had).
    list->setModel(new QStringListModel(names, list));
    // A combo box selects the first row of a new model by itself; this undoes it.
    list->setCurrentIndex(-1);
  }
}

void SettingsWindow::FormShow() {
  // The lists are emptied before anything can fail, so an error further down does not leave the
  // entries of an earlier opening on view.
  ui_.cbb2->clear();
  ui_.cbb1->clear();
  EnsureFile(kPlayerListFile);
  EnsureFile(kClanListFile);
  LoadSavedLists();
  const SettingsChoice saved = ReadSettingsChoice();
  LogonStart = saved.LogonStart;
  RefreshClanAtStart = saved.RefreshClanAtStart;
  RefreshPlayerAtStart = saved.RefreshPlayerAtStart;
  RandomMemberAtStart = saved.RandomMemberAtStart;
  CheckUpdatesAtStart = saved.CheckUpdatesAtStart;
  // These come after LoadSavedLists, which clears the selections. A stored name that is no longer
  // in its list selects nothing, and the next FormHide then stores an empty name in its place.
  SelectLastEqual(ui_.cbb1, saved.clan);
  SelectLastEqual(ui_.cbb2, saved.player);
  ShowOptionPictures();
}

void SettingsWindow::FormHide() {
  // Filled by position: five flags of one type, then the player, then the clan. Swapping two
  // neighbours of the same type would still compile and store the wrong choice.
  SettingsChoice choice{LogonStart,          RefreshClanAtStart,     RefreshPlayerAtStart,  RandomMemberAtStart,
                        CheckUpdatesAtStart, SelectedText(ui_.cbb2), SelectedText(ui_.cbb1)};
  // The settings come first: if writing them throws, the logon entry is left as it was.
  WriteAllSettings(SettingsLines(choice));
  // The program file as it really is, not as if it lay in the working folder.
  std::filesystem::path exe = RunningExecutable();
  if (exe.empty()) exe = QCoreApplication::applicationFilePath().toStdString();
  // Called with the flag false as well as true, at each save and not only when the option has
  // changed.
  WriteLogonStart(LogonStart, exe, std::filesystem::current_path());
}

void SettingsWindow::ShowOptionPictures() {
  // The two hidden controls serve only as holders of the checked and unchecked pictures.
  const QPixmap on = ui_.imgon->pixmap();
  const QPixmap off = ui_.imgoff->pixmap();
  const std::pair<ClickablePicture*, bool> boxes[] = {{ui_.imgch1, RefreshPlayerAtStart},
                                                      {ui_.imgch2, RefreshClanAtStart},
                                                      {ui_.imgch3, RandomMemberAtStart},
                                                      {ui_.imgch4, LogonStart},
                                                      {ui_.imgch5, CheckUpdatesAtStart}};
  for (const auto& [box, flag] : boxes) box->setPixmap(flag ? on : off);
}

// Changes the flag in memory and its picture; the file follows in FormHide. The box has to be the
// one that belongs to the flag, as the constructor's table pairs them.
void SettingsWindow::ToggleOption(bool& flag, ClickablePicture* box) {
  flag = !flag;
  box->setPixmap((flag ? ui_.imgon : ui_.imgoff)->pixmap());
}

// Fills the found list and settles its state first; only then is a server failure reported, so the
// list is already consistent while the error box is open.
void SettingsWindow::Search(const Side& side) {
  QComboBox* found = ui_.*side.found;
  found->clear();
  const QString text = (ui_.*side.edit)->text();
  const QByteArray utf8 = text.toUtf8();
  // The view points into utf8, which therefore has to be a named variable that outlives the call.
  for (const auto& entry : RunSearch(side.kind, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())))) {
    found->addItem(ListText(Utf8ToCp1251(entry)));
  }
  // An earlier search without a hit has left the list disabled.
  found->setEnabled(true);
  // With no hit the list gets one flagged row and is disabled. Add reads the flag and passes the
  // row on as a placeholder, not as a name.
  if (found->count() == 0) {
    found->addItem(PlaceholderText());
    found->setItemData(0, true, kPlaceholderRole);
    found->setEnabled(false);
  }
  // Selects the first hit, so it can be added without opening the list.
  found->setCurrentIndex(0);
  // "Not found" is no answer when the server said why it found nothing.
  if (LastServerFailure()) ShowError(WithServerCause(texts::ServiceText(texts::kSearchFailed)));
}

void SettingsWindow::Add(const Side& side) {
  QComboBox* found = ui_.*side.found;
  // Read before the list is cleared at the end. With nothing selected the entry is empty and
  // currentData has no flag, so the command receives an empty name marked as an ordinary entry.
  const std::string entry = SelectedText(found);
  const FoundRow row = found->currentData(kPlaceholderRole).toBool() ? FoundRow::Placeholder : FoundRow::Entry;
  // The visible list grows only when the command reports success. The found list and the edit
  // field are emptied in either case.
  if (AddFoundEntryCommand(side.kind, entry, row)) {
    // Adding to an empty list would select the new entry; the selection stays as it was.
    QComboBox* saved = ui_.*side.saved;
    // With an empty list this is -1; adding would move the selection to row 0, and FormHide would
    // then store a choice the user never made.
    const int selected = saved->currentIndex();
    saved->addItem(ListText(entry));
    saved->setCurrentIndex(selected);
  }
  found->clear();
  (ui_.*side.edit)->clear();
}

// Removes by name, not by row, then rebuilds both lists from the files, so what is shown matches
// what is stored.
void SettingsWindow::Delete(const Side& side, const Side& other) {
  QComboBox* saved = ui_.*side.saved;
  QComboBox* kept = ui_.*other.saved;
  // Taken before LoadSavedLists, which resets the selection in this column too.
  const int keptIndex = kept->currentIndex();
  RemoveListRecords(side.listFile, SelectedText(saved));
  LoadSavedLists();
  // The selection moves to the first remaining entry, not to a neighbour: after deleting row 2 of
  // three, row 0 is selected. An empty list has none.
  saved->setCurrentIndex(saved->count() > 0 ? 0 : -1);
  // This column's file was not touched, so the row still means the same entry. The test covers a
  // list that came back shorter: row 4 of three rows gives no selection.
  kept->setCurrentIndex(keptIndex < kept->count() ? keptIndex : -1);
}

}  // namespace brontal
