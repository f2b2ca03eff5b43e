#include "statserver/live_limiter.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace brontal::statserver {

TokenBucket::TokenBucket(double rate, SteadyClock::time_point now)
    : rate_(rate), burst_(std::max(1.0, std::floor(rate))), tokens_(burst_), last_(now) {}

SteadyClock::time_point TokenBucket::Reserve(SteadyClock::time_point now) {
  if (now > last_) {
    tokens_ = std::min(burst_, tokens_ + std::chrono::duration<double>(now - last_).count() * rate_);
    last_ = now;
  }
  tokens_ -= 1.0;
  if (tokens_ >= 0.0) return last_;
  // Short of a token: start when the bucket has grown back to zero.
  return last_ + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(-tokens_ / rate_));
}

CallGate::CallGate(double rate, int inFlight) : free_(std::max(1, inFlight)), bucket_(rate, SteadyClock::now()) {}

CallGate::Pass CallGate::Enter() {
  SteadyClock::time_point start;
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return free_ > 0; });
    --free_;
    start = bucket_.Reserve(SteadyClock::now());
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
