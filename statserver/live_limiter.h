#pragma once
// How often and how many at once the gateway calls the public API: a token
// bucket (at most `rate` calls per second, a burst of at most `rate`) on top
// of a cap on the calls in flight.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace brontal::statserver {

using SteadyClock = std::chrono::steady_clock;

// The bucket as arithmetic, with the clock passed in: Reserve hands out start
// times, each caller waiting for its own, so N calls reserved back to back
// span at least (N - burst) / rate seconds.
class TokenBucket {
 public:
  TokenBucket(double rate, SteadyClock::time_point now);
  // When the caller may start its call (now, or later when the bucket is
  // empty); the token is taken at once.
  SteadyClock::time_point Reserve(SteadyClock::time_point now);
  double burst() const { return burst_; }

 private:
  double rate_;
  double burst_;
  double tokens_;  // may go below zero: calls already promised a later start
  SteadyClock::time_point last_;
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
  // Waits for a free slot and then for the bucket's word.
  Pass Enter();

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  int free_;
  TokenBucket bucket_;
};

}  // namespace brontal::statserver
