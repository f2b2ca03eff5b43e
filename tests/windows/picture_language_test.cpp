// The pictures that carry words come in Russian and in English: the committed
// PNGs are what the picture generator draws, every picture with words is in
// both sets at one size, and a window shows the set of the interface language.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <type_traits>

#include "platform/language.h"
#include "platform/translation.h"
#include "tests/support/temp_work_dir.h"
#include "windows/clan_window.h"
#include "windows/control_builder.h"
#include "windows/main_menu_window.h"
#include "windows/pictures/picturegen.h"
#include "windows/player_window.h"
#include "windows/settings_window.h"

namespace brontal {
namespace {

using pictures::Words;

const QDir& Russian() {
  static const QDir folder(QStringLiteral(BRONTAL_PICTURES_DIR));
  return folder;
}
const QDir& English() {
  static const QDir folder(QStringLiteral(BRONTAL_PICTURES_DIR "/en"));
  return folder;
}

// A committed picture as a window shows it (through a pixmap, as the program
// showed the PNGs when it decoded them).
QImage Committed(const QDir& folder, const std::string& name) {
  return QPixmap::fromImage(QImage(folder.filePath(QString::fromStdString(name) + QStringLiteral(".png")), "PNG"))
      .toImage();
}

std::set<std::string> PngNames(const QDir& folder) {
  std::set<std::string> names;
  for (const QString& file : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
    names.insert(file.chopped(4).toStdString());
  return names;
}

// The interface language is put back by the program state the fixture holds.
class PictureLanguageTest : public test::WorkDirTest {
 protected:
  static void Use(Language language) { UseInterfaceLanguage(language); }
};

// A stale PNG (a word changed in the generator, the pictures not redrawn) or a
// picture with words left out of the English set fails here.
TEST_F(PictureLanguageTest, TheCommittedPicturesWithWordsAreWhatTheGeneratorDraws) {
  std::set<std::string> drawn;
  std::set<std::string> worded;
  for (const auto& [name, painter] : pictures::Registry()) {
    drawn.insert(name);
    if (!painter.worded) continue;
    worded.insert(name);
    for (const Words words : pictures::kAllWords) {
      const QDir& folder = words == Words::English ? English() : Russian();
      SCOPED_TRACE(folder.dirName().toStdString() + "/" + name);
      const QImage committed = QImage(folder.filePath(QString::fromStdString(name) + QStringLiteral(".png")), "PNG");
      ASSERT_FALSE(committed.isNull());
      EXPECT_EQ(committed.convertToFormat(QImage::Format_ARGB32),
                painter.draw(words).convertToFormat(QImage::Format_ARGB32));
    }
  }
  EXPECT_EQ(PngNames(Russian()), drawn) << "a committed picture the generator does not draw";
  EXPECT_EQ(PngNames(English()), worded);
  // The main menu's name and bars, the settings headings and both windows' tabs.
  EXPECT_EQ(worded.size(), 24u);
}

TEST_F(PictureLanguageTest, EveryPictureWithWordsIsInBothSetsAtOneSizeWithOtherWords) {
  const std::set<std::string> english = PngNames(English());
  ASSERT_FALSE(english.empty());
  for (const std::string& name : english) {
    SCOPED_TRACE(name);
    const QImage russian = Committed(Russian(), name);
    const QImage translated = Committed(English(), name);
    ASSERT_FALSE(russian.isNull()) << "no Russian picture of that name";
    EXPECT_EQ(translated.size(), russian.size());
    EXPECT_EQ(translated.format(), russian.format());
    EXPECT_NE(translated, russian) << "the English picture shows the Russian words";
  }
}

// Under either language LoadPicture gives that language's picture where it
// has one, else the one picture both share; Russian is the committed set.
TEST_F(PictureLanguageTest, LoadPictureGivesTheInterfaceLanguagesSet) {
  const std::set<std::string> english = PngNames(English());
  for (const Language language : {Language::Russian, Language::English}) {
    Use(language);
    for (const std::string& name : PngNames(Russian())) {
      const bool translated = language == Language::English && english.count(name);
      SCOPED_TRACE((translated ? "en/" : "") + name);
      const QImage expected = Committed(translated ? English() : Russian(), name);
      EXPECT_EQ(LoadPicture(QString::fromStdString(name)).toImage(), expected);
    }
    EXPECT_TRUE(LoadPicture(QStringLiteral("no_such_picture")).isNull());
  }
}

// The windows that show pictures with words, made under each language.
TEST_F(PictureLanguageTest, AWindowShowsItsLanguagesPictures) {
  const struct {
    const char* control;
    const char* picture;
    bool worded;
  } mainMenu[] = {{"img1", "main_bg", true},   {"img2", "btn_player", true},  {"img7", "btn_player_on", true},
                  {"img4", "btn_exit", true},  {"img9", "btn_exit_on", true}, {"img5", "icon_info", false},
                  {"img6", "icon_gear", false}},
    statistics[] = {{"img_tab_1", "tab_1", true},
                    {"img_tabon_1", "tabon_1", true},
                    {"img_tab_3", "tab_3", true},
                    {"img_tabon_4", "tabon_4", true},
                    {"img1", "player_bg", false}},
    clan[] = {{"img_tab_2", "clan_tab_2", true}, {"img_tabon_3", "clan_tabon_3", true}, {"img1", "clan_bg", false}},
    settings[] = {{"img1", "settings_bg", true}, {"imgon", "box_on", false}};
  for (const Language language : {Language::Russian, Language::English}) {
    Use(language);
    const bool inEnglish = language == Language::English;
    MainMenuWindow menu;
    PlayerWindow player(&menu);
    ClanWindow clanWindow(&menu);
    SettingsWindow settingsWindow(&menu);
    const struct {
      QWidget* window;
      std::span<const std::remove_extent_t<decltype(mainMenu)>> rows;
    } windows[] = {{&menu, mainMenu}, {&player, statistics}, {&clanWindow, clan}, {&settingsWindow, settings}};
    for (const auto& [window, rows] : windows) {
      for (const auto& row : rows) {
        SCOPED_TRACE(std::string(inEnglish ? "English " : "Russian ") + row.control + " " + row.picture);
        auto* label = window->findChild<QLabel*>(QString::fromLatin1(row.control));
        ASSERT_NE(label, nullptr);
        const QImage expected = Committed(inEnglish && row.worded ? English() : Russian(), row.picture);
        EXPECT_EQ(label->pixmap().toImage(), expected);
        EXPECT_EQ(label->size(), expected.size());
      }
    }
  }
}

}  // namespace
}  // namespace brontal
