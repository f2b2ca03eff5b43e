#pragma once
// The chart window: one account's snapshots over time (or the clan rating
// over time), one or two series at once, the second on its own axis; the
// period of the owner's two date lists shaded and kept in step with them; a
// hover marker with the exact values and the stamp; CSV and PNG export.
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <array>
#include <optional>
#include <utility>

#include "windows/chart_content.h"

class QChart;
class QChartView;
class QComboBox;
class QGraphicsEllipseItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace brontal {

class ClickablePicture;

class ChartWindow : public QWidget {
  Q_OBJECT
 public:
  // startList and endList are the owner's date lists (cbb1, cbb2); either may
  // be null (no band). The window belongs to the owner and deletes itself
  // when closed.
  ChartWindow(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner);

  struct Ui {
    ClickablePicture* background = nullptr;  // img1
    QLabel* firstLabel = nullptr;            // lbl_series1
    QComboBox* firstSeries = nullptr;        // cbb_series1
    QLabel* secondLabel = nullptr;           // lbl_series2
    QComboBox* secondSeries = nullptr;       // cbb_series2: "нет", then the series
    ClickablePicture* saveCsv = nullptr;     // lbl_csv
    ClickablePicture* savePng = nullptr;     // lbl_png
    QChartView* view = nullptr;              // hidden when there are fewer than two points
    QLabel* sentence = nullptr;              // shown instead of the view then
  };
  const Ui& ui() const { return ui_; }
  const ChartContent& content() const { return content_; }

  // The points drawn for the series shown in slot 0 (left axis) or 1 (right
  // axis): every point, or of a long series each pixel column's first,
  // lowest, highest and last (DrawnPoints); empty when the slot shows nothing.
  QList<QPointF> ShownPoints(int slot) const;
  // The x range that the band shades (none when the lists select no stamp of
  // this chart), and the band's rectangle in the chart's coordinates.
  std::optional<std::pair<double, double>> BandRange() const { return bandX_; }
  QRectF BandRect() const;
  // The point nearest to an x value; -1 without points.
  int NearestPoint(double x) const;
  // Shows the hover marker at a point (-1 hides it), and its text.
  void HoverAt(int index);
  QString HoverText() const;
  int HoveredPoint() const { return hover_; }

  // Save dialog, then the file; false when cancelled or failed (the failure
  // is shown through ShowError, and nothing is left behind).
  bool SaveCsv();
  bool SavePng();
  // The exported picture's title: the name, and the period of the owner's
  // two date lists when they select one.
  QString PngTitle() const;

 private:
  void BuildChart();
  void ShowSeries(int slot, int choice);
  void SeriesChosen();
  void UpdateBand();
  void PlaceBand();
  void PlaceHover();
  bool Saved(const QString& path, bool written, const QString& error, const char* doneText);

  ChartContent content_;
  QPointer<QComboBox> start_;
  QPointer<QComboBox> end_;
  Ui ui_;
  QChart* chart_ = nullptr;
  std::array<QLineSeries*, 2> lines_{};
  std::array<QValueAxis*, 2> yAxes_{};
  std::array<int, 2> shown_{-1, -1};
  QGraphicsRectItem* band_ = nullptr;
  std::array<QGraphicsEllipseItem*, 2> dots_{};
  QGraphicsRectItem* tipBox_ = nullptr;
  QGraphicsSimpleTextItem* tip_ = nullptr;
  std::optional<std::pair<double, double>> bandX_;
  bool sortedX_ = true;
  int hover_ = -1;
};

// Opens a chart window over the owner, closing one the owner had opened
// before; returns it.
ChartWindow* OpenChartWindow(ChartContent content, QComboBox* startList, QComboBox* endList, QWidget* owner);

}  // namespace brontal
