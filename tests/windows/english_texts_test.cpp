// The English interface leaves no Russian behind: every window, made under
// English, shows its caption, labels, buttons, fields, lists and hints in
// English (what the catalogue test cannot see: a text never marked, or shown
// without its translation).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/translation.h"
#include "store/ids.h"
#include "tests/support/temp_work_dir.h"
#include "windows/about_window.h"
#include "windows/chart_content.h"
#include "windows/chart_window.h"
#include "windows/clan_window.h"
#include "windows/main_menu_window.h"
#include "windows/message_window.h"
#include "windows/player_window.h"
#include "windows/settings_window.h"
#include "windows/setup_window.h"

namespace brontal {
namespace {

// Every text a widget and its children show, each named by where it stands.
std::vector<std::pair<std::string, QString>> ShownTexts(QWidget* window) {
  std::vector<std::pair<std::string, QString>> texts;
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  // findChildren searches the whole tree below the window but leaves out the window itself, so it
  // is put in front by hand; without this its own caption and hint would go unread.
  widgets.prepend(window);
  for (QWidget* widget : widgets) {
    const std::string name = widget->objectName().toStdString();
    // Empty texts are collected too; the caller decides what counts as shown.
    texts.emplace_back(name + " title", widget->windowTitle());
    texts.emplace_back(name + " hint", widget->toolTip());
    if (auto* label = qobject_cast<QLabel*>(widget)) texts.emplace_back(name, label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts.emplace_back(name, button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      texts.emplace_back(name, edit->text());
      texts.emplace_back(name + " placeholder", edit->placeholderText());
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
      // Reads every entry, not just the current one, so a drop-down need not be opened to have its
      // rows checked.
      for (int i = 0; i < list->count(); ++i) texts.emplace_back(name + " item", list->itemText(i));
    }
  }
  return texts;
}

class EnglishTextsTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    // Must come before any window is made, since the test only reads the texts a window has after
    // its construction and never switches the language on an existing one.
    UseInterfaceLanguage(Language::English);
  }
};

TEST_F(EnglishTextsTest, EveryWindowShowsItsTextsInEnglish) {
  // One letter from the Cyrillic block, U+0400 to U+04FF, is enough to match, so a half-translated
  // "Clan Клан" fails as well.
  static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  // Holds factories, not windows: each window is built inside the loop, under the language set in
  // SetUp, and destroyed before the next is made.
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
      {"main menu", [] { return std::make_unique<MainMenuWindow>(); }},
      {"settings", [] { return std::make_unique<SettingsWindow>(nullptr); }},
      {"about", [] { return std::make_unique<AboutWindow>(nullptr); }},
      {"message", [] { return std::make_unique<MessageWindow>(nullptr); }},
      {"set-up", [] { return std::make_unique<SetupWindow>(nullptr); }},
      {"welcome", [] { return std::make_unique<WelcomeWindow>(nullptr); }},
      {"player", [] { return std::make_unique<PlayerWindow>(nullptr); }},
      {"clan", [] { return std::make_unique<ClanWindow>(nullptr); }},
      // The chart of a player without snapshots: its series and its sentence.
      {"chart",
       [] {
         // The file name and the AccountId below must carry the same number, 42. It is written
         // before the chart is constructed, and its path is relative to the working directory.
         test::WriteBytes("players/42.pst", "");
         // The owner stands in as the window under test; the two lists are its children, so they
         // live as long as it does. They stay empty and add no item texts.
         auto owner = std::make_unique<QWidget>();
         auto* start = new QComboBox(owner.get());
         auto* end = new QComboBox(owner.get());
         new ChartWindow(AccountChart("nick", AccountId::Require("42")), start, end, owner.get());
         return owner;
       }},
  };
  for (const auto& [what, make] : windows) {
    SCOPED_TRACE(what);
    const std::unique_ptr<QWidget> window = make();
    int shown = 0;
    for (const auto& [where, text] : ShownTexts(window.get())) {
      // EXPECT rather than ASSERT, so one run reports every Russian text in all the windows, each
      // with its place, such as "cbb1 item".
      EXPECT_FALSE(text.contains(cyrillic)) << where << ": " << text.toStdString();
      if (!text.isEmpty()) ++shown;
    }
    // Without this, a window that yields only empty texts would pass the check above.
    EXPECT_GT(shown, 0) << "no text read from the window";
  }
}

}  // namespace
}  // namespace brontal
