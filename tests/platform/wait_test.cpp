/*
 * Checks that RunAndWait runs its work on another thread and returns after that work has ended,
 * even when the installed waiter returns early. The waiter gets a WaitCompletion, through which it
 * can ask whether the work is done, block until then, or leave a callback for the end.
 */
#include "platform/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "tests/support/scoped_program_state.h"

namespace brontal {
namespace {

using namespace std::chrono_literals;

class WaitTest : public ::testing::Test {
 protected:
  test::ScopedProgramState state_;  // the waiter comes back after each test
};

TEST_F(WaitTest, WorkRunsOnAnotherThreadAndHasEndedWhenTheCallReturns) {
  std::thread::id workThread;
  std::atomic<bool> ended{false};
  RunAndWait([&] {
    workThread = std::this_thread::get_id();
    // Keeps the work running long enough for a too early return to find ended still false.
    std::this_thread::sleep_for(50ms);
    ended = true;
  });
  EXPECT_TRUE(ended);
  EXPECT_NE(workThread, std::this_thread::get_id());
}

TEST_F(WaitTest, TheWaiterWaitsWhileTheWorkRunsAndIsWokenAtItsEnd) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  int waits = 0;
  bool doneAtEntry = true;
  bool woken = false;
  SetWaiter([&](WaitCompletion& completion) {
    ++waits;
    doneAtEntry = completion.Done();
    std::promise<void> wake;
    std::future<void> wakeCalled = wake.get_future();
    completion.OnDone([&wake] { wake.set_value(); });
    release.set_value();  // only now may the work end
    woken = wakeCalled.wait_for(5s) == std::future_status::ready;
    EXPECT_TRUE(completion.Done());
  });
  // The work stays blocked until the waiter has read Done and registered its callback, so
  // doneAtEntry cannot depend on thread timing.
  RunAndWait([&] { released.wait(); });
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(doneAtEntry);
  EXPECT_TRUE(woken);
}

TEST_F(WaitTest, AWakeAskedForAfterTheEndRunsAtOnce) {
  bool woken = false;
  SetWaiter([&](WaitCompletion& completion) {
    // Blocking first ensures that the callback is registered after the work has ended.
    completion.BlockUntilDone();
    completion.OnDone([&] { woken = true; });
  });
  RunAndWait([] {});
  EXPECT_TRUE(woken);
}

TEST_F(WaitTest, AWaiterThatReturnsEarlyStillLeavesTheWorkEnded) {
  std::atomic<bool> ended{false};
  // Returns at once, so the waiting is left to RunAndWait itself.
  SetWaiter([](WaitCompletion&) {});
  RunAndWait([&] {
    std::this_thread::sleep_for(50ms);
    ended = true;
  });
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace brontal
