#pragma once
// The progress of long work in a window: "Обновление: N из M" over a thin
// bar, in the windows' grey on their dark ground, hidden while no work runs.
#include <QString>
#include <QWidget>

namespace brontal {

class WorkProgress : public QWidget {
  Q_OBJECT
 public:
  // Hidden at first; geometry holds the text row and the bar under it.
  WorkProgress(QWidget* window, const QRect& geometry);

  // Shows step n of total (n from 1) and repaints at the next turn of the
  // event loop, which the download waits give it.
  void SetStep(int n, int total);
  // Hides it: the work has ended.
  void Finish();

  QString text() const { return text_; }
  int step() const { return step_; }
  int total() const { return total_; }

 signals:
  void stepShown(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  int step_ = 0;
  int total_ = 0;
};

// Hides the progress when the work ends, however it ends (a failure that
// abandons the handler included).
class ProgressRun {
 public:
  explicit ProgressRun(WorkProgress* progress) : progress_(progress) {}
  ~ProgressRun() { progress_->Finish(); }
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;

 private:
  WorkProgress* progress_;
};

// "Обновление: N из M".
QString ProgressText(int n, int total);

}  // namespace brontal
