#pragma once
// Work the interface thread waits for. RunAndWait runs the work on a worker
// thread and returns when it has ended; meanwhile the waiter that the windows
// install at start keeps them painted (a local event loop that takes no user
// input). Without a waiter (the core's own tests, the tools) the caller simply
// blocks until the work is done.
#include <condition_variable>
#include <functional>
#include <mutex>

namespace brontal {

// What a waiter waits on: the end of one piece of work.
class WaitCompletion {
 public:
  bool Done() const;
  // wake runs once, on the worker thread as the work ends (so it must only
  // post, never call back into this object), or at once on the calling
  // thread when the work has ended already.
  void OnDone(std::function<void()> wake);
  // Blocks the calling thread until the work has ended.
  void BlockUntilDone() const;

  // The worker's side.
  void Finish();

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable ended_;
  bool done_ = false;
  std::function<void()> wake_;
};

// Returns when completion.Done() is true.
using Waiter = std::function<void(WaitCompletion& completion)>;

// Runs work on a new thread and waits for it with the installed waiter.
// work must not throw.
void RunAndWait(const std::function<void()>& work);

// nullptr restores the default, which blocks. Returns the waiter it replaces.
Waiter SetWaiter(Waiter waiter);

}  // namespace brontal
