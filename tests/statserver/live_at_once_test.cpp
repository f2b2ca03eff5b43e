// The live source in this process, as the front drives it: AnswerAtOnce
// gives what needs no upstream call without waiting, however many requests
// wait on a silent upstream, and Answer's deadline counts from the time the
// front took the request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "statserver/live_source.h"
#include "support/fake_game_api.h"

namespace brontal::statserver {
namespace {

using brontal::test::FakeGameApi;
using std::chrono::milliseconds;

constexpr const char* kAppId = "77aa88bb99cc00dd11ee22ff33004411";

SourceRequest Request(SourceRequest::Kind kind, std::int64_t id, std::string text = {}) {
  SourceRequest r;
  r.kind = kind;
  r.id = id;
  r.text = std::move(text);
  r.limit = 100;
  return r;
}

class LiveAtOnceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api.LoadFixtures(BRONTAL_FIXTURES_DIR);
    brontal::test::AddGeneratedClan(api, 700100, "STEEL", 100, 600000);
    options.realm = "eu";
    options.applicationId = kAppId;
    options.upstream = api.Start();
    options.rate = 1000;
    options.firstBackoffMs = 10;
    options.upstreamTimeoutMs = 20000;
  }
  FakeGameApi api{kAppId};
  LiveOptions options;
};

TEST_F(LiveAtOnceTest, WhatNeedsNoUpstreamCallIsAnsweredWhileAHundredRequestsWait) {
  options.requestDeadlineMs = 4000;
  LiveSource source(options);
  using Kind = SourceRequest::Kind;
  // Cached beforehand: one account with its tiers, one search.
  ASSERT_EQ(source.Answer(Request(Kind::AccountDocument, 500100)).status, 200);
  ASSERT_EQ(source.Answer(Request(Kind::ClanSearch, 0, "STE")).status, 200);
  // Not cached, and never to be while the upstream is silent.
  EXPECT_EQ(source.AnswerAtOnce(Request(Kind::AccountDocument, 600050)), std::nullopt);
  EXPECT_EQ(source.AnswerAtOnce(Request(Kind::AccountSearch, 0, "TESTER")), std::nullopt);

  api.SetLatency(milliseconds(5000));
  std::atomic<int> done{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> waiting;
  for (int i = 0; i < 100; ++i) {
    waiting.emplace_back([&, i] {
      const SourceReply r = source.Answer(Request(Kind::AccountDocument, 600000 + i));
      if (r.status == 503) ++failed;
      ++done;
    });
  }
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_EQ(done, 0);

  const auto cached = source.AnswerAtOnce(Request(Kind::AccountDocument, 500100));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->status, 200);
  EXPECT_NE(cached->body.find("Tester_One"), std::string::npos);
  const auto twoLetters = source.AnswerAtOnce(Request(Kind::AccountSearch, 0, "TE"));
  ASSERT_TRUE(twoLetters);
  EXPECT_EQ(twoLetters->status, 200);
  const auto search = source.AnswerAtOnce(Request(Kind::ClanSearch, 0, "STE"));
  ASSERT_TRUE(search);
  EXPECT_NE(search->body.find("STEEL"), std::string::npos);
  const auto profile = source.AnswerAtOnce(Request(Kind::ProfilePage, 500100));
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->status, 302);
  EXPECT_EQ(source.AnswerAtOnce(Request(Kind::AccountDocument, 600050)), std::nullopt);
  // All of it while every one of the hundred was still waiting.
  EXPECT_EQ(done, 0);

  for (auto& t : waiting) t.join();
  EXPECT_EQ(failed, 100);  // each by its own deadline
}

TEST_F(LiveAtOnceTest, TheDeadlineCountsFromWhenTheFrontTookTheRequest) {
  LiveSource source(options);  // the default 25 s
  api.SetLatency(milliseconds(5000));
  SourceRequest r = Request(SourceRequest::Kind::AccountDocument, 500100);
  r.arrived = std::chrono::steady_clock::now() - std::chrono::milliseconds(24500);
  const auto start = std::chrono::steady_clock::now();
  const SourceReply reply = source.Answer(r);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(reply.status, 503) << reply.body;
  EXPECT_NE(reply.body.find("DEADLINE_EXCEEDED"), std::string::npos) << reply.body;
  EXPECT_LT(took, milliseconds(3000));  // half a second was left, not 25 s

  // A request that waited out its deadline in the queue is not sent at all.
  api.ResetCounts();
  r.arrived = std::chrono::steady_clock::now() - std::chrono::seconds(26);
  EXPECT_EQ(source.Answer(r).status, 503);
  EXPECT_EQ(api.TotalCalls(), 0);
}

}  // namespace
}  // namespace brontal::statserver
