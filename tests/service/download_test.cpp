#include "service/download.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/wait.h"
#include "support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/silent_server.h"
#include "tests/support/strange_files.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class DownloadTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    auto& s = server_.server();
    s.Get("/doc", [this](const httplib::Request&, httplib::Response& res) { res.set_content(body_, "text/plain"); });
    s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/doc"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not found", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("{\"status\": \"error\"}", "application/json");
    });
    s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      // Announces 1000 bytes, sends 10 and drops the connection.
      res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;
        sink.write("0123456789", 10);
        return false;
      });
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // The headers go out, then no body byte, until the client gives up or
      // the test ends. (libcurl averages its speed over a few seconds, so a
      // stall after some bytes would be noticed only seconds later.)
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        while (!stop_ && sink.is_writable()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return false;
      });
    });
    s.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
      // One byte every 0.5 s: twice the stall rule's 1 byte/s, so only the
      // total limit ends it before the whole 20-byte body is through (10 s).
      res.set_content_provider(kTrickleBytes, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
        for (int i = 0; i < 25 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (stop_) return false;
        sink.write(&"01234567890123456789"[offset], 1);
        return true;
      });
    });
    s.Get("/replaced", [this](const httplib::Request&, httplib::Response& res) {
      // While the answer is on its way, a folder takes the target's place:
      // the rename that should follow the body fails, even for root.
      fs::remove(replaced_);
      fs::create_directories(replaced_ / "inside");
      res.set_content(body_, "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kBigBytes, 'x'), "text/plain");
    });
    host_ = "http://" + server_.Start();
    WriteBytes("previous.tmp", kPrevious);
  }
  void TearDown() override {
    stop_ = true;
    server_.Stop();
    WorkDirTest::TearDown();
  }
  // Nothing but the target (and the folders the test made) is left behind.
  static void ExpectNoScratchFiles() {
    for (const auto& entry : fs::recursive_directory_iterator(fs::current_path()))
      EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }

  static constexpr std::string_view kPrevious = "previous content, longer than the new body";
  static constexpr size_t kTrickleBytes = 20;
  static constexpr size_t kBigBytes = 256 * 1024;
  test::ScopedEnv env_;
  test::HttpTestServer server_;
  std::string host_;
  std::string body_ = "new";
  fs::path replaced_;
  std::atomic<bool> stop_{false};
};

TEST_F(DownloadTest, ShorterBodyReplacesTheWholeFile) {
  EXPECT_TRUE(DownloadToFile(host_ + "/doc", "previous.tmp"));
  EXPECT_EQ(ReadBytes("previous.tmp"), "new");
  ExpectNoScratchFiles();
}

TEST_F(DownloadTest, BodyIsStoredByteForByteInASubfolder) {
  body_.clear();
  for (int round = 0; round < 400; ++round)
    for (int c = 0; c < 256; ++c) body_.push_back(static_cast<char>(c));
  fs::create_directory("players");
  EXPECT_TRUE(DownloadToFile(host_ + "/doc", "players/pl_html.tmp"));
  EXPECT_EQ(ReadBytes("players/pl_html.tmp"), body_);
}

TEST_F(DownloadTest, EmptyBodyGivesAnEmptyFile) {
  body_.clear();
  EXPECT_TRUE(DownloadToFile(host_ + "/doc", "previous.tmp"));
  EXPECT_EQ(ReadBytes("previous.tmp"), "");
}

TEST_F(DownloadTest, RedirectIsFollowed) {
  EXPECT_TRUE(DownloadToFile(host_ + "/moved", "previous.tmp"));
  EXPECT_EQ(ReadBytes("previous.tmp"), "new");
}

TEST_F(DownloadTest, FailuresReturnFalseAndLeaveThePreviousTargetUntouched) {
  test::HttpTestServer closed;
  const std::string closedHost = "http://" + closed.Start();
  closed.Stop();  // nothing listens on that port any more
  struct Case {
    const char* what;
    std::string url;
  };
  for (const Case& c :
       {Case{"404", host_ + "/missing"}, Case{"500", host_ + "/broken"}, Case{"unreachable port", closedHost + "/doc"},
        Case{"cut body", host_ + "/cut"}, Case{"not http", "file:///etc/hostname"}, Case{"no URL", ""}}) {
    EXPECT_FALSE(DownloadToFile(c.url, "previous.tmp")) << c.what;
    EXPECT_EQ(ReadBytes("previous.tmp"), kPrevious) << c.what;
  }
  EXPECT_FALSE(DownloadToFile(host_ + "/missing", "fresh.tmp"));
  EXPECT_FALSE(fs::exists("fresh.tmp"));
  ExpectNoScratchFiles();
  EXPECT_TRUE(messages.empty());
}

TEST_F(DownloadTest, MissingFolderReturnsFalseWithoutRaising) {
  EXPECT_FALSE(DownloadToFile(host_ + "/doc", "klans/kl_html.tmp"));
  EXPECT_FALSE(fs::exists("klans"));
}

TEST_F(DownloadTest, TargetThatIsAFolderReturnsFalseAndKeepsIt) {
  fs::create_directories("update.tmp/inside");
  EXPECT_FALSE(DownloadToFile(host_ + "/doc", "update.tmp"));
  EXPECT_TRUE(fs::is_directory("update.tmp/inside"));
  ExpectNoScratchFiles();
}

// A target that is a symbolic link stays one: the file it names gets the body
// and keeps its mode, and the scratch file lay beside that file.
TEST_F(DownloadTest, ALinkedTargetStaysALinkAndItsFileKeepsItsMode) {
  fs::create_directories("synced");
  WriteBytes("synced/real.tmp", kPrevious);
  ASSERT_EQ(::chmod("synced/real.tmp", 0600), 0);
  fs::create_symlink("synced/real.tmp", "linked.tmp");
  EXPECT_TRUE(DownloadToFile(host_ + "/doc", "linked.tmp"));
  EXPECT_TRUE(fs::is_symlink("linked.tmp"));
  EXPECT_EQ(ReadBytes("synced/real.tmp"), "new");
  EXPECT_EQ(fs::status("synced/real.tmp").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  ExpectNoScratchFiles();
}

// A whole body whose rename fails, through a link: a failed download, and the
// link, what took its file's place and that folder are all that is left.
TEST_F(DownloadTest, AFailedRenameThroughALinkIsAFailedDownloadAndLeavesNoScratchFile) {
  fs::create_directories("synced");
  WriteBytes("synced/real.tmp", kPrevious);
  fs::create_symlink("synced/real.tmp", "linked.tmp");
  replaced_ = fs::absolute("synced/real.tmp");
  EXPECT_FALSE(DownloadToFile(host_ + "/replaced", "linked.tmp"));
  EXPECT_TRUE(fs::is_symlink("linked.tmp"));
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator("synced")) left.push_back(entry.path().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"synced/real.tmp", "synced/real.tmp/inside"}));
  EXPECT_TRUE(messages.empty());
}

// A FIFO, a device node, a socket or a folder in the target's place (or in
// its scratch file's) is a failed download: nothing waits on it and nothing
// replaces it.
TEST_F(DownloadTest, ATargetOrScratchFileThatIsNoRegularFileIsAFailedDownloadAndStays) {
  test::ScopedIgnorePipeSignal pipes;
  const bool devices = test::DeviceNodesAllowed();
  const fs::path top = fs::current_path();
  int caseNumber = 0;
  for (const char* place : {"players/pl_html.tmp", "players/pl_html.tmp.part"}) {
    for (const test::StrangeFile& strange : test::StrangeFiles()) {
      if (strange.device && !devices) continue;
      // A stale link in the scratch file's place is removed, like a stale file.
      if (std::string_view(place).ends_with(".part") && std::string_view(strange.name).starts_with("link")) continue;
      SCOPED_TRACE(std::string(strange.name) + " as " + place);
      const fs::path folder = top / ("case" + std::to_string(++caseNumber));
      fs::create_directories(folder / "players");
      fs::current_path(folder);
      ASSERT_TRUE(strange.make(place));
      const std::string before = test::Identity(place);
      fs::path linked = place;
      linked += ".linked";
      bool ok = true;
      const std::string outcome =
          test::OutcomeOf([&] { ok = DownloadToFile(host_ + "/doc", "players/pl_html.tmp"); }, {place, linked});
      EXPECT_EQ(outcome, "returned");
      EXPECT_FALSE(ok);
      EXPECT_EQ(test::Identity(place), before);
      fs::current_path(top);
    }
  }
  if (!devices) GTEST_SKIP() << "the device node cases were skipped: mknod is not allowed here";
}

// Under a file size limit (ulimit -f), a body that grows past it is a failed
// download, not the end of the program: in a fresh process with the signal's
// default action, the big download fails, the target keeps its content, and a
// small download after it succeeds.
TEST_F(DownloadTest, AFileSizeLimitIsAFailedDownloadAndTheProgramGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &byDefault, nullptr);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kBigBytes / 4;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
        const bool big = DownloadToFile(host_ + "/big", "previous.tmp");
        const bool kept = ReadBytes("previous.tmp") == kPrevious && !fs::exists("previous.tmp.part");
        const bool small = DownloadToFile(host_ + "/doc", "previous.tmp");
        const bool replaced = ReadBytes("previous.tmp") == "new";
        std::fprintf(stderr, "big %d kept %d small %d replaced %d\n", big, kept, small, replaced);
        std::_Exit(!big && kept && small && replaced ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "big 0 kept 1 small 1 replaced 1");
}

TEST_F(DownloadTest, StallingServerIsGivenUpAfterTheStallTimeOut) {
  env_.Set("BRONTAL_CONNECT_SECONDS", "2");
  env_.Set("BRONTAL_STALL_SECONDS", "1");
  EXPECT_EQ(CurrentDownloadTimeouts().stallSeconds, 1);
  // The server never ends this answer by itself: only the stall time-out does.
  EXPECT_FALSE(DownloadToFile(host_ + "/stall", "previous.tmp"));
  EXPECT_EQ(ReadBytes("previous.tmp"), kPrevious);
  ExpectNoScratchFiles();
}

TEST_F(DownloadTest, TricklingServerIsGivenUpAfterTheTotalLimit) {
  env_.Set("BRONTAL_TOTAL_SECONDS", "2");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(DownloadToFile(host_ + "/trickle", "previous.tmp"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Neither the stall rule (30 s) nor the end of the body (10 s) ended it.
  EXPECT_GE(seconds, 1.9);
  EXPECT_LT(seconds, 8.0);
  EXPECT_EQ(ReadBytes("previous.tmp"), kPrevious);
  EXPECT_FALSE(DownloadToFile(host_ + "/trickle", "fresh.tmp"));
  EXPECT_FALSE(fs::exists("fresh.tmp"));
  ExpectNoScratchFiles();
}

TEST_F(DownloadTest, ServerThatNeverAnswersIsGivenUpWhileTheCallerWaitsThroughTheWaiter) {
  test::SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  env_.Set("BRONTAL_STALL_SECONDS", "1");
  env_.Set("BRONTAL_TOTAL_SECONDS", "2");
  int waits = 0;
  bool doneAtEntry = true;
  SetWaiter([&](WaitCompletion& completion) {
    ++waits;
    doneAtEntry = completion.Done();
    completion.BlockUntilDone();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(DownloadToFile("http://" + silent.HostPort() + "/doc", "previous.tmp"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(doneAtEntry);  // the transfer was still running when the wait began
  EXPECT_GE(seconds, 0.9);
  EXPECT_LT(seconds, 6.0);
  EXPECT_EQ(ReadBytes("previous.tmp"), kPrevious);
  ExpectNoScratchFiles();
}

TEST(DownloadTimeoutsTest, DefaultsAreTenThirtyAndSixtySeconds) {
  const DownloadTimeouts defaults = CurrentDownloadTimeouts();
  EXPECT_EQ(defaults.connectSeconds, 10);
  EXPECT_EQ(defaults.stallSeconds, 30);
  EXPECT_EQ(defaults.totalSeconds, 60);
}

TEST(DownloadTimeoutsTest, TheEnvironmentOverridesEachLimitWithAPositiveNumberOnly) {
  struct Case {
    const char* value;
    long total;
  };
  for (const Case& c :
       {Case{"5", 5}, Case{"0", 60}, Case{"-3", 60}, Case{"12s", 60}, Case{"", 60}, Case{"99999999999999999999", 60}}) {
    test::ScopedEnv env;
    env.Set("BRONTAL_CONNECT_SECONDS", "3");
    env.Set("BRONTAL_STALL_SECONDS", "4");
    env.Set("BRONTAL_TOTAL_SECONDS", c.value);
    const DownloadTimeouts limits = CurrentDownloadTimeouts();
    EXPECT_EQ(limits.connectSeconds, 3) << c.value;
    EXPECT_EQ(limits.stallSeconds, 4) << c.value;
    EXPECT_EQ(limits.totalSeconds, c.total) << c.value;
  }
}

}  // namespace
}  // namespace brontal
