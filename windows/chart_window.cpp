/*
 * Draws one or two series over shared x values in a window of its own, shades the period picked in
 * the owner's two date lists, and exports the result as CSV or PNG. The constructor fills the
 * controls, has BuildChart make the chart items, and only then asks for the first drawing, because
 * the placing methods use those items. State is kept in data terms: shown_ holds the series of
 * each slot, bandX_ the shaded x range, hover_ the marked point. PlaceBand and PlaceHover turn
 * that state into pixels and have to run again whenever it changes. OpenChartWindow keeps one
 * chart per owner, and the chart opener reaches it through a registered function.
 */
#include "windows/chart_window.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPoint>
#include <QShortcut>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "platform/message.h"
#include "windows/chart_export.h"
#include "windows/chart_opener.h"
#include "windows/message_window.h"
#include "windows/texts.h"
#include "windows/ui_kit.h"

namespace brontal {
namespace {

constexpr QSize kWindowSize(760, 420);
constexpr int kPngTitleHeight = 28;  // the strip above the chart in an exported picture

using Ui = ChartWindow::Ui;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Bottom to top: the background, the series lists, the two save labels.
const UiControl<Ui> kControls[] = {
    {&Ui::background,
     {.kind = ControlKind::Picture, .name = "img1", .geometry = {0, 0, 760, 420}, .picture = "chart_bg"}},
    {&Ui::firstLabel,
     {.kind = ControlKind::Label,
      .name = "lbl_series1",
      .geometry = {4, 10, 52, 21},
      .text = QT_TRANSLATE_NOOP("windows", "Ряд 1:"),
      .fontPx = 13,
      .colour = kTextGrey,
      .alignment = kRight}},
    {&Ui::firstSeries,
     {.kind = ControlKind::DateList,
      .name = "cbb_series1",
      .geometry = {60, 10, 150, 21},
      .fontPx = 13,
      .colour = kTextGrey,
      .hint = QT_TRANSLATE_NOOP("windows", "Ряд на левой оси")}},
    {&Ui::secondLabel,
     {.kind = ControlKind::Label,
      .name = "lbl_series2",
      .geometry = {222, 10, 52, 21},
      .text = QT_TRANSLATE_NOOP("windows", "Ряд 2:"),
      .fontPx = 13,
      .colour = kTextGrey,
      .alignment = kRight}},
    {&Ui::secondSeries,
     {.kind = ControlKind::DateList,
      .name = "cbb_series2",
      .geometry = {278, 10, 150, 21},
      .fontPx = 13,
      .colour = kTextGrey,
      .hint = QT_TRANSLATE_NOOP("windows", "Второй ряд, на правой оси")}},
    {&Ui::saveCsv,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl_csv",
      .geometry = {548, 10, 100, 21},
      .text = QT_TRANSLATE_NOOP("windows", "Сохранить CSV"),
      .fontPx = 13,
      .colour = kTextGrey,
      .alignment = Qt::AlignCenter,
      .hint = QT_TRANSLATE_NOOP("windows", "Сохранить все снимки статистики в файл CSV")}},
    {&Ui::savePng,
     {.kind = ControlKind::ClickLabel,
      .name = "lbl_png",
      .geometry = {652, 10, 100, 21},
      .text = QT_TRANSLATE_NOOP("windows", "Сохранить PNG"),
      .fontPx = 13,
      .colour = kTextGrey,
      .alignment = Qt::AlignCenter,
      .hint = QT_TRANSLATE_NOOP("windows", "Сохранить график в файл PNG")}},
};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Where an owner window keeps the series last chosen in its charts, one
// place per set of series (an account's charts, a clan's).
QByteArray ChoiceProperty(const ChartContent& content) {
  // The key lists the series names in order, so series A and B give "brontalChartSeries:A:B". The
  // stored value is a pair of list positions, which means something only for the same names in the
  // same order.
  QByteArray name = "brontalChartSeries";
  for (const auto& series : content.series) name += ':' + series.name.toUtf8();
  return name;
}

}  // namespace

// The parameter content is moved into content_ first, so the body reads only content_. Either date
// list may be null, and then there is no band and no period in the picture's title.
ChartWindow::ChartWindow(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      content_(std::move(content)),
      start_(startList),
      end_(endList) {
  setObjectName(QStringLiteral("FormChart"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  setWindowTitle(texts::WindowText(texts::kChartTitlePrefix) + content_.title);
  setWindowIcon(LoadPicture(QStringLiteral("app_icon")));
  setFont(CarlitoFont(13));
  BuildControls<Ui>(this, ui_, kControls);
  FixClientSize(this, kWindowSize);

  // This extra first entry shifts the second list by one: entry 0 means no second series and entry
  // n + 1 is series n. A content_.secondSeries of -1 therefore selects entry 0.
  ui_.secondSeries->addItem(texts::WindowText(texts::kNoSecondSeries));
  for (const auto& series : content_.series) {
    ui_.firstSeries->addItem(series.name);
    ui_.secondSeries->addItem(series.name);
  }
  ui_.firstSeries->setCurrentIndex(content_.firstSeries);
  ui_.secondSeries->setCurrentIndex(content_.secondSeries + 1);
  // The series last chosen in a chart of the same series from this owner.
  if (owner) {
    // The point holds the raw positions of both lists, x for the first and y for the second, with
    // the "no series" entry counted in y. An owner without a stored choice returns an invalid
    // variant, and the defaults set above stay.
    const QVariant chosen = owner->property(ChoiceProperty(content_).constData());
    if (chosen.isValid() && chosen.toPoint().x() < ui_.firstSeries->count() &&
        chosen.toPoint().y() < ui_.secondSeries->count()) {
      ui_.firstSeries->setCurrentIndex(chosen.toPoint().x());
      ui_.secondSeries->setCurrentIndex(chosen.toPoint().y());
    }
  }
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

  // A line needs two points. With fewer the sentence takes the chart's place and the series lists
  // and PNG export are hidden, but a single snapshot can still be saved as CSV.
  const bool plot = content_.x.size() >= 2;
  ui_.sentence->setVisible(!plot);
  for (QWidget* control : {static_cast<QWidget*>(ui_.firstLabel), static_cast<QWidget*>(ui_.firstSeries),
                           static_cast<QWidget*>(ui_.secondLabel), static_cast<QWidget*>(ui_.secondSeries)})
    control->setVisible(plot);
  ui_.savePng->setVisible(plot);
  ui_.saveCsv->setVisible(!content_.x.empty());
  // NearestPoint may use a binary search only on ascending x values, so the order is checked once
  // here.
  sortedX_ = std::is_sorted(content_.x.begin(), content_.x.end());
  BuildChart();
  ui_.view->setVisible(plot);

  // The activated signal comes from a user's choice and not from setCurrentIndex, so the
  // selections made above do not draw anything by themselves.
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
  // The first drawing is asked for by hand, once the series lists have their final positions.
  // UpdateBand runs even without a plot, where PlaceBand just hides the band.
  if (plot) SeriesChosen();
  UpdateBand();
}

// Carries the positions of the two lists over to the two slots, stores them on the owner for the
// next chart, and then places the band and the hover marker anew.
void ChartWindow::SeriesChosen() {
  const int first = ui_.firstSeries->currentIndex();
  int second = ui_.secondSeries->currentIndex() - 1;
  // Stored before a doubled series is dropped below, so a later chart gets the lists as the user
  // left them. With the first list at 2 and the second at 3, both mean series 2: (2, 3) is stored,
  // but slot 1 is given -1.
  if (QWidget* owner = parentWidget())
    owner->setProperty(ChoiceProperty(content_).constData(), QPoint(first, second + 1));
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

// The range is cleared first, so a date list that is gone, a list with no selection or content
// without a band function all end with no band. The selection is then worked out anew from both
// lists, whichever of them changed.
void ChartWindow::UpdateBand() {
  bandX_.reset();
  if (start_ && end_ && content_.band && start_->currentIndex() >= 0 && end_->currentIndex() >= 0)
    bandX_ = content_.band(content_.x, start_, end_);
  PlaceBand();
}

void ChartWindow::PlaceBand() {
  if (!bandX_ || content_.x.size() < 2) {
    band_->hide();
    return;
  }
  // Only the x of each mapped position is used, so the 0 passed as y has no effect. lines_[0]
  // tells the chart which pair of axes to map with.
  const QRectF plot = chart_->plotArea();
  double left = chart_->mapToPosition({bandX_->first, 0}, lines_[0]).x();
  double right = chart_->mapToPosition({bandX_->second, 0}, lines_[0]).x();
  // The band is kept at least 4 pixels wide around its middle: edges at 100 and 102 become 99 and
  // 103.
  if (right - left < 4) {  // a period of one snapshot still shows
    const double middle = (left + right) / 2;
    left = middle - 2;
    right = middle + 2;
  }
  // Clamping comes after the widening, so a band at the edge of the plot is cut there and does not
  // spill over the axis labels. A range wholly outside the plot shrinks to zero width.
  left = std::clamp(left, plot.left(), plot.right());
  right = std::clamp(right, plot.left(), plot.right());
  band_->setRect(QRectF(left, plot.top(), right - left, plot.height()));
  band_->show();
}

// Hiding the band leaves its last rectangle in the item, so visibility decides whether that
// rectangle still counts.
QRectF ChartWindow::BandRect() const { return band_->isVisible() ? band_->rect() : QRectF(); }

// Compares x with the neighbours on both sides. With points at 10 and 20, x = 15 is equally far
// from both and the earlier one wins, while 16 gives the later one.
int ChartWindow::NearestPoint(double x) const {
  const auto& xs = content_.x;
  if (xs.empty()) return -1;
  if (sortedX_) {
    const auto it = std::lower_bound(xs.begin(), xs.end(), x);
    // The two end cases return before the step back to the previous element, which does not exist
    // at begin, and before end is read.
    if (it == xs.begin()) return 0;
    if (it == xs.end()) return static_cast<int>(xs.size()) - 1;
    const auto before = it - 1;
    return static_cast<int>((x - *before <= *it - x) ? before - xs.begin() : it - xs.begin());
  }
  // For x values out of order every point is compared. The strict comparison keeps the first of
  // equally near points, as the sorted branch does.
  size_t best = 0;
  for (size_t i = 1; i < xs.size(); ++i)
    if (std::abs(xs[i] - x) < std::abs(xs[best] - x)) best = i;
  return static_cast<int>(best);
}

// The point's label comes first, then a "name: value" line for each slot in use, left axis before
// right. Values are asked from the series by index and not read off the drawn line, which may
// leave points out.
QString ChartWindow::HoverText() const {
  if (hover_ < 0) return {};
  QString text = content_.label(hover_);
  for (const int choice : shown_) {
    if (choice < 0) continue;
    const ChartSeriesChoice& series = content_.series[static_cast<size_t>(choice)];
    text += QLatin1Char('\n') + series.name + QStringLiteral(": ") + series.text(series.value(hover_));
  }
  return text;
}

void ChartWindow::HoverAt(int index) {
  // The sign is tested before the cast, since a negative index would turn into a huge size_t. An
  // index out of range, or a chart without a plot, ends as -1 and hides the marker.
  hover_ = (index >= 0 && static_cast<size_t>(index) < content_.x.size() && content_.x.size() >= 2) ? index : -1;
  PlaceHover();
}

// Puts a dot on each shown series at the hovered point and a text box beside the dot of slot 0.
// Positions are in pixels, so this runs after a change of point and after a change of series.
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
    const double y = content_.series[static_cast<size_t>(choice)].value(hover_);
    // Each y is mapped through its own slot's line, because the second series has its own axis and
    // the same value lies at another height there.
    const QPointF at = chart_->mapToPosition({content_.x[i], y}, lines_[static_cast<size_t>(slot)]);
    if (slot == 0) anchor = at;
    // The 8 pixel dot is centred on the point: at (100, 50) it covers 96 to 104 across and 46 to
    // 54 down.
    dots_[static_cast<size_t>(slot)]->setRect(QRectF(at.x() - 4, at.y() - 4, 8, 8));
    dots_[static_cast<size_t>(slot)]->show();
  }
  // The text has to be set before it is measured, as the box is sized from it.
  tip_->setText(HoverText());
  const QRectF textBox = tip_->boundingRect();
  const QRectF plot = chart_->plotArea();
  // Adds 6 pixels left and right and 4 above and below, the same margins that place the text at
  // the end. An 80 by 40 text gets a 92 by 48 box; for an anchor at (200, 150) its corner is (212,
  // 92), so it ends 10 pixels above the point.
  QRectF box(0, 0, textBox.width() + 12, textBox.height() + 8);
  box.moveTopLeft(anchor + QPointF(12, -box.height() - 10));
  // Past the right edge the box flips to the left of the point. The left edge is checked after
  // that, because the flip can push a wide box out on that side. In the same way the bottom is
  // checked after the box may have moved below the point.
  if (box.right() > plot.right()) box.moveRight(anchor.x() - 12);
  if (box.left() < plot.left()) box.moveLeft(plot.left() + 2);
  if (box.top() < plot.top()) box.moveTop(anchor.y() + 12);
  if (box.bottom() > plot.bottom()) box.moveBottom(plot.bottom() - 2);
  tipBox_->setRect(box);
  tip_->setPos(box.topLeft() + QPointF(6, 4));
  tipBox_->show();
}

// The common end of both exports; its result is what SaveCsv and SavePng return. The folder is
// remembered only after a successful write. ShowError also carries the message of success.
bool ChartWindow::Saved(const QString& path, bool written, const QString& error, const char* doneText) {
  if (!written) {
    ShowError((texts::WindowText(texts::kExportFailed) + path + Utf8("\n\r") + error).toStdString());
    return false;
  }
  RememberExportFolder(path);
  ShowError(FilePathMessage(texts::WindowText(doneText), path).toStdString());
  return true;
}

// Writes content_.csv, which is not told about the chosen series or the band. An empty path means
// the dialog was cancelled, and nothing is shown then.
bool ChartWindow::SaveCsv() {
  const QString path =
      AskSavePath(this, texts::WindowText(texts::kSaveSnapshotsCaption),
                  DefaultExportPath(content_.exportName, QStringLiteral("csv")), texts::WindowText(texts::kCsvFilter));
  if (path.isEmpty()) return false;
  QString error;
  const bool written = WriteFileInChunks(path, content_.csv, &error);
  return Saved(path, written, error, texts::kSnapshotsSaved);
}

// Appends the texts of both date lists, as in "Name:  start – end", only when both lists exist and
// have a selection. Otherwise the title stands alone.
QString ChartWindow::PngTitle() const {
  QString title = content_.title;
  if (start_ && end_ && start_->currentIndex() >= 0 && end_->currentIndex() >= 0)
    title += QStringLiteral(":  ") + start_->currentText() + QStringLiteral(" \u2013 ") + end_->currentText();
  return title;
}

bool ChartWindow::SavePng() {
  const QString path =
      AskSavePath(this, texts::WindowText(texts::kSaveChartCaption),
                  DefaultExportPath(content_.exportName, QStringLiteral("png")), texts::WindowText(texts::kPngFilter));
  if (path.isEmpty()) return false;
  // The title above the chart, so the picture says whose it is and of when.
  const QString title = PngTitle();
  // The picture is the view's size plus the 28 pixel strip, so a view 360 high gives a picture 388
  // high. The format has no alpha and new pixels are uninitialised, so the fill below is needed.
  QImage image(ui_.view->width(), ui_.view->height() + kPngTitleHeight, QImage::Format_RGB32);
  image.fill(QColor(30, 30, 30));  // the pictures' background grey under the transparent view
  {
    // The inner block ends the painter before the image is given its text and encoded.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(CarlitoFont(15));
    painter.setPen(kTextGrey);
    painter.drawText(QRect(0, 0, image.width(), kPngTitleHeight), Qt::AlignCenter, title);
    // The target starts below the strip, so the chart does not cover the title.
    ui_.view->render(&painter, QRectF(0, kPngTitleHeight, ui_.view->width(), ui_.view->height()));
  }
  // The title also goes into the PNG's own text data, where it can be read without looking at the
  // picture.
  image.setText(QStringLiteral("Title"), title);
  // Encoding goes to memory first, so the file is written in one call whose error text Saved can
  // show, as for the CSV.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  QString error;
  const bool written = WriteWholeFile(path, bytes, &error);
  return Saved(path, written, error, texts::kChartSaved);
}

ChartWindow* OpenChartWindow(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner) {
  // One chart per owner window: a new one takes the place of the old. The
  // charts die with their owner, which empties the pointer.
  static QHash<const QWidget*, QPointer<ChartWindow>> open;
  // The pointer is empty if the earlier chart has already been closed and deleted. Its series
  // choice was stored on the owner at each change, so the new chart can take it up. The insert
  // below then replaces the old entry.
  if (QPointer<ChartWindow> earlier = open.value(owner)) earlier->close();
  auto* window = new ChartWindow(std::move(content), startList, endList, owner);
  open.insert(owner, window);
  CentreOver(window, owner);
  window->show();
  return window;
}

namespace {

// Gives the opener a function that returns a plain QWidget, so its callers need not know
// ChartWindow.
QWidget* OpenChartWidget(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner) {
  return OpenChartWindow(std::move(content), startList, endList, owner);
}

// Linked into a program or loaded as the chart module, this code is the
// program's chart opener from then on.
[[maybe_unused]] const bool registered = (SetChartOpener(&OpenChartWidget), true);

}  // namespace

}  // namespace brontal
