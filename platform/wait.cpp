#include "platform/wait.h"

#include <thread>
#include <utility>

#include "platform/seam.h"

namespace brontal {
namespace {

Seam<Waiter> waiterSeam;

}  // namespace

bool WaitCompletion::Done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void WaitCompletion::OnDone(std::function<void()> wake) {
  {
    std::lock_guard lock(mutex_);
    if (!done_) {
      wake_ = std::move(wake);
      return;
    }
  }
  if (wake) wake();
}

void WaitCompletion::BlockUntilDone() const {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return done_; });
}

void WaitCompletion::Finish() {
  {
    // The wake-up runs under the lock: Done() turns true for the waiter only
    // once it has run, so a waiter that returns then cannot be woken after.
    std::lock_guard lock(mutex_);
    done_ = true;
    if (wake_) wake_();
    wake_ = nullptr;
  }
  ended_.notify_all();
}

void RunAndWait(const std::function<void()>& work) {
  WaitCompletion completion;
  std::thread worker([&completion, &work] {
    work();
    completion.Finish();
  });
  // The waiter may be replaced while it waits (a test restoring the default):
  // wait with the one installed now.
  const Waiter waiter = waiterSeam.get();
  if (waiter) waiter(completion);
  // A waiter that returned early still leaves the work done when we return.
  completion.BlockUntilDone();
  worker.join();
}

Waiter SetWaiter(Waiter waiter) { return waiterSeam.Exchange(std::move(waiter)); }

}  // namespace brontal
