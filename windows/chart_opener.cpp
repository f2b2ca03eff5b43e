#include "windows/chart_opener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <utility>

#include "platform/message.h"
#include "platform/seam.h"
#include "windows/texts.h"

namespace brontal {
namespace {

// Made at its first use: the chart window's code registers itself while the
// program's values are still being made (chart_window.cpp), in whatever order.
Seam<ChartOpener>& OpenerSeam() {
  static Seam<ChartOpener> seam;
  return seam;
}

}  // namespace

ChartOpener SetChartOpener(ChartOpener opener) { return OpenerSeam().Exchange(opener); }

QStringList ChartModulePaths() {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  const QString name = QStringLiteral("brontal-charts.so");
  return {programFolder.filePath(name),
          QDir::cleanPath(programFolder.filePath(QString::fromUtf8(BRONTAL_CHART_MODULE_FROM_BINDIR "/") + name))};
}

QWidget* OpenChart(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner) {
  if (!OpenerSeam().get()) {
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
    if (!OpenerSeam().get()) {
      ShowError(texts::WindowTextUtf8(texts::kChartModuleMissing));
      return nullptr;
    }
  }
  return OpenerSeam().get()(std::move(content), startList, endList, owner);
}

}  // namespace brontal
