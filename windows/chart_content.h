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

class QComboBox;

namespace brontal {

// The plot is ~680 px wide: more than four points a pixel column draw nothing
// more than their first, lowest, highest and last, and cost time and memory.
inline constexpr int kChartColumns = 680;

struct ChartSeriesChoice {
  QString name;
  QColor colour;
  // The points drawn (DrawnPoints on kChartColumns columns): their indices
  // and values, and the lowest and highest value of the whole series.
  std::vector<int> drawn;
  std::vector<double> drawnValues;
  double low = 0;
  double high = 0;
  std::function<double(int)> value;     // one point's exact value, for the hover marker
  std::function<QString(double)> text;  // the value as the hover marker shows it
};

struct ChartContent {
  QString title;                      // the name after "График: ", upper-cased
  QString exportName;                 // the name that the default file names begin with
  bool byDate = false;                // x in milliseconds since the epoch; else the point's index
  std::vector<double> x;              // per point (byDate: on a clock without a time zone)
  std::function<QString(int)> label;  // per point: its stamp, or its date
  std::vector<ChartSeriesChoice> series;
  int firstSeries = 0;
  int secondSeries = -1;  // -1: none
  QString sentence;       // shown instead of the plot when there are fewer than two points
  // The x range (given the chart's x) of the period that the owner's two date
  // lists select, or none; both lists select a row.
  std::function<std::optional<std::pair<double, double>>(const std::vector<double>& x, const QComboBox* start,
                                                         const QComboBox* end)>
      band;
  // The CSV of the chart's data, made a piece at a time into the sink.
  std::function<void(const std::function<void(std::string_view)>& sink)> csv;
};

// A player's or member's snapshots (players/<id>.pst), every figure of the
// chart a series. The name is the player's, as saved (Windows-1251).
ChartContent AccountChart(std::string_view name, const AccountId& accountId);

// The clan rating over time from the members' snapshot files (a member
// without a file counts as one without snapshots; nothing is downloaded),
// and the member count used on each date as the second series.
ChartContent ClanChart(std::string_view clanName, const std::vector<AccountId>& members);

}  // namespace brontal
