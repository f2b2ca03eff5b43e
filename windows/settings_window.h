#pragma once
// The settings window (modal): saved players and clans, the chosen
// player and clan, the start-up options. Created once at start; the main
// menu's gear button shows it with exec().
#include <QDialog>
#include <array>
#include <string>
#include <string_view>

class QComboBox;
class QLineEdit;

namespace brontal {

class ClickablePicture;

// The settings window's controls, bottom to top, then the dotted frames.
struct SettingsWindowUi {
  ClickablePicture* img1 = nullptr;    // background
  ClickablePicture* imgoff = nullptr;  // hidden: the pictures of an option's box
  ClickablePicture* imgon = nullptr;
  // Clan column.
  QLineEdit* txtklan = nullptr;
  ClickablePicture* lbl1 = nullptr;  // search
  QComboBox* cbb3 = nullptr;         // found clans
  ClickablePicture* lbl2 = nullptr;  // add
  QComboBox* cbb1 = nullptr;         // saved clans
  ClickablePicture* lbl6 = nullptr;  // delete
  // Player column.
  QLineEdit* txt1 = nullptr;
  ClickablePicture* lbl4 = nullptr;
  QComboBox* cbb4 = nullptr;
  ClickablePicture* lbl3 = nullptr;
  QComboBox* cbb2 = nullptr;
  ClickablePicture* lbl7 = nullptr;
  // Options: each box with its caption.
  ClickablePicture* imgch2 = nullptr;
  ClickablePicture* lblch2 = nullptr;
  ClickablePicture* imgch3 = nullptr;
  ClickablePicture* lblch3 = nullptr;
  ClickablePicture* imgch1 = nullptr;
  ClickablePicture* lblch1 = nullptr;
  ClickablePicture* imgch4 = nullptr;
  ClickablePicture* lblch4 = nullptr;
  ClickablePicture* imgch5 = nullptr;
  ClickablePicture* lbl5 = nullptr;
  ClickablePicture* lblsetup = nullptr;  // the link to the set-up of one's own statistics
  std::array<QWidget*, 6> frames{};      // shp1..shp6
};

class SettingsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SettingsWindow(QWidget* parent);

  bool LogonStart = false;
  bool RefreshClanAtStart = false;
  bool RefreshPlayerAtStart = false;
  bool RandomMemberAtStart = false;
  bool CheckUpdatesAtStart = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Side;
  static const Side kClanSide;
  static const Side kPlayerSide;

  void FormCreate();
  void FormShow();
  void FormHide();
  void LoadSavedLists();
  void ShowOptionPictures();
  void ToggleOption(bool& flag, ClickablePicture* box);
  void Search(const Side& side);
  void Add(const Side& side);
  void Delete(const Side& side, const Side& other);

  SettingsWindowUi ui_;

  // False after an opening abandoned by an error: the window then holds
  // nothing read from the files, and its hide must not write that out.
  bool opened_ = false;
};

}  // namespace brontal
