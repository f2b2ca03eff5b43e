// What the program builds after the main menu's first paint runs once, after
// that paint has been drawn.
#include "windows/first_paint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace brontal {
namespace {

class CountingWindow : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AfterFirstPaint, RunsOnceAfterTheFirstPaintWasDrawn) {
  CountingWindow window;
  window.resize(100, 80);
  int calls = 0;
  int paintsAtCall = -1;
  AfterFirstPaint(&window, [&] {
    ++calls;
    paintsAtCall = window.paints;
  });
  QApplication::processEvents();
  EXPECT_EQ(calls, 0);  // not shown, not painted: nothing yet
  window.show();
  QElapsedTimer clock;
  clock.start();
  while (calls == 0 && clock.elapsed() < 5000) QApplication::processEvents();
  ASSERT_EQ(calls, 1);
  EXPECT_GE(paintsAtCall, 1);
  window.repaint();
  window.update();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(calls, 1);
}

TEST(AfterFirstPaint, NothingRunsWhenTheWindowGoesFirst) {
  int calls = 0;
  {
    CountingWindow window;
    AfterFirstPaint(&window, [&] { ++calls; });
  }
  QApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace brontal
