#include "windows/chart_content.h"

#include <QComboBox>
#include <QLocale>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "platform/stamp_reader.h"
#include "presentation/chart_series.h"
#include "presentation/snapshot_csv.h"
#include "presentation/snapshot_figures.h"
#include "presentation/snapshot_list_model.h"
#include "presentation/tab_values.h"
#include "store/paths.h"
#include "store/stat_record.h"
#include "windows/period.h"
#include "windows/texts.h"

namespace brontal {
namespace {

// The tab colours: the rating tab's blue for the ratings, the general tab's
// reds for the shares, the battle tab's green for damage, the experience
// tab's yellow-green for experience.
QColor FigureColour(SnapshotFigure figure) {
  switch (figure) {
    case SnapshotFigure::Er:
      return {51, 153, 255};
    case SnapshotFigure::WinShare:
      return {189, 79, 79};
    case SnapshotFigure::DamagePerBattle:
      return {123, 174, 78};
    case SnapshotFigure::XpPerBattle:
      return {159, 174, 78};
    case SnapshotFigure::SurvivalShare:
      return {226, 150, 150};
  }
  return {148, 148, 148};
}

QString Upper(std::string_view cp1251) { return FromCp1251(UpperLatin(std::string(cp1251))); }

}  // namespace

ChartContent AccountChart(std::string_view name, const AccountId& accountId) {
  // One pass over the file: x and the drawn points of every figure; a
  // point's stamp and exact values come from its record when asked for.
  SnapshotSeries series = ReadSnapshotSeries(accountId, kChartColumns);
  const size_t count = series.x.size();
  ChartContent content;
  content.title = Upper(name);
  content.exportName = FromCp1251(name);
  content.byDate = series.byDate;
  content.x = std::move(series.x);
  content.label = [accountId](int i) { return FromCp1251(SnapshotStamp(accountId, static_cast<std::uint64_t>(i))); };
  for (size_t f = 0; f < kSnapshotFigures.size(); ++f) {
    const SnapshotFigure figure = kSnapshotFigures[f];
    DrawnSeries& drawn = series.figures[f];
    ChartSeriesChoice choice{FigureName(figure),
                             FigureColour(figure),
                             std::move(drawn.indices),
                             std::move(drawn.values),
                             drawn.low,
                             drawn.high,
                             [accountId, figure](int i) {
                               const auto record = ReadSnapshotAt(accountId, static_cast<std::uint64_t>(i));
                               return record ? Figure(*record, figure) : 0.0;
                             },
                             [figure](double value) { return FigureText(value, figure); }};
    content.series.push_back(std::move(choice));
  }
  content.firstSeries = 0;   // РЭ
  content.secondSeries = 1;  // % побед
  if (count == 0) {
    content.sentence = texts::WindowText(texts::kNoSnapshots);
  } else if (count == 1) {
    content.sentence = texts::WindowText(texts::kOneSnapshot, {FromCp1251(series.firstStamp).toStdString()});
  }
  content.band = [accountId, byDate = content.byDate](
                     const std::vector<double>& x, const QComboBox* start,
                     const QComboBox* end) -> std::optional<std::pair<double, double>> {
    // While the lists' model is this file as it is, a row is the snapshot at
    // that position, so each of equal stamps is shaded where it lies. Else the
    // stamps shown are all there is: the later of equal ones, as the period
    // loads them. A file gone since the chart was read shades nothing.
    try {
      const auto* lists = qobject_cast<const SnapshotListModel*>(start->model());
      const bool byRow = lists && lists == end->model() && lists->accountId() == accountId && lists->current();
      const auto position = [&](const DateChoice& choice) -> long long {
        const long long i = byRow ? choice.row : LastSnapshotWithStamp(accountId, x, byDate, choice.stamp);
        // A snapshot stored after the chart was read has no point in it.
        return i < static_cast<long long>(x.size()) ? i : -1;
      };
      const long long first = position(ChosenDate(start));
      const long long last = first < 0 ? -1 : position(ChosenDate(end));
      if (first < 0 || last < 0) return std::nullopt;
      return std::pair{x[static_cast<size_t>(std::min(first, last))], x[static_cast<size_t>(std::max(first, last))]};
    } catch (const FileAccessError&) {
      return std::nullopt;
    }
  };
  // Read again at export, a chunk at a time: the window keeps no copy of the records.
  content.csv = [accountId](const std::function<void(std::string_view)>& sink) { WriteSnapshotsCsv(accountId, sink); };
  return content;
}

ChartContent ClanChart(std::string_view clanName, const std::vector<AccountId>& memberIds) {
  const std::vector<ClanRatingPoint> points = ClanRatingFromFiles(memberIds);
  ChartContent content;
  content.title = Upper(clanName);
  content.exportName = FromCp1251(clanName);
  content.byDate = true;
  std::vector<double> ratings;
  std::vector<double> counts;
  auto labels = std::make_shared<QStringList>();
  const QLocale locale = CurrentLocale();
  for (const auto& point : points) {
    content.x.push_back(DayX(point.date.toJulianDay()));
    *labels << locale.toString(point.date, QLocale::ShortFormat);
    ratings.push_back(point.rating);
    counts.push_back(point.members);
  }
  content.label = [labels](int i) { return labels->at(i); };
  const auto choice = [](const char* name, const QColor& colour, std::vector<double> values,
                         std::function<QString(double)> text) {
    ChartSeriesChoice series{texts::WindowText(name), colour, DrawnPoints(values, kChartColumns), {}, 0, 0, {},
                             std::move(text)};
    for (const int i : series.drawn) series.drawnValues.push_back(values[static_cast<size_t>(i)]);
    if (!values.empty()) {
      const auto [low, high] = std::minmax_element(values.begin(), values.end());
      series.low = *low;
      series.high = *high;
    }
    series.value = [values = std::move(values)](int i) { return values[static_cast<size_t>(i)]; };
    return series;
  };
  content.series = {
      choice(texts::kClanRatingSeries, QColor(51, 153, 255), std::move(ratings), [](double v) { return Fixed2(v); }),
      // The battle tab's green: in the axes' grey the line would hide among them.
      choice(texts::kMembersSeries, FigureColour(SnapshotFigure::DamagePerBattle), std::move(counts),
             [](double v) { return IntText(static_cast<long long>(v)); })};
  content.firstSeries = 0;
  content.secondSeries = 1;
  if (points.empty()) {
    content.sentence = texts::WindowText(texts::kNoClanSnapshots);
  } else if (points.size() == 1) {
    content.sentence = texts::WindowText(texts::kOneClanDate, {labels->front().toStdString()});
  }
  // The band of the member's period on show, by the dates of its two stamps.
  content.band = [](const std::vector<double>&, const QComboBox* start,
                    const QComboBox* end) -> std::optional<std::pair<double, double>> {
    StampReader reader(CurrentLocale());
    const auto from = reader.Read(ChosenDate(start).stamp);
    const auto to = reader.Read(ChosenDate(end).stamp);
    if (!from || !to) return std::nullopt;
    const double a = DayX(from->julianDay);
    const double b = DayX(to->julianDay);
    return std::pair{std::min(a, b), std::max(a, b)};
  };
  content.csv = [points](const std::function<void(std::string_view)>& sink) { sink(ClanRatingCsv(points)); };
  return content;
}

}  // namespace brontal
