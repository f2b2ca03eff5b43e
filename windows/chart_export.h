#pragma once
// Saving from the chart window: the save dialog behind a replaceable asker
// (tests answer it without a modal window), the default file name, and a
// write that either leaves the whole file or nothing at all.
#include <QByteArray>
#include <QString>
#include <functional>
#include <string_view>

class QWidget;

namespace brontal {

// Asks where to save: returns the chosen path, or an empty text when the user
// cancelled. The default is QFileDialog::getSaveFileName; nullptr restores it.
using SavePathAsker =
    std::function<QString(QWidget* parent, const QString& title, const QString& defaultPath, const QString& filter)>;
SavePathAsker SetSavePathAsker(SavePathAsker asker);  // returns the one it replaces
QString AskSavePath(QWidget* parent, const QString& title, const QString& defaultPath, const QString& filter);

// "<name>_<yyyy-MM-dd>.<extension>" in the user's documents folder (else the
// working folder): the name with every character that is not a Latin letter,
// a digit, '-' or '_' made '_', and today's date from the program's clock.
// The folder is the last one exported to (kept in the working folder's
// charts.ini) while it exists.
QString DefaultExportPath(const QString& name, const QString& extension);
// Keeps the folder of a file just exported for the next save dialog.
void RememberExportFolder(const QString& path);

// Writes the bytes through AtomicFile (platform/atomic_file.h): the target
// is replaced only when every byte was written, so a failure leaves neither a
// partial file nor a scratch file. On failure returns false with the reason
// in *error.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);
// The same for a text made a piece at a time: `produce` hands each piece to
// the sink it is given, in order, and they are written as they come. An
// exception from `produce` leaves the target as it was and goes on.
using ChunkSink = std::function<void(std::string_view piece)>;
bool WriteFileInChunks(const QString& path, const std::function<void(const ChunkSink&)>& produce, QString* error);

}  // namespace brontal
