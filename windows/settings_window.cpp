#include "windows/settings_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QValidator>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/logon_start.h"
#include "service/search.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "windows/ui_kit.h"


namespace brontal {
namespace {

constexpr QSize kClientSize(460, 370);

// The control table, bottom to top.
const ControlSpec kControls[] = {
    {ControlKind::Picture, "img1", {0, 0, 460, 370}, "", 16, kDesignGrey, "settings_bg"},
    {ControlKind::Picture,
     "imgoff",
     {440, 272, 13, 13},
     "",
     16,
     kDesignGrey,
     "box_off",
     Qt::AlignLeft | Qt::AlignVCenter,
     false},
    {ControlKind::Picture,
     "imgon",
     {424, 272, 13, 13},
     "",
     16,
     kDesignGrey,
     "box_on",
     Qt::AlignLeft | Qt::AlignVCenter,
     false},
    // Clan column.
    {ControlKind::Edit,
     "txtklan",
     {8, 72, 153, 19},
     "",
     11,
     kDesignGrey,
     "",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "Введите абривиатуру клана"},
    {ControlKind::ClickLabel, "lbl1", {168, 74, 60, 17}, "Искать", 13},
    {ControlKind::DateList,
     "cbb3",
     {8, 96, 153, 21},
     "",
     11,
     kDesignGrey,
     "",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "Список найденных кланов"},
    {ControlKind::ClickLabel, "lbl2", {168, 99, 60, 17}, "Добавить", 13},
    {ControlKind::DateList,
     "cbb1",
     {8, 150, 153, 21},
     "",
     11,
     kDesignGrey,
     "",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "Список сохраненных кланов"},
    {ControlKind::ClickLabel, "lbl6", {168, 153, 60, 17}, "Удалить", 13},
    // Player column.
    {ControlKind::Edit,
     "txt1",
     {240, 72, 153, 19},
     "",
     11,
     kDesignGrey,
     "",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "Введите ник игрока"},
    {ControlKind::ClickLabel, "lbl4", {400, 74, 60, 17}, "Искать", 13},
    {ControlKind::DateList,
     "cbb4",
     {240, 96, 153, 21},
     "",
     11,
     kDesignGrey,
     "",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "Список найденных игроков"},
    {ControlKind::ClickLabel, "lbl3", {400, 96, 60, 17}, "Добавить", 13},
    {ControlKind::DateList,
     "cbb2",
     {240, 150, 153, 21},
     "",
     11,
     kDesignGrey,
     "",
     Qt::AlignLeft | Qt::AlignVCenter,
     true,
     false,
     "Список сохраненных игроков"},
    {ControlKind::ClickLabel, "lbl7", {400, 153, 60, 17}, "Удалить", 13},
    // Options.
    {ControlKind::Picture, "imgch2", {8, 212, 13, 13}, "", 16, kDesignGrey, "box_off"},
    {ControlKind::ClickLabel, "lblch2", {32, 208, 193, 21}, "Обновить при запуске", 16},
    {ControlKind::Picture, "imgch3", {8, 244, 13, 13}, "", 16, kDesignGrey, "box_off"},
    {ControlKind::ClickLabel,
     "lblch3",
     {32, 240, 193, 49},
     "Выбрать случайного игрока \r\nпри запуске",
     16,
     kDesignGrey,
     "",
     Qt::AlignLeft | Qt::AlignTop},
    {ControlKind::Picture, "imgch1", {440, 212, 13, 13}, "", 16, kDesignGrey, "box_off"},
    {ControlKind::ClickLabel, "lblch1", {280, 208, 153, 21}, "Обновить при запуске", 16},
    {ControlKind::Picture, "imgch4", {8, 312, 13, 13}, "", 16, kDesignGrey, "box_off"},
    {ControlKind::ClickLabel, "lblch4", {32, 308, 260, 21}, "Запускать при загрузке Windows", 16},
    {ControlKind::Picture, "imgch5", {8, 344, 13, 13}, "", 16, kDesignGrey, "box_off"},
    {ControlKind::ClickLabel, "lbl5", {32, 340, 280, 21}, "Проверять обновления при загрузке", 16},
};

// The dotted frames shp1..shp6 around the lists and edit fields.
class DottedFrame : public QWidget {
 public:
  explicit DottedFrame(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(kDesignGrey, 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

struct FrameSpec {
  const char* name;
  const char* around;
};
const FrameSpec kFrames[] = {{"shp1", "cbb3"}, {"shp2", "cbb4"}, {"shp3", "txtklan"},
                             {"shp4", "txt1"}, {"shp5", "cbb1"}, {"shp6", "cbb2"}};

// Letters typed into the edit fields are upper-cased as typed, Cyrillic too.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// What a list shows for a Windows-1251 entry: its upper case.
QString ListText(const std::string& cp1251) { return FromCp1251(UpperCp1251(cp1251)); }

QString PlaceholderText() { return ListText(Utf8ToCp1251(kNotFoundPlaceholder)); }

// The selected entry's text in Windows-1251; empty with no selection.
std::string SelectedText(const QComboBox* list) {
  return list->currentIndex() < 0 ? std::string() : ToCp1251(list->currentText());
}

void SelectLastEqual(QComboBox* list, const std::string& cp1251) {
  int found = -1;
  for (int i = 0; i < list->count(); ++i)
    if (ToCp1251(list->itemText(i)) == cp1251) found = i;
  list->setCurrentIndex(found);
}

}  // namespace

std::array<std::string, 7> SettingsLines(const SettingsChoice& c) {
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  return {flag(c.LogonStart),
          flag(c.RefreshClanAtStart),
          flag(c.RefreshPlayerAtStart),
          flag(c.RandomMemberAtStart),
          c.player,
          c.clan,
          flag(c.CheckUpdatesAtStart)};
}

struct TForm4::Side {
  SearchKind kind;
  const char *edit, *search, *found, *add, *saved, *remove;
  std::string_view listFile;
};

const TForm4::Side TForm4::kClanSide{SearchKind::Clan, "txtklan", "lbl1", "cbb3",
                                     "lbl2",           "cbb1",    "lbl6", kClanListFile};
const TForm4::Side TForm4::kPlayerSide{SearchKind::Player, "txt1", "lbl4", "cbb4", "lbl3", "cbb2", "lbl7",
                                       kPlayerListFile};

TForm4::TForm4(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Бронтал  |  Настройки"));
  setWindowIcon(LoadPicture(QStringLiteral("icon_gear")));
  setFont(WindowFont());
  BuildControls(this, kControls);
  for (const auto& frame : kFrames) {
    auto* shape = new DottedFrame(this);
    shape->setObjectName(QString::fromUtf8(frame.name));
    shape->setGeometry(findChild<QWidget*>(QString::fromUtf8(frame.around))->geometry().adjusted(-1, -1, 1, 1));
  }
  // Keyboard order: txtklan, cbb3, cbb1, txt1, cbb4, cbb2.
  const char* order[] = {"txtklan", "cbb3", "cbb1", "txt1", "cbb4", "cbb2"};
  for (size_t i = 0; i + 1 < std::size(order); ++i)
    setTabOrder(findChild<QWidget*>(QString::fromUtf8(order[i])), findChild<QWidget*>(QString::fromUtf8(order[i + 1])));

  for (const Side* side : {&kClanSide, &kPlayerSide}) {
    const Side* other = side == &kClanSide ? &kPlayerSide : &kClanSide;
    auto* edit = findChild<QLineEdit*>(QString::fromUtf8(side->edit));
    edit->setValidator(new UpperCaseValidator(edit));
    edit->installEventFilter(this);
    combo(side->found)->setEnabled(false);
    connect(findChild<ClickablePicture*>(QString::fromUtf8(side->search)), &ClickablePicture::clicked,
            Guarded([this, side] { Search(*side); }));
    connect(findChild<ClickablePicture*>(QString::fromUtf8(side->add)), &ClickablePicture::clicked,
            Guarded([this, side] { Add(*side); }));
    connect(findChild<ClickablePicture*>(QString::fromUtf8(side->remove)), &ClickablePicture::clicked,
            Guarded([this, side, other] { Delete(*side, *other); }));
  }
  const struct {
    const char* box;
    const char* label;
    bool TForm4::*flag;
  } options[] = {
      {"imgch1", "lblch1", &TForm4::RefreshPlayerAtStart}, {"imgch2", "lblch2", &TForm4::RefreshClanAtStart},
      {"imgch3", "lblch3", &TForm4::RandomMemberAtStart},  {"imgch4", "lblch4", &TForm4::LogonStart},
      {"imgch5", "lbl5", &TForm4::CheckUpdatesAtStart},
  };
  for (const auto& o : options) {
    auto toggle = Guarded([this, flag = o.flag, box = o.box] { ToggleOption(this->*flag, box); });
    connect(findChild<ClickablePicture*>(QString::fromUtf8(o.box)), &ClickablePicture::clicked, toggle);
    connect(findChild<ClickablePicture*>(QString::fromUtf8(o.label)), &ClickablePicture::clicked, toggle);
  }
  FormCreate();
}

QComboBox* TForm4::combo(const char* name) const { return findChild<QComboBox*>(QString::fromUtf8(name)); }

void TForm4::FormCreate() {
  FixClientSize(this, kClientSize);
  for (const char* name : {"txt1", "txtklan", "cbb1", "cbb2", "cbb3", "cbb4"}) {
    auto* control = findChild<QWidget*>(QString::fromUtf8(name));
    SetFontColour(control, kTextGrey);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, kFieldBackground);
    palette.setColor(QPalette::Button, kFieldBackground);
    control->setPalette(palette);
    control->setStyleSheet(control->styleSheet().replace(QStringLiteral("background: black"),
                                                         QStringLiteral("background: rgb(41,41,41)")));
  }
}

void TForm4::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  opened_ = false;
  RunGuarded([this] {
    FormShow();
    opened_ = true;
  });
  // The error box has been shown; a window left half loaded closes itself.
  if (!opened_) QTimer::singleShot(0, this, [this] { reject(); });
}

void TForm4::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous() && opened_) RunGuarded([this] { FormHide(); });
  opened_ = false;
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (const Side* side : {&kClanSide, &kPlayerSide}) {
        if (watched->objectName() == QString::fromUtf8(side->edit)) RunGuarded([this, side] { Search(*side); });
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TForm4::LoadSavedLists() {
  for (const Side* side : {&kClanSide, &kPlayerSide}) {
    QComboBox* list = combo(side->saved);
    list->clear();
    for (const auto& record : ReadListRecords(side->listFile)) list->addItem(ListText(record.Name));
    list->setCurrentIndex(-1);
  }
}

void TForm4::FormShow() {
  combo("cbb2")->clear();
  combo("cbb1")->clear();
  EnsureFile(kPlayerListFile);
  EnsureFile(kClanListFile);
  LoadSavedLists();
  std::array<std::string, 8> line;
  for (int i = 1; i <= 7; ++i) line[static_cast<size_t>(i)] = ReadSetting(i);
  LogonStart = line[kSettingLogonStart] == "1";
  RefreshClanAtStart = line[kSettingRefreshClanAtStart] == "1";
  RefreshPlayerAtStart = line[kSettingRefreshPlayerAtStart] == "1";
  RandomMemberAtStart = line[kSettingRandomMemberAtStart] == "1";
  CheckUpdatesAtStart = line[kSettingCheckUpdates] == "1";
  SelectLastEqual(combo("cbb1"), line[kSettingClan]);
  SelectLastEqual(combo("cbb2"), line[kSettingPlayer]);
  ShowOptionPictures();
}

void TForm4::FormHide() {
  SettingsChoice choice{
      LogonStart,          RefreshClanAtStart,          RefreshPlayerAtStart,       RandomMemberAtStart,
      CheckUpdatesAtStart, SelectedText(combo("cbb2")), SelectedText(combo("cbb1"))};
  WriteAllSettings(SettingsLines(choice));
  // The program file as it really is, not as if it lay in the working folder.
  std::filesystem::path exe = RunningExecutable();
  if (exe.empty()) exe = QCoreApplication::applicationFilePath().toStdString();
  WriteLogonStart(LogonStart, exe, std::filesystem::current_path());
}

void TForm4::ShowOptionPictures() {
  const QPixmap on = findChild<QLabel*>(QStringLiteral("imgon"))->pixmap();
  const QPixmap off = findChild<QLabel*>(QStringLiteral("imgoff"))->pixmap();
  const std::pair<const char*, bool> boxes[] = {{"imgch1", RefreshPlayerAtStart},
                                                {"imgch2", RefreshClanAtStart},
                                                {"imgch3", RandomMemberAtStart},
                                                {"imgch4", LogonStart},
                                                {"imgch5", CheckUpdatesAtStart}};
  for (const auto& [box, flag] : boxes) findChild<QLabel*>(QString::fromUtf8(box))->setPixmap(flag ? on : off);
}

void TForm4::ToggleOption(bool& flag, const char* box) {
  flag = !flag;
  const char* picture = flag ? "imgon" : "imgoff";
  findChild<QLabel*>(QString::fromUtf8(box))->setPixmap(findChild<QLabel*>(QString::fromUtf8(picture))->pixmap());
}

void TForm4::Search(const Side& side) {
  QComboBox* found = combo(side.found);
  found->clear();
  const QString text = findChild<QLineEdit*>(QString::fromUtf8(side.edit))->text();
  const QByteArray utf8 = text.toUtf8();
  for (const auto& entry : RunSearch(side.kind, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())))) {
    found->addItem(ListText(Utf8ToCp1251(entry)));
  }
  found->setEnabled(true);
  if (found->count() == 0) {
    found->addItem(PlaceholderText());
    found->setEnabled(false);
  }
  found->setCurrentIndex(0);
}

void TForm4::Add(const Side& side) {
  QComboBox* found = combo(side.found);
  const std::string entry = SelectedText(found);
  if (AddFoundEntryCommand(side.kind, entry)) {
    // Adding to an empty list would select the new entry; the selection stays as it was.
    QComboBox* saved = combo(side.saved);
    const int selected = saved->currentIndex();
    saved->addItem(ListText(entry));
    saved->setCurrentIndex(selected);
  }
  found->clear();
  findChild<QLineEdit*>(QString::fromUtf8(side.edit))->clear();
}

void TForm4::Delete(const Side& side, const Side& other) {
  QComboBox* saved = combo(side.saved);
  QComboBox* kept = combo(other.saved);
  const int keptIndex = kept->currentIndex();
  RemoveListRecords(side.listFile, SelectedText(saved));
  LoadSavedLists();
  saved->setCurrentIndex(saved->count() > 0 ? 0 : -1);
  kept->setCurrentIndex(keptIndex < kept->count() ? keptIndex : -1);
}

}  // namespace brontal
