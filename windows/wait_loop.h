#pragma once
// How the interface thread waits for a download (platform/wait.h), installed
// by the program at start: a local event loop that paints, runs timers and
// lets the windows be moved, but delivers no user input to them, so no
// handler runs inside another and every handler keeps its order of work.
// While it waits the wait cursor shows over the program's windows, and a wait
// longer than 0.5 s shows "Загрузка…" in the window that waits.
#include <QRect>
#include <functional>

class QObject;
class QWidget;

namespace brontal {

// SetWaiter with the local event loop; UninstallWaitLoop restores blocking.
void InstallWaitLoop();
void UninstallWaitLoop();

// True while a wait is in progress.
bool Waiting();

// Runs f on a later turn of the event loop, never inside a wait: when its
// turn comes during one, it runs on the first turn after the wait. Dropped
// when context is destroyed first.
void RunWhenIdle(QObject* context, std::function<void()> f);

// Escape pressed while a wait ran (the key itself reaches no window): long
// work that can stop between its steps (the clan window's refresh of all
// members) clears the request when it starts and asks after each step.
bool StopRequested();
void ClearStopRequest();

// The place of the "Загрузка…" mark in a window; by default the bottom right
// corner.
void SetWaitMarkPlace(QWidget* window, const QRect& place);

// The object name of the mark while it is shown.
inline constexpr const char* kWaitMarkName = "lblwait";
// How long a wait runs before the mark shows.
inline constexpr int kWaitMarkDelayMs = 500;

}  // namespace brontal
