#include "statserver/live_limiter.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace brontal::statserver {

StartWindow::StartWindow(double rate, SteadyClock::duration margin)
    : perWindow_(rate >= 1.0 ? static_cast<size_t>(std::floor(rate)) : 1),
      window_(std::chrono::duration_cast<SteadyClock::duration>(
                  std::chrono::duration<double>(rate >= 1.0 ? 1.0 : 1.0 / rate)) +
              margin) {}

std::optional<SteadyClock::time_point> StartWindow::Reserve(SteadyClock::time_point now,
                                                            SteadyClock::time_point latest) {
  SteadyClock::time_point start = now;
  // The oldest of the last perWindow_ starts frees its place one window on.
  if (starts_.size() >= perWindow_) start = std::max(now, starts_.front() + window_);
  if (!starts_.empty()) start = std::max(start, starts_.back());  // promised in order
  if (start > latest) return std::nullopt;
  starts_.push_back(start);
  while (starts_.size() > perWindow_) starts_.pop_front();
  return start;
}

CallGate::CallGate(double rate, int inFlight) : free_(std::max(1, inFlight)), window_(rate) {}

std::optional<CallGate::Pass> CallGate::Enter(SteadyClock::time_point deadline) {
  SteadyClock::time_point start;
  {
    std::unique_lock lock(mutex_);
    const auto hasRoom = [this] { return free_ > 0; };
    if (deadline == SteadyClock::time_point::max()) {
      freed_.wait(lock, hasRoom);
    } else if (!freed_.wait_until(lock, deadline, hasRoom)) {
      return std::nullopt;
    }
    const auto reserved = window_.Reserve(SteadyClock::now(), deadline);
    if (!reserved) return std::nullopt;
    --free_;
    start = *reserved;
  }
  std::this_thread::sleep_until(start);
  return Pass(*this);
}

CallGate::Pass::~Pass() {
  if (!gate_) return;
  {
    std::lock_guard lock(gate_->mutex_);
    ++gate_->free_;
  }
  gate_->freed_.notify_one();
}

}  // namespace brontal::statserver
