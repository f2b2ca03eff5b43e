// The chart window's plot: the chart in the program's dark style, its axes
// and series, the band and hover items, and the view that reports the mouse.
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "platform/locale_text.h"
#include "presentation/chart_series.h"
#include "windows/chart_window.h"
#include "windows/ui_kit.h"

namespace brontal {
namespace {

constexpr QRect kViewPlace(0, 42, 760, 378);
constexpr int kMaxStampLabels = 5;  // a stamp label is ~120 px wide in Carlito 12
constexpr int kMaxDateLabels = 6;
constexpr double kDayMs = 86400000.0;

// The chart's own colours: the pictures' dark greys, the program's text grey.
const QColor kPlotBackground(22, 22, 22);
const QColor kPlotBorder(70, 70, 70);
const QColor kGrid(46, 46, 46);
const QColor kAxisLine(90, 90, 90);
const QColor kBandFill(255, 255, 255, 26);
const QColor kBandEdge(200, 200, 200, 110);
const QColor kTipBackground(16, 16, 16, 235);
const QColor kTipText(210, 210, 210);

// The locale's short date with a four-digit year, as the stamps write it.
QString AxisDateFormat() {
  QString format = CurrentLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return format;
}

void StyleAxis(QAbstractAxis* axis, const QColor& labels) {
  axis->setLabelsFont(CarlitoFont(12));
  axis->setLabelsColor(labels);
  axis->setLinePenColor(kAxisLine);
  axis->setGridLineColor(kGrid);
  axis->setShadesVisible(false);
  axis->setMinorGridLineVisible(false);
}

// x on the clock without a zone, as the date and time it stands for.
QDate XDate(double x) { return QDate::fromJulianDay(2440588 + static_cast<qint64>(std::floor(x / kDayMs))); }
QTime XTime(double x) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(x - std::floor(x / kDayMs) * kDayMs)); }

std::pair<double, double> PaddedRange(double a, double b) {
  const double pad = b > a ? (b - a) * 0.06 : std::max(1.0, std::abs(a) * 0.05);
  // Counts and shares never go below zero; neither does their axis.
  return {a >= 0 ? std::max(0.0, a - pad) : a - pad, b + pad};
}

// The chart view: mouse moves over the plot show the hover marker of the
// nearest point.
class HoverChartView : public QChartView {
 public:
  HoverChartView(QChart* chart, ChartWindow* window, QWidget* parent) : QChartView(chart, parent), window_(window) {
    setMouseTracking(true);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    QChartView::mouseMoveEvent(event);
    const QPointF inChart = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    if (!chart()->plotArea().adjusted(-8, -8, 8, 8).contains(inChart) || chart()->series().isEmpty()) {
      window_->HoverAt(-1);
      return;
    }
    const QPointF value = chart()->mapToValue(inChart, chart()->series().first());
    window_->HoverAt(window_->NearestPoint(value.x()));
  }
  void leaveEvent(QEvent* event) override {
    QChartView::leaveEvent(event);
    window_->HoverAt(-1);
  }

 private:
  ChartWindow* window_;
};

}  // namespace

void ChartWindow::BuildChart() {
  chart_ = new QChart();
  chart_->setTheme(QChart::ChartThemeDark);  // dark defaults first, then the program's own colours
  chart_->setBackgroundVisible(false);
  chart_->setBackgroundRoundness(0);
  chart_->setPlotAreaBackgroundVisible(true);
  chart_->setPlotAreaBackgroundBrush(kPlotBackground);
  chart_->setPlotAreaBackgroundPen(QPen(kPlotBorder));
  chart_->setMargins(QMargins(4, 0, 4, 2));
  chart_->legend()->setAlignment(Qt::AlignTop);
  chart_->legend()->setFont(CarlitoFont(13));
  chart_->legend()->setLabelColor(kTextGrey);
  chart_->legend()->setBackgroundVisible(false);
  chart_->setAnimationOptions(QChart::NoAnimation);
  // The value axes' numbers in the locale's form, without grouping, as the tabs write them.
  QLocale numbers = CurrentLocale();
  numbers.setNumberOptions(QLocale::OmitGroupSeparator);
  chart_->setLocale(numbers);
  chart_->setLocalizeNumbers(true);

  QAbstractAxis* xAxis = nullptr;
  const double xMin = content_.x.empty() ? 0 : *std::min_element(content_.x.begin(), content_.x.end());
  double xMax = content_.x.empty() ? 1 : *std::max_element(content_.x.begin(), content_.x.end());
  if (xMax <= xMin) xMax = xMin + (content_.byDate ? 86400000.0 : 1.0);
  if (content_.byDate) {
    // Labelled by us, not by a date-time axis, which would read x in the
    // machine's time zone: x is the stamps' own day and time.
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const bool hours = (xMax - xMin) / kDayMs < 4;  // a few days: the hour tells the ticks apart
    const QLocale locale = CurrentLocale();
    QStringList used;
    for (const double tick : DateTicks(xMin, xMax, kMaxDateLabels)) {
      QString label = locale.toString(XDate(tick), AxisDateFormat());
      if (hours) label += QLatin1Char(' ') + XTime(tick).toString(QStringLiteral("HH:mm"));
      if (used.contains(label)) continue;  // an axis label must be unique
      used << label;
      axis->append(label, tick);
    }
    axis->setRange(xMin, xMax);
    xAxis = axis;
  } else {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QStringList used;
    for (const int i : ThinnedLabels(static_cast<int>(content_.x.size()), kMaxStampLabels)) {
      const QString label = content_.label(i);
      if (used.contains(label)) continue;  // an axis label must be unique
      used << label;
      axis->append(label, content_.x[static_cast<size_t>(i)]);
    }
    axis->setRange(xMin, xMax);
    xAxis = axis;
  }
  StyleAxis(xAxis, kTextGrey);
  chart_->addAxis(xAxis, Qt::AlignBottom);
  for (int slot = 0; slot < 2; ++slot) {
    yAxes_[slot] = new QValueAxis;
    StyleAxis(yAxes_[slot], kTextGrey);
    yAxes_[slot]->setTickCount(6);
    if (slot == 1) yAxes_[slot]->setGridLineVisible(false);  // one grid, the left axis's
    chart_->addAxis(yAxes_[slot], slot == 0 ? Qt::AlignLeft : Qt::AlignRight);
    lines_[slot] = new QLineSeries;
    chart_->addSeries(lines_[slot]);
    lines_[slot]->attachAxis(xAxis);
    lines_[slot]->attachAxis(yAxes_[slot]);
  }

  band_ = new QGraphicsRectItem(chart_);
  band_->setBrush(kBandFill);
  band_->setPen(QPen(kBandEdge, 1));
  band_->setZValue(1.5);  // over the plot area, under the grid and the series
  band_->hide();
  for (auto& dot : dots_) {
    dot = new QGraphicsEllipseItem(chart_);
    dot->setZValue(20);
    dot->hide();
  }
  tipBox_ = new QGraphicsRectItem(chart_);
  tipBox_->setBrush(kTipBackground);
  tipBox_->setPen(QPen(kAxisLine));
  tipBox_->setZValue(21);
  tipBox_->hide();
  tip_ = new QGraphicsSimpleTextItem(tipBox_);
  tip_->setFont(CarlitoFont(13));
  tip_->setBrush(kTipText);

  ui_.view = new HoverChartView(chart_, this, this);
  ui_.view->setObjectName(QStringLiteral("chart_view"));
  ui_.view->setGeometry(kViewPlace);
  ui_.view->setRenderHint(QPainter::Antialiasing, true);
  ui_.view->setFrameShape(QFrame::NoFrame);
  ui_.view->setStyleSheet(QStringLiteral("background: transparent;"));  // the striped background shows around
  ui_.view->setBackgroundBrush(Qt::NoBrush);
  connect(chart_, &QChart::plotAreaChanged, this, [this](const QRectF&) {
    PlaceBand();
    PlaceHover();
  });
}

void ChartWindow::ShowSeries(int slot, int choice) {
  QLineSeries* line = lines_[slot];
  QValueAxis* axis = yAxes_[slot];
  shown_[slot] = choice;
  if (choice < 0 || content_.x.empty()) {
    line->clear();
    line->hide();
    axis->hide();
    return;
  }
  const ChartSeriesChoice& series = content_.series[static_cast<size_t>(choice)];
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(series.drawn.size()));
  for (size_t k = 0; k < series.drawn.size(); ++k)
    points.append({content_.x[static_cast<size_t>(series.drawn[k])], series.drawnValues[k]});
  line->replace(points);
  line->setName(series.name);
  line->setPen(QPen(series.colour, 2));
  const auto [low, high] = PaddedRange(series.low, series.high);
  axis->setRange(low, high);
  axis->applyNiceNumbers();
  axis->setLabelsColor(slot == 0 ? kTextGrey : series.colour.lighter(115));
  axis->setLabelFormat(std::max(std::abs(series.low), std::abs(series.high)) >= 100000 ? QStringLiteral("%.0f")
                                                                                       : QStringLiteral("%.6g"));
  line->show();
  axis->show();
  dots_[slot]->setBrush(series.colour);
  dots_[slot]->setPen(QPen(QColor(235, 235, 235), 1.5));
}

}  // namespace brontal
