// The message window shows every text of the program whole: lines one font
// height apart, so the six-line failure texts fit the 337 x 105 label.
#include "windows/message_window.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <string>
#include <vector>

#include "platform/texts.h"
#include "tests/support/temp_work_dir.h"
#include "windows/control_builder.h"

namespace brontal {
namespace {

QString U(const std::string& text) { return QString::fromStdString(text); }

const std::string kRefreshFailed =
    "Не удалось обновить статистику!\n\r\n\rВозможные причины:\n\r1. Нет подключения к интернету\n\r2. Не правильно "
    "указан URL игрока\n\r3. Нет доступа к сайту WOT";
const std::string kClanFetchFailed =
    "Не удалось загрузить состав клана!\n\rВозможные причины:\n\r\n\r1. Недоступен сайт http://127.0.0.1:8480\n\r2. "
    "Нет соединения с интернетом\n\r3. Не отвечает локальный сервер статистики";

// Every fixed text the program shows through its message window, with the
// variable parts (names, counts, the site's address) at their usual sizes.
const std::vector<std::string>& MessageTexts() {
  static const std::vector<std::string> texts = {
      kRefreshFailed,
      kClanFetchFailed,
      "Не введен ник игрока!\r\nВвести ник игрока можно в настройках.",
      "Не введено название клана или введено не верно!\r\nВвести название клана можно в настройках",
      "Количество боев не изменилось",
      "Статистика игрока XNICKX обновлена и сохраненна!",
      "Статистика 45\\100 игроков клана IRONW\n\rобновлена и сохраненна!",
      "Ошибка открытия файла =\\",
      "XNICKX уже есть в базе!",
      "Игрок успешно добавлен!",
      "Игрок НЕ добавлен!",
      "Клан успешно добавлен!",
      "Клан НЕ добавлен!",
      texts::kAlreadyRunning,
  };
  return texts;
}

// The label alone, drawn in white on black: rows holding ink.
std::vector<bool> InkRows(QLabel* label) {
  QImage image(label->size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  std::vector<bool> rows(static_cast<size_t>(image.height()), false);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > 96) rows[static_cast<size_t>(y)] = true;
  return rows;
}

class MessageWindowTest : public test::WorkDirTest {};

TEST_F(MessageWindowTest, CarlitoIsTheFontItIsLaidOutFor) {
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Carlito")));
}

TEST_F(MessageWindowTest, EveryTextFitsTheLabel) {
  for (const std::string& text : MessageTexts()) {
    SCOPED_TRACE(text);
    const QSize size = MessageTextSize(U(text));
    EXPECT_LE(size.height(), 105);
    EXPECT_LE(size.width(), 337);
  }
  // The line step is the font's height, without leading.
  const QFontMetrics metrics(CarlitoFont(13));
  EXPECT_EQ(MessageTextSize(U(kRefreshFailed)).height(), 6 * (metrics.ascent() + metrics.descent()));
  EXPECT_EQ(MessageTextSize(QStringLiteral("a\r\nb\n\rc\rd\ne")).height(), 5 * metrics.height());
}

// What the window really draws: the six lines of both failure texts, each its
// own band of ink, the last one ending inside the label (nothing cut off).
TEST_F(MessageWindowTest, TheSixLineFailureTextsAreDrawnWhole) {
  MessageWindow window(nullptr);
  auto* label = window.findChild<QLabel*>(QStringLiteral("lbl2"));
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->size(), QSize(337, 105));
  for (const std::string& text : {kRefreshFailed, kClanFetchFailed}) {
    SCOPED_TRACE(text);
    label->setText(MessageLines(U(text)));
    const std::vector<bool> rows = InkRows(label);
    int bands = 0;
    for (size_t y = 0; y < rows.size(); ++y)
      if (rows[y] && (y == 0 || !rows[y - 1])) ++bands;
    EXPECT_EQ(bands, 5) << "six lines, one of them empty";
    EXPECT_FALSE(rows[rows.size() - 1] || rows[rows.size() - 2]) << "the last line runs into the label's edge";
  }
}

// A line wider than the label (a server's cause, a long nickname) goes on
// over lines of its own, broken at spaces, a word too wide alone between its
// characters; lines that fit stay as they are.
TEST_F(MessageWindowTest, ALineWiderThanTheLabelIsBrokenAtSpacesAndLosesNothing) {
  const QString fits = QStringLiteral("Не удалось обновить статистику!");
  const QString cause =
      QStringLiteral("Причина: игровой API не принял идентификатор приложения (INVALID_APPLICATION_ID).");
  const QString word = QString(80, QLatin1Char('W'));
  const struct {
    QString text;
    qsizetype lines;
  } cases[] = {{fits, 1}, {fits + QStringLiteral("\n\r\n\r") + cause, 4}, {word, 3}, {QString(), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QStringList lines = MessageLines(c.text).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_LE(MessageTextSize(c.text).width(), 337);
    // Joined back, the same words in the same order.
    QString original = c.text;
    original.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')).remove(QLatin1Char('\n')),
              original.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')));
  }
  EXPECT_EQ(MessageLines(fits), fits);
}

// An export's message names its file: the whole path beside the text when it
// fits, else the whole path on lines of its own broken after its slashes (a
// space in a folder's name kept), and only a path too long for the window
// shortened in its folders, the file name whole. Every line fits the label and
// the lines stay above the close button.
TEST_F(MessageWindowTest, AnExportsPathIsShownWholeWhereTheWindowHasRoomAndKeepsItsFileName) {
  const QString lead = QStringLiteral("Снимки статистики сохранены в файл ");
  const QFontMetrics metrics(CarlitoFont(13));
  enum class Shown { BesideTheText, Whole, Shortened };
  const QString longFolders = QStringLiteral("/home/user") + QStringLiteral("/a folder with a long name").repeated(12);
  const struct {
    QString path;
    const char* name;  // what the shown path must end with
    Shown shown;
  } cases[] = {
      {QStringLiteral("/home/a.csv"), "/a.csv", Shown::BesideTheText},
      {QString::fromUtf8(
           "/home/vladimir.konstantinopolsky/Документы/Бронтал/экспорт/2027/январь/NICKNAME_2027-01-01.csv"),
       "/NICKNAME_2027-01-01.csv", Shown::Whole},
      {QStringLiteral("/srv/builds/brontal/build-asan/tests/e2e/runs/work folder/chart.csv"), "chart.csv",
       Shown::Whole},
      {QStringLiteral(
           "/home/user/a_file_name_that_is_far_too_long_to_fit_the_message_window_on_one_line_at_all_2027.csv"),
       ".csv", Shown::Whole},
      {longFolders + QStringLiteral("/NICKNAME.csv"), "/NICKNAME.csv", Shown::Shortened},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const QString text = FilePathMessage(lead, c.path);
    const QStringList lines = MessageLines(text).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.back().endsWith(QString::fromUtf8(c.name))) << lines.back().toStdString();
    EXPECT_LE(MessageTextSize(text).width(), 337);
    EXPECT_LE(lines.size(), 5) << "the sixth line would run into the close button";
    switch (c.shown) {
      case Shown::BesideTheText:
        EXPECT_EQ(text, lead + c.path);
        break;
      case Shown::Whole:
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], lead.trimmed());
        EXPECT_EQ(lines.mid(1).join(QString()), c.path) << "every character, the spaces too";
        for (const QString& line : lines.mid(1, lines.size() - 2))
          EXPECT_TRUE(line.endsWith(QLatin1Char('/')) || metrics.horizontalAdvance(line + QLatin1Char('x')) > 337)
              << "broken after a slash unless a folder's name is wider than the label: " << line.toStdString();
        break;
      case Shown::Shortened:
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], lead.trimmed());
        EXPECT_TRUE(lines[1].contains(QChar(0x2026))) << "shortened in the middle";
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("/home/"))) << lines[1].toStdString();
        break;
    }
  }
  EXPECT_GT(metrics.horizontalAdvance(lead + cases[1].path), 337) << "the case must not fit";
}

}  // namespace
}  // namespace brontal
