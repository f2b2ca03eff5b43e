#pragma once
// TForm4, the settings window (modal): saved players and clans, the chosen
// player and clan, the start-up options. Created once at start; the main
// menu's gear button shows it with exec().
#include <QDialog>
#include <array>
#include <string>
#include <string_view>

class QComboBox;

namespace brontal {

// What the window writes when it hides, lines 1 to 7 of the settings file.
struct SettingsChoice {
  bool LogonStart = false;
  bool RefreshClanAtStart = false;
  bool RefreshPlayerAtStart = false;
  bool RandomMemberAtStart = false;
  bool CheckUpdatesAtStart = false;
  std::string player;  // Windows-1251
  std::string clan;    // Windows-1251
};
std::array<std::string, 7> SettingsLines(const SettingsChoice& choice);

class TForm4 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent);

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

  QComboBox* combo(const char* name) const;
  void FormCreate();
  void FormShow();
  void FormHide();
  void LoadSavedLists();
  void ShowOptionPictures();
  void ToggleOption(bool& flag, const char* box);
  void Search(const Side& side);
  void Add(const Side& side);
  void Delete(const Side& side, const Side& other);

  // False after an opening abandoned by an error: the window then holds
  // nothing read from the files, and its hide must not write that out.
  bool opened_ = false;
};

}  // namespace brontal
