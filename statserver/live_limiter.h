#pragma once
// How often and how many at once the gateway calls the public API: a sliding
// window of call starts (never more than `rate` starts in any one second) on
// top of a cap on the calls in flight.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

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

  // A caller's turn, asked for without waiting: the calls of one thread run
  // side by side on one event loop, which must not block on any of them.
  struct Turn {
    std::optional<Pass> pass;         // the slot, to be held from `start` to the call's end
    SteadyClock::time_point start{};  // when the window lets the call begin
    bool busy = false;                // every slot taken: ask again once `wake` has been called
  };
  // A slot and the window's start time when a slot is free; else busy, with
  // `wake` kept under `waiter` and called (from any thread) when a slot is
  // freed. Neither when the window's start would be past `deadline`.
  Turn TryEnter(SteadyClock::time_point deadline, const void* waiter, std::function<void()> wake);
  // `waiter` no longer wants to be woken.
  void Forget(const void* waiter);

 private:
  std::mutex mutex_;
  int free_;
  StartWindow window_;
  std::unordered_map<const void*, std::function<void()>> waiters_;
};

}  // namespace brontal::statserver
