#include "windows/chart_export.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <utility>

#include "platform/file_errors.h"
#include "platform/locale_text.h"
#include "windows/texts.h"

namespace brontal {
namespace {

SavePathAsker& Asker() {
  static SavePathAsker asker;
  return asker;
}

// The charts' own settings in the working folder: setting.stg keeps its seven lines.
constexpr const char* kChartSettingsFile = "charts.ini";
constexpr const char* kExportFolderKey = "export/folder";

QString ChartSettingsPath() { return QDir::current().filePath(QString::fromLatin1(kChartSettingsFile)); }

// Why the file failed, in the user's words from the failed call's errno, as
// every file error of the program says it; Qt's own text (English) goes to
// the log.
QString FailureText(const QSaveFile& file, int error) {
  LogFileError(file.fileName().toStdString(), file.errorString().toStdString());
  return QString::fromStdString(SystemErrorText(error != 0 ? error : EIO));
}

}  // namespace

SavePathAsker SetSavePathAsker(SavePathAsker asker) { return std::exchange(Asker(), std::move(asker)); }

QString AskSavePath(QWidget* parent, const QString& title, const QString& defaultPath, const QString& filter) {
  if (auto& asker = Asker()) return asker(parent, title, defaultPath, filter);
  return QFileDialog::getSaveFileName(parent, title, defaultPath, filter);
}

QString DefaultExportPath(const QString& name, const QString& extension) {
  QString stem;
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
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::currentPath();
  return QDir(folder).filePath(file);
}

void RememberExportFolder(const QString& path) {
  QSettings settings(ChartSettingsPath(), QSettings::IniFormat);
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
  QSaveFile file(path);
  // Never fall back to writing the target itself: that could leave half a file.
  file.setDirectWriteFallback(false);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = FailureText(file, errno);
    return false;
  }
  qint64 total = 0;
  bool written = true;
  produce([&](std::string_view piece) {
    if (!written) return;
    const auto size = static_cast<qint64>(piece.size());
    written = file.write(piece.data(), size) == size;
    total += size;
  });
  written = written && file.flush();
  const int writeError = errno;
  // Qt buffers the write and may report a short flush as success (a file
  // size limit, a full disk): the scratch file's size is what counts.
  if (!written || file.size() != total) {
    if (error) {
      // Qt names no cause for a short write: the byte count says what failed.
      const QString said = file.errorString();
      const bool named = !written && !said.isEmpty() && said != QStringLiteral("Unknown error");
      *error = named ? FailureText(file, writeError) : texts::WindowText(texts::kShortWrite).arg(total);
    }
    file.cancelWriting();
    return false;
  }
  errno = 0;
  if (!file.commit()) {
    if (error) *error = FailureText(file, errno);
    return false;
  }
  return true;
}

}  // namespace brontal
