#pragma once
// Getting to one's own statistics: the set-up window asks for the live
// world's realm and the application id, checks the id through the launcher
// (one call through a gateway of its own) and saves both in launch.conf,
// readable by the user alone. The welcome window says, at the first start of
// a simulated world's folder, that its players are invented, and offers the
// set-up window.
#include <QDialog>
#include <QString>
#include <filesystem>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brontal {

// The status the program ends with after the set-up window saved: the
// launcher then starts again on the new settings.
inline constexpr int kRestartOnNewSettings = 75;

// launch.conf with world = live, the realm and the id; every other line kept
// as it was. Written whole with mode 0600 (AtomicFile), its folder made 0700
// when missing. Throws FileAccessError.
void WriteLaunchConfig(const std::filesystem::path& path, const std::string& realm, const std::string& applicationId);

// Where the launcher said launch.conf is (BRONTAL_LAUNCH_CONFIG), else the
// XDG place.
std::filesystem::path LaunchConfigPath();

struct SetupWindowUi {
  QComboBox* cbbrealm = nullptr;
  QLineEdit* txtid = nullptr;
  QLabel* lblwhere = nullptr;  // where to get an id for the realm
  QPushButton* btncheck = nullptr;
  QLabel* lblcheck = nullptr;  // the check's answer
  QPushButton* btnsave = nullptr;
  QPushButton* btnclose = nullptr;
};

class SetupWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SetupWindow(QWidget* parent);
  const SetupWindowUi& ui() const { return ui_; }

  // Runs the launcher's check of the id shown; the answer goes to lblcheck.
  void btncheckClick();
  // Writes launch.conf and accepts the window.
  void btnsaveClick();

 private:
  void RealmChange();
  SetupWindowUi ui_;
};

class WelcomeWindow : public QDialog {
  Q_OBJECT
 public:
  explicit WelcomeWindow(QWidget* parent);
  QPushButton* mineButton() const { return mine_; }

 private:
  QPushButton* mine_ = nullptr;
};

// The set-up window over `parent`; when it saved, the program ends with
// kRestartOnNewSettings so the launcher starts it on the live world.
void OpenSetupWindow(QWidget* parent);

}  // namespace brontal
