#include "windows/chart_content.h"

#include <QLocale>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "presentation/chart_series.h"
#include "presentation/snapshot_csv.h"
#include "presentation/snapshot_figures.h"
#include "presentation/tab_values.h"
#include "store/paths.h"
#include "store/stat_record.h"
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

double DayX(const QDate& date) { return static_cast<double>(QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch()); }

}  // namespace

ChartContent AccountChart(std::string_view name, const AccountId& accountId) {
  const std::vector<TStatRecord> records = ReadSnapshots(accountId);
  const SnapshotAxis axis = MakeSnapshotAxis(records);
  ChartContent content;
  content.title = Upper(name);
  content.exportName = FromCp1251(name);
  content.byDate = axis.byDate;
  content.x = axis.x;
  content.labels = axis.stamps;
  for (const SnapshotFigure figure : kSnapshotFigures)
    content.series.push_back({FigureName(figure), FigureColour(figure), SeriesValues(records, figure),
                              [figure](double value) { return FigureText(value, figure); }});
  content.firstSeries = 0;   // РЭ
  content.secondSeries = 1;  // % побед
  if (records.empty()) {
    content.sentence = QString::fromUtf8(texts::kNoSnapshots);
  } else if (records.size() == 1) {
    content.sentence = QString::fromUtf8(texts::kOneSnapshotBefore) + axis.stamps.front() +
                       QString::fromUtf8(texts::kOneSnapshotAfter);
  }
  content.band = [x = axis.x, stamps = axis.stamps](const QString& start,
                                                    const QString& end) -> std::optional<std::pair<double, double>> {
    const auto band = PeriodBand(stamps, start, end);
    if (!band) return std::nullopt;
    return std::pair{x[static_cast<size_t>(band->first)], x[static_cast<size_t>(band->second)]};
  };
  // Read again at export: the window keeps no second copy of every record.
  content.csv = [accountId] { return SnapshotsCsv(ReadSnapshots(accountId)); };
  return content;
}

ChartContent ClanChart(std::string_view clanName, const std::vector<AccountId>& memberIds) {
  std::vector<std::vector<TStatRecord>> members;
  members.reserve(memberIds.size());
  for (const auto& id : memberIds) {
    if (!std::filesystem::exists(SnapshotFile(id))) continue;
    members.push_back(ReadSnapshots(id));
  }
  const std::vector<ClanRatingPoint> points = ClanRatingOverTime(members);
  ChartContent content;
  content.title = Upper(clanName);
  content.exportName = FromCp1251(clanName);
  content.byDate = true;
  ChartSeriesChoice rating{
      QString::fromUtf8(texts::kClanRatingSeries), QColor(51, 153, 255), {}, [](double v) { return Fixed2(v); }};
  ChartSeriesChoice count{QString::fromUtf8(texts::kMembersSeries), QColor(148, 148, 148), {}, [](double v) {
                            return IntText(static_cast<long long>(v));
                          }};
  const QLocale locale = CurrentLocale();
  for (const auto& point : points) {
    content.x.push_back(DayX(point.date));
    content.labels << locale.toString(point.date, QLocale::ShortFormat);
    rating.values.push_back(point.rating);
    count.values.push_back(point.members);
  }
  content.series = {rating, count};
  content.firstSeries = 0;
  content.secondSeries = 1;
  if (points.empty()) {
    content.sentence = QString::fromUtf8(texts::kNoClanSnapshots);
  } else if (points.size() == 1) {
    content.sentence = QString::fromUtf8(texts::kOneClanDateBefore) + content.labels.front() +
                       QString::fromUtf8(texts::kOneClanDateAfter);
  }
  // The band of the member's period on show, by the dates of its two stamps.
  content.band = [](const QString& start, const QString& end) -> std::optional<std::pair<double, double>> {
    const auto from = StampDateTime(ToCp1251(start));
    const auto to = StampDateTime(ToCp1251(end));
    if (!from || !to) return std::nullopt;
    const double a = DayX(from->date());
    const double b = DayX(to->date());
    return std::pair{std::min(a, b), std::max(a, b)};
  };
  content.csv = [points] { return ClanRatingCsv(points); };
  return content;
}

}  // namespace brontal
