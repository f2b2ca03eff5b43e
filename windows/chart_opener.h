#pragma once
// The chart window is a module of its own (brontal-charts.so), loaded at the
// first chart the user opens: Qt Charts and the OpenGL libraries it pulls in
// then cost the program's start nothing. A program that links the chart
// window's code (the tests) needs no module.
#include <QStringList>

#include "windows/chart_content.h"

class QComboBox;
class QWidget;

namespace brontal {

using ChartOpener = QWidget* (*)(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner);
// The chart window's code sets itself as the opener when it is linked or
// loaded.
ChartOpener SetChartOpener(ChartOpener opener);  // returns the one it replaces

// Opens a chart window over the owner, as OpenChartWindow (chart_window.h)
// does, loading the module first when no opener is registered yet. nullptr
// when the module cannot be loaded: the user is told so.
QWidget* OpenChart(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner);

// Where the program looks for the module: beside itself in the build tree,
// then in the installed tree's library folder.
QStringList ChartModulePaths();

}  // namespace brontal
