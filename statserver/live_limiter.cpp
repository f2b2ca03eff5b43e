#include "statserver/live_limiter.h"

#include <algorithm>
#include <cmath>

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

CallGate::Turn CallGate::TryEnter(SteadyClock::time_point deadline, const void* waiter, std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  Turn turn;
  if (free_ <= 0) {
    turn.busy = true;
    waiters_[waiter] = std::move(wake);
    return turn;
  }
  waiters_.erase(waiter);
  const auto reserved = window_.Reserve(SteadyClock::now(), deadline);
  if (!reserved) return turn;
  --free_;
  turn.pass.emplace(*this);
  turn.start = *reserved;
  return turn;
}

void CallGate::Forget(const void* waiter) {
  std::lock_guard lock(mutex_);
  waiters_.erase(waiter);
}

CallGate::Pass::~Pass() {
  if (!gate_) return;
  std::lock_guard lock(gate_->mutex_);
  ++gate_->free_;
  // Every waiter asks again; those that find the slot taken wait once more.
  // Called under the lock, so that no waiter is gone meanwhile (Forget
  // takes the lock too); a wake only sets a flag in the waiter's loop.
  for (const auto& [waiter, wake] : gate_->waiters_) wake();
  gate_->waiters_.clear();
}

}  // namespace brontal::statserver
