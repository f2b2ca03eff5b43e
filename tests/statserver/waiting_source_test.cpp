// A source whose answers wait (as the live gateway waits on the public API)
// behind the server's front: what it has at once is answered at once, what
// waits holds no loop, and a request whose client has left is never asked.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "statserver/server.h"
#include "tests/statserver/server_fixture.h"

namespace brontal::test {
namespace {

using statserver::SourceReply;
using statserver::SourceRequest;

// Account 1 is "cached": answered at once. Every other account waits until
// the test opens the gate.
class GatedSource : public statserver::WorldSource {
 public:
  std::optional<SourceReply> AnswerAtOnce(const SourceRequest& request) override {
    if (request.kind == SourceRequest::Kind::AccountDocument && request.id == 1) return Reply("cached 1");
    if (request.kind == SourceRequest::Kind::AccountSearch && request.text.size() < 3) return Reply("[]");
    return std::nullopt;
  }
  SourceReply AccountDocument(std::int64_t accountId) override {
    asked_.fetch_add(1);
    {
      std::unique_lock lock(mutex_);
      ++waiting_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
      --waiting_;
      askedFor_.push_back(accountId);
    }
    return Reply("fetched " + std::to_string(accountId));
  }
  SourceReply ClanDocument(std::int64_t) override { return Reply("clan"); }
  SourceReply AccountSearch(std::string_view text, size_t, size_t) override {
    return Reply("searched " + std::string(text));
  }
  SourceReply ClanSearch(std::string_view, size_t, size_t) override { return Reply("[]"); }
  SourceReply ProfilePage(std::int64_t) override { return Reply("page"); }

  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Until `n` calls wait at the gate (false after 10 s).
  bool WaitForWaiting(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ >= n; });
  }
  int asked() const { return asked_.load(); }
  std::vector<std::int64_t> askedFor() {
    std::lock_guard lock(mutex_);
    return askedFor_;
  }

 private:
  static SourceReply Reply(std::string body) { return SourceReply{200, "text/plain; charset=utf-8", body, {}}; }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
  std::atomic<int> asked_{0};
  std::vector<std::int64_t> askedFor_;
};

class WaitingSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto source = std::make_unique<GatedSource>();
    source_ = source.get();
    statserver::ServerOptions options;
    options.port = 0;
    options.token = kToken;
    options.threads = 1;  // one loop: a waiting request that held it would show
    server_ = std::make_unique<statserver::StatServer>(std::move(source), options);
    port_ = server_->Bind();
    ASSERT_GT(port_, 0);
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    source_->Open();
    server_->Stop();
  }

  std::future<Reply> GetLater(const std::string& path) {
    return std::async(std::launch::async, [this, path] { return HttpGet(port_, path); });
  }

  GatedSource* source_ = nullptr;
  std::unique_ptr<statserver::StatServer> server_;
  int port_ = 0;
};

TEST_F(WaitingSourceTest, WhatTheSourceHasAtOnceIsAnsweredWhileOthersWait) {
  std::vector<std::future<Reply>> waiting;
  for (int id = 2; id < 12; ++id) waiting.push_back(GetLater(AccountPath(id)));
  ASSERT_TRUE(source_->WaitForWaiting(1)) << "no request reached the source";

  // The gate is shut: these are answered only if they queue behind nothing.
  const Reply cached = HttpGet(port_, AccountPath(1));
  EXPECT_EQ(cached.status, 200);
  EXPECT_EQ(cached.body, "cached 1");
  const Reply shortSearch =
      HttpGet(port_, "/community/accounts/api/1.1/?source_token=" + std::string(kToken) + "&search=ab");
  EXPECT_EQ(shortSearch.body, "[]");
  EXPECT_EQ(HttpGet(port_, "/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB").status, 200);

  source_->Open();
  std::set<std::string> bodies;
  for (auto& w : waiting) {
    const Reply r = w.get();
    EXPECT_EQ(r.status, 200);
    bodies.insert(r.body);
  }
  EXPECT_EQ(bodies.size(), 10u) << "each waiting request got its own answer";
  EXPECT_TRUE(bodies.count("fetched 7"));
}

TEST_F(WaitingSourceTest, ARequestWhoseClientHasGoneIsNeverAskedFor) {
  // The first request holds the only waiting thread; the second queues
  // behind it and its client gives up.
  auto first = GetLater(AccountPath(2));
  ASSERT_TRUE(source_->WaitForWaiting(1));
  {
    httplib::Client impatient("127.0.0.1", port_);
    impatient.set_read_timeout(0, 300000);
    EXPECT_FALSE(impatient.Get(AccountPath(3))) << "answered although the source was shut";
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  source_->Open();
  EXPECT_EQ(first.get().body, "fetched 2");
  // A later request is served, so the queue has been worked through.
  EXPECT_EQ(HttpGet(port_, AccountPath(4)).body, "fetched 4");
  const auto asked = source_->askedFor();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 3), 0) << "the source was asked for a request nobody waits for";
  EXPECT_EQ(source_->asked(), 2);
}

}  // namespace
}  // namespace brontal::test
