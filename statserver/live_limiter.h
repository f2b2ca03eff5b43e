#pragma once
// How often and how many at once the gateway calls the public API: a sliding
// window of call starts (never more than `rate` starts in any one second) on
// top of a cap on the calls in flight.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace brontal::statserver {

using SteadyClock = std::chrono::steady_clock;

// The window as arithmetic, with the clock passed in: Reserve hands out start
// times, each caller waiting for its own. With rate R >= 1, floor(R) starts
// share a window of one second; with R < 1, one start per 1 / R seconds. A small margin keeps the promise when
// the starts reach the API a little apart from when they were planned.
class StartWindow {
 public:
  StartWindow(double rate, SteadyClock::duration margin = std::chrono::milliseconds(50));
  // When the caller may start its call (now, or later), or nothing when that
  // would be after `latest` (then nothing is reserved).
  std::optional<SteadyClock::time_point> Reserve(SteadyClock::time_point now,
                                                 SteadyClock::time_point latest = SteadyClock::time_point::max());
  size_t perWindow() const { return perWindow_; }
  SteadyClock::duration window() const { return window_; }

 private:
  size_t perWindow_;
  SteadyClock::duration window_;
  std::deque<SteadyClock::time_point> starts_;  // the last perWindow_ promised starts, in order
};

class CallGate {
 public:
  CallGate(double rate, int inFlight);

  // Held for the time of one upstream call.
  class Pass {
   public:
    explicit Pass(CallGate& gate) : gate_(&gate) {}
    Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    Pass& operator=(Pass&&) = delete;
    ~Pass();

   private:
    CallGate* gate_;
  };
  // Waits for a free slot and then for the window's word; nothing when either
  // would take past `deadline`.
  std::optional<Pass> Enter(SteadyClock::time_point deadline = SteadyClock::time_point::max());

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  int free_;
  StartWindow window_;
};

}  // namespace brontal::statserver
