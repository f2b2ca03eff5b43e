#include "windows/chart_window.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "platform/locale_text.h"
#include "platform/message.h"
#include "presentation/chart_series.h"
#include "windows/chart_export.h"
#include "windows/ui_kit.h"

namespace brontal {
namespace {

constexpr const char* kCaptionPrefix = "Бронтал  |  График: ";
constexpr QSize kWindowSize(760, 420);
constexpr QRect kViewPlace(0, 42, 760, 378);
constexpr int kMaxStampLabels = 5;  // a stamp label is ~120 px wide in Carlito 12
// The plot is ~680 px wide: more than four points a pixel column draw nothing
// more than their lowest and highest, and cost time and memory.
constexpr int kDrawnBuckets = 680;

// The chart's own colours: the pictures' dark greys, the program's text grey.
const QColor kPlotBackground(22, 22, 22);
const QColor kPlotBorder(70, 70, 70);
const QColor kGrid(46, 46, 46);
const QColor kAxisLine(90, 90, 90);
const QColor kBandFill(255, 255, 255, 26);
const QColor kBandEdge(200, 200, 200, 110);
const QColor kTipBackground(16, 16, 16, 235);
const QColor kTipText(210, 210, 210);

using Ui = ChartWindow::Ui;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Bottom to top: the background, the series lists, the two save labels.
const UiControl<Ui> kControls[] = {
    {&Ui::background,
     {.kind = ControlKind::Picture, .name = "img1", .geometry = {0, 0, 760, 420}, .picture = "chart_bg"}},
    {&Ui::firstLabel,
     {.kind = ControlKind::Label, .name = "lbl_series1", .geometry = {4, 10, 52, 21}, .text = "Ряд 1:", .fontPx = 13,
      .colour = kTextGrey, .alignment = kRight}},
    {&Ui::firstSeries,
     {.kind = ControlKind::DateList, .name = "cbb_series1", .geometry = {60, 10, 150, 21}, .fontPx = 13,
      .colour = kTextGrey, .hint = "Ряд на левой оси"}},
    {&Ui::secondLabel,
     {.kind = ControlKind::Label, .name = "lbl_series2", .geometry = {222, 10, 52, 21}, .text = "Ряд 2:", .fontPx = 13,
      .colour = kTextGrey, .alignment = kRight}},
    {&Ui::secondSeries,
     {.kind = ControlKind::DateList, .name = "cbb_series2", .geometry = {278, 10, 150, 21}, .fontPx = 13,
      .colour = kTextGrey, .hint = "Второй ряд, на правой оси"}},
    {&Ui::saveCsv,
     {.kind = ControlKind::ClickLabel, .name = "lbl_csv", .geometry = {548, 10, 100, 21}, .text = "Сохранить CSV",
      .fontPx = 13, .colour = kTextGrey, .alignment = Qt::AlignCenter,
      .hint = "Сохранить все снимки статистики в файл CSV"}},
    {&Ui::savePng,
     {.kind = ControlKind::ClickLabel, .name = "lbl_png", .geometry = {652, 10, 100, 21}, .text = "Сохранить PNG",
      .fontPx = 13, .colour = kTextGrey, .alignment = Qt::AlignCenter, .hint = "Сохранить график в файл PNG"}},
};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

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

std::pair<double, double> PaddedRange(const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  double a = *low;
  double b = *high;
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

ChartWindow::ChartWindow(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      content_(std::move(content)),
      start_(startList),
      end_(endList) {
  setObjectName(QStringLiteral("FormChart"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  setWindowTitle(Utf8(kCaptionPrefix) + content_.title);
  setWindowIcon(LoadPicture(QStringLiteral("app_icon")));
  setFont(CarlitoFont(13));
  BuildControls<Ui>(this, ui_, kControls);
  FixClientSize(this, kWindowSize);

  ui_.secondSeries->addItem(Utf8("нет"));
  for (const auto& series : content_.series) {
    ui_.firstSeries->addItem(series.name);
    ui_.secondSeries->addItem(series.name);
  }
  ui_.firstSeries->setCurrentIndex(content_.firstSeries);
  ui_.secondSeries->setCurrentIndex(content_.secondSeries + 1);
  for (QWidget* control : {static_cast<QWidget*>(ui_.saveCsv), static_cast<QWidget*>(ui_.savePng)})
    control->setCursor(Qt::PointingHandCursor);

  ui_.sentence = new QLabel(this);
  ui_.sentence->setObjectName(QStringLiteral("lbl_sentence"));
  ui_.sentence->setGeometry(40, 60, 680, 300);
  ui_.sentence->setAlignment(Qt::AlignCenter);
  ui_.sentence->setWordWrap(true);
  ui_.sentence->setFont(CarlitoFont(18));
  ui_.sentence->setText(content_.sentence);
  SetFontColour(ui_.sentence, kTextGrey);

  const bool plot = content_.x.size() >= 2;
  ui_.sentence->setVisible(!plot);
  for (QWidget* control : {static_cast<QWidget*>(ui_.firstLabel), static_cast<QWidget*>(ui_.firstSeries),
                           static_cast<QWidget*>(ui_.secondLabel), static_cast<QWidget*>(ui_.secondSeries)})
    control->setVisible(plot);
  ui_.savePng->setVisible(plot);
  ui_.saveCsv->setVisible(!content_.x.empty());
  sortedX_ = std::is_sorted(content_.x.begin(), content_.x.end());
  BuildChart();
  ui_.view->setVisible(plot);

  connect(ui_.firstSeries, &QComboBox::activated, this, Guarded([this](int) { SeriesChosen(); }));
  connect(ui_.secondSeries, &QComboBox::activated, this, Guarded([this](int) { SeriesChosen(); }));
  connect(ui_.saveCsv, &ClickablePicture::clicked, this, Guarded([this] { SaveCsv(); }));
  connect(ui_.savePng, &ClickablePicture::clicked, this, Guarded([this] { SavePng(); }));
  // The band follows the owner's lists, whoever changes them (the user, the
  // period rule, a refill after a refresh).
  for (QComboBox* list : {startList, endList})
    if (list) connect(list, &QComboBox::currentIndexChanged, this, [this](int) { UpdateBand(); });
  // A window to look at and leave: Escape closes it, as a viewer's would.
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
  if (plot) SeriesChosen();
  UpdateBand();
}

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

  QAbstractAxis* xAxis = nullptr;
  const double xMin = content_.x.empty() ? 0 : *std::min_element(content_.x.begin(), content_.x.end());
  double xMax = content_.x.empty() ? 1 : *std::max_element(content_.x.begin(), content_.x.end());
  if (xMax <= xMin) xMax = xMin + (content_.byDate ? 86400000.0 : 1.0);
  if (content_.byDate) {
    auto* axis = new QDateTimeAxis;
    const double days = (xMax - xMin) / 86400000.0;
    if (days < 4) {
      // A few days: the hour tells the ticks apart.
      axis->setFormat(AxisDateFormat() + QStringLiteral(" HH:mm"));
      axis->setTickCount(5);
    } else {
      // At most one tick a day, so that no two ticks carry the same date.
      axis->setFormat(AxisDateFormat());
      axis->setTickCount(std::min(static_cast<int>(std::floor(days)) + 1, 6));
    }
    axis->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(xMin)),
                   QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(xMax)));
    xAxis = axis;
  } else {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QStringList used;
    for (const int i : ThinnedLabels(static_cast<int>(content_.x.size()), kMaxStampLabels)) {
      const QString& label = content_.labels[i];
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
  const std::vector<int> drawn = DrawnPoints(series.values, kDrawnBuckets);
  points.reserve(static_cast<qsizetype>(drawn.size()));
  for (const int i : drawn) points.append({content_.x[static_cast<size_t>(i)], series.values[static_cast<size_t>(i)]});
  line->replace(points);
  line->setName(series.name);
  line->setPen(QPen(series.colour, 2));
  const auto [low, high] = PaddedRange(series.values);
  axis->setRange(low, high);
  axis->applyNiceNumbers();
  axis->setLabelsColor(slot == 0 ? kTextGrey : series.colour.lighter(115));
  axis->setLabelFormat(series.values.end() != std::find_if(series.values.begin(), series.values.end(),
                                                           [](double v) { return std::abs(v) >= 100000; })
                           ? QStringLiteral("%.0f")
                           : QStringLiteral("%.6g"));
  line->show();
  axis->show();
  dots_[slot]->setBrush(series.colour);
  dots_[slot]->setPen(QPen(QColor(235, 235, 235), 1.5));
}

void ChartWindow::SeriesChosen() {
  const int first = ui_.firstSeries->currentIndex();
  int second = ui_.secondSeries->currentIndex() - 1;
  if (second == first) second = -1;  // the same series twice is drawn once
  ShowSeries(0, first);
  ShowSeries(1, second);
  PlaceBand();
  PlaceHover();
}

QList<QPointF> ChartWindow::ShownPoints(int slot) const {
  if (shown_[static_cast<size_t>(slot)] < 0) return {};
  return lines_[static_cast<size_t>(slot)]->points();
}

void ChartWindow::UpdateBand() {
  bandX_.reset();
  if (start_ && end_ && content_.band && start_->currentIndex() >= 0 && end_->currentIndex() >= 0)
    bandX_ = content_.band(start_->currentText(), end_->currentText());
  PlaceBand();
}

void ChartWindow::PlaceBand() {
  if (!bandX_ || content_.x.size() < 2) {
    band_->hide();
    return;
  }
  const QRectF plot = chart_->plotArea();
  double left = chart_->mapToPosition({bandX_->first, 0}, lines_[0]).x();
  double right = chart_->mapToPosition({bandX_->second, 0}, lines_[0]).x();
  if (right - left < 4) {  // a period of one snapshot still shows
    const double middle = (left + right) / 2;
    left = middle - 2;
    right = middle + 2;
  }
  left = std::clamp(left, plot.left(), plot.right());
  right = std::clamp(right, plot.left(), plot.right());
  band_->setRect(QRectF(left, plot.top(), right - left, plot.height()));
  band_->show();
}

QRectF ChartWindow::BandRect() const { return band_->isVisible() ? band_->rect() : QRectF(); }

int ChartWindow::NearestPoint(double x) const {
  const auto& xs = content_.x;
  if (xs.empty()) return -1;
  if (sortedX_) {
    const auto it = std::lower_bound(xs.begin(), xs.end(), x);
    if (it == xs.begin()) return 0;
    if (it == xs.end()) return static_cast<int>(xs.size()) - 1;
    const auto before = it - 1;
    return static_cast<int>((x - *before <= *it - x) ? before - xs.begin() : it - xs.begin());
  }
  size_t best = 0;
  for (size_t i = 1; i < xs.size(); ++i)
    if (std::abs(xs[i] - x) < std::abs(xs[best] - x)) best = i;
  return static_cast<int>(best);
}

QString ChartWindow::HoverText() const {
  if (hover_ < 0) return {};
  const auto i = static_cast<size_t>(hover_);
  QString text = content_.labels[hover_];
  for (const int choice : shown_) {
    if (choice < 0) continue;
    const ChartSeriesChoice& series = content_.series[static_cast<size_t>(choice)];
    text += QLatin1Char('\n') + series.name + QStringLiteral(": ") + series.text(series.values[i]);
  }
  return text;
}

void ChartWindow::HoverAt(int index) {
  hover_ = (index >= 0 && static_cast<size_t>(index) < content_.x.size() && content_.x.size() >= 2) ? index : -1;
  PlaceHover();
}

void ChartWindow::PlaceHover() {
  if (hover_ < 0) {
    tipBox_->hide();
    for (auto* dot : dots_) dot->hide();
    return;
  }
  const auto i = static_cast<size_t>(hover_);
  QPointF anchor;
  for (int slot = 0; slot < 2; ++slot) {
    const int choice = shown_[static_cast<size_t>(slot)];
    if (choice < 0) {
      dots_[static_cast<size_t>(slot)]->hide();
      continue;
    }
    const double y = content_.series[static_cast<size_t>(choice)].values[i];
    const QPointF at = chart_->mapToPosition({content_.x[i], y}, lines_[static_cast<size_t>(slot)]);
    if (slot == 0) anchor = at;
    dots_[static_cast<size_t>(slot)]->setRect(QRectF(at.x() - 4, at.y() - 4, 8, 8));
    dots_[static_cast<size_t>(slot)]->show();
  }
  tip_->setText(HoverText());
  const QRectF textBox = tip_->boundingRect();
  const QRectF plot = chart_->plotArea();
  QRectF box(0, 0, textBox.width() + 12, textBox.height() + 8);
  box.moveTopLeft(anchor + QPointF(12, -box.height() - 10));
  if (box.right() > plot.right()) box.moveRight(anchor.x() - 12);
  if (box.left() < plot.left()) box.moveLeft(plot.left() + 2);
  if (box.top() < plot.top()) box.moveTop(anchor.y() + 12);
  if (box.bottom() > plot.bottom()) box.moveBottom(plot.bottom() - 2);
  tipBox_->setRect(box);
  tip_->setPos(box.topLeft() + QPointF(6, 4));
  tipBox_->show();
}

bool ChartWindow::Save(const QString& path, const QByteArray& bytes, const char* doneText) {
  QString error;
  if (!WriteWholeFile(path, bytes, &error)) {
    ShowError((Utf8("Не удалось сохранить файл ") + path + Utf8("\n\r") + error).toStdString());
    return false;
  }
  ShowError((Utf8(doneText) + path).toStdString());
  return true;
}

bool ChartWindow::SaveCsv() {
  const QString path = AskSavePath(this, Utf8("Сохранить снимки статистики"),
                                   DefaultExportPath(content_.exportName, QStringLiteral("csv")),
                                   Utf8("Файлы CSV (*.csv)"));
  if (path.isEmpty()) return false;
  return Save(path, QByteArray::fromStdString(content_.csv()), "Снимки статистики сохранены в файл ");
}

bool ChartWindow::SavePng() {
  const QString path = AskSavePath(this, Utf8("Сохранить график"),
                                   DefaultExportPath(content_.exportName, QStringLiteral("png")),
                                   Utf8("Рисунки PNG (*.png)"));
  if (path.isEmpty()) return false;
  QImage image(ui_.view->size(), QImage::Format_RGB32);
  image.fill(QColor(30, 30, 30));  // the pictures' background grey under the transparent view
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    ui_.view->render(&painter);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Save(path, bytes, "График сохранен в файл ");
}

ChartWindow* OpenChartWindow(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner) {
  // One chart per owner window: a new one takes the place of the old. The
  // charts die with their owner, which empties the pointer.
  static QHash<const QWidget*, QPointer<ChartWindow>> open;
  if (QPointer<ChartWindow> earlier = open.value(owner)) earlier->close();
  auto* window = new ChartWindow(std::move(content), startList, endList, owner);
  open.insert(owner, window);
  CentreOver(window, owner);
  window->show();
  return window;
}

}  // namespace brontal
