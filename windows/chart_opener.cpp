#include "windows/chart_opener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <utility>

#include "platform/message.h"
#include "windows/texts.h"

namespace brontal {
namespace {

ChartOpener opener = nullptr;

}  // namespace

ChartOpener SetChartOpener(ChartOpener chartOpener) { return std::exchange(opener, chartOpener); }

QStringList ChartModulePaths() {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  const QString name = QStringLiteral("brontal-charts.so");
  return {programFolder.filePath(name),
          QDir::cleanPath(programFolder.filePath(QString::fromUtf8(BRONTAL_CHART_MODULE_FROM_BINDIR "/") + name))};
}

QWidget* OpenChart(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner) {
  if (!opener) {
    for (const QString& path : ChartModulePaths()) {
      if (!QFileInfo(path).isFile()) continue;
      // Every symbol resolved now, so a module that does not fit the program
      // fails here, not in the middle of drawing. It is never unloaded: its
      // windows' code stays in use.
      QLibrary module(path);
      module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
      if (module.load()) break;
      qWarning("brontal: %s", qPrintable(module.errorString()));
    }
    if (!opener) {
      ShowError(texts::WindowTextUtf8(texts::kChartModuleMissing));
      return nullptr;
    }
  }
  return opener(std::move(content), startList, endList, owner);
}

}  // namespace brontal
