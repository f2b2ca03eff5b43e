/*
 * Suggests where a chart export goes, asks the user, and writes the file. The suggested folder is
 * read from an ini file that RememberExportFolder updates, so one export steers the next. Both
 * writers share one path: WriteWholeFile hands its bytes to WriteFileInChunks as a single piece.
 * File access errors become a false result with a text, while exceptions from the producer pass
 * through to the caller.
 */
#include "windows/chart_export.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <optional>
#include <string>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "platform/seam.h"
#include "windows/texts.h"

namespace brontal {
namespace {

Seam<SavePathAsker> askerSeam;

// The charts' own settings in the working folder: setting.stg keeps its seven lines.
constexpr const char* kChartSettingsFile = "charts.ini";
constexpr const char* kExportFolderKey = "export/folder";

// Worked out at each call, so a stored folder is found again only while the working folder is the
// same.
QString ChartSettingsPath() { return QDir::current().filePath(QString::fromLatin1(kChartSettingsFile)); }

}  // namespace

SavePathAsker SetSavePathAsker(SavePathAsker asker) { return askerSeam.Exchange(std::move(asker)); }

QString AskSavePath(QWidget* parent, const QString& title, const QString& defaultPath, const QString& filter) {
  if (const SavePathAsker& asker = askerSeam.get()) return asker(parent, title, defaultPath, filter);
  return QFileDialog::getSaveFileName(parent, title, defaultPath, filter);
}

QString DefaultExportPath(const QString& name, const QString& extension) {
  QString stem;
  // Works on UTF-16 units, so a character outside the basic plane gives two underscores. "Clan
  // [AB]" becomes "Clan__AB_". A name wholly in Cyrillic turns into underscores and is not empty,
  // so the fallback below serves only an empty name.
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool plain =
        (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
    stem += plain ? c : QLatin1Char('_');
  }
  if (stem.isEmpty()) stem = QStringLiteral("brontal");
  const QString file =
      stem + QLatin1Char('_') + Now().date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('.') + extension;
  // The folder of the last export, while it is there; else the documents folder.
  QString folder =
      QSettings(ChartSettingsPath(), QSettings::IniFormat).value(QLatin1String(kExportFolderKey)).toString();
  // The empty test matters: QDir takes an empty path as the working folder, which exists, so the
  // documents folder would be skipped.
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::currentPath();
  return QDir(folder).filePath(file);
}

void RememberExportFolder(const QString& path) {
  QSettings settings(ChartSettingsPath(), QSettings::IniFormat);
  // Stored as an absolute path, so it doesn't shift with the working folder.
  settings.setValue(QLatin1String(kExportFolderKey), QFileInfo(path).absolutePath());
  settings.sync();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
  return WriteFileInChunks(
      path,
      [&bytes](const ChunkSink& sink) { sink(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))); },
      error);
}

bool WriteFileInChunks(const QString& path, const std::function<void(const ChunkSink&)>& produce, QString* error) {
  const std::string name = QFile::encodeName(path).toStdString();
  // Only the writer's own failures are told here; one of `produce` goes on.
  std::optional<AtomicFile> file;
  try {
    file.emplace(name, RewriteNames{name, name});
  } catch (const FileAccessError& failure) {
    if (error) *error = QString::fromStdString(failure.reason());
    return false;
  }
  qint64 total = 0;
  bool written = true;
  // After a failed piece the rest are counted but no longer written. With pieces of 4, 4 and 2
  // bytes and a failure at the second, the message still says 10.
  produce([&](std::string_view piece) {
    total += static_cast<qint64>(piece.size());
    if (written) written = file->TryWrite(piece) == 0;
  });
  if (!written) {
    // Told as the bytes the export could not write: the whole text's size.
    if (error) *error = texts::WindowText(texts::kShortWrite).arg(total);
    return false;
  }
  // Reached only when every piece was written; the commit can still fail, and is then reported
  // like a failed opening.
  try {
    file->Commit();
  } catch (const FileAccessError& failure) {
    if (error) *error = QString::fromStdString(failure.reason());
    return false;
  }
  return true;
}

}  // namespace brontal
