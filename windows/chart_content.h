#pragma once
// What one chart window shows, read from the snapshot files: its points (x
// and a label each), the series the user can choose from, how the period
// band maps to x, the CSV of its data and the default file name.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/ids.h"

namespace brontal {

struct ChartSeriesChoice {
  QString name;
  QColor colour;
  std::vector<double> values;           // one per point
  std::function<QString(double)> text;  // the value as the hover marker shows it
};

struct ChartContent {
  QString title;        // the name after "График: ", upper-cased
  QString exportName;   // the name that the default file names begin with
  bool byDate = false;  // x in milliseconds since the epoch; else the point's index
  std::vector<double> x;
  QStringList labels;  // per point: its stamp, or its date
  std::vector<ChartSeriesChoice> series;
  int firstSeries = 0;
  int secondSeries = -1;  // -1: none
  QString sentence;       // shown instead of the plot when there are fewer than two points
  // The x range of the period whose stamps the two date lists select, or none.
  std::function<std::optional<std::pair<double, double>>(const QString& start, const QString& end)> band;
  std::function<std::string()> csv;
};

// A player's or member's snapshots (players/<id>.pst), every figure of the
// chart a series. The name is the player's, as saved (Windows-1251).
ChartContent AccountChart(std::string_view name, const AccountId& accountId);

// The clan rating over time from the members' snapshot files (a member
// without a file counts as one without snapshots; nothing is downloaded),
// and the member count used on each date as the second series.
ChartContent ClanChart(std::string_view clanName, const std::vector<AccountId>& members);

}  // namespace brontal
