// brontal-statserver's command line: --help and the man page name the same
// options, and the event loops default to the processors the server may run
// on.
#include "statserver/options.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/statserver/server_fixture.h"

namespace brontal::test {
namespace {

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// The options a text lists: "--name" at the start of a line (after blanks),
// or after the man page's .B/.BI macro with its "\-" dashes.
std::set<std::string> OptionsIn(const std::string& text, const std::regex& line) {
  std::set<std::string> out;
  std::istringstream in(text);
  std::string l;
  std::smatch m;
  while (std::getline(in, l)) {
    if (std::regex_search(l, m, line)) out.insert(std::regex_replace(m[1].str(), std::regex(R"(\\-)"), "-"));
  }
  return out;
}

TEST(OptionsTest, HelpAndTheManPageListTheSameOptions) {
  const std::string help = Output(StatServerPath() + " --help");
  const auto helpOptions = OptionsIn(help, std::regex(R"(^\s+(--[a-z][a-z-]*))"));
  std::ifstream page(BRONTAL_FIXTURES_DIR "/../../dist/man/brontal-statserver.1.in");
  ASSERT_TRUE(page) << "the man page's source is missing";
  std::stringstream text;
  text << page.rdbuf();
  const auto pageOptions = OptionsIn(text.str(), std::regex(R"(^\.BI? (\\-\\-[a-z](?:[a-z]|\\-)*))"));
  EXPECT_GT(helpOptions.size(), 15u) << help;
  EXPECT_EQ(helpOptions, pageOptions);
}

TEST(OptionsTest, TheLoopsDefaultToTheProcessorsThisProcessMayRunOnAndThreadsOverrides) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
  EXPECT_EQ(statserver::ServerOptions().threads, CPU_COUNT(&all));

  // Narrowed to two processors (as taskset or a container does).
  cpu_set_t two;
  CPU_ZERO(&two);
  int picked = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && picked < 2; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &two);
      ++picked;
    }
  }
  if (picked < 2) GTEST_SKIP() << "only one processor";
  ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);
  EXPECT_EQ(statserver::ProcessorsAvailable(), 2);
  statserver::ServerOptions options;
  EXPECT_EQ(options.threads, 2);
  ASSERT_FALSE(statserver::ParseOptions({"--threads", "5"}, options));
  EXPECT_EQ(options.threads, 5);
  {
    // The server started meanwhile inherits the mask: its threads are its
    // two loops and a few of its own, not dozens.
    StatServerProcess server;
    std::ifstream status("/proc/" + std::to_string(server.pid()) + "/status");
    std::string key;
    long threads = 0;
    while (status >> key) {
      if (key == "Threads:" && status >> threads) break;
    }
    EXPECT_GE(threads, 2);
    EXPECT_LE(threads, 2 + 4);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
}

}  // namespace
}  // namespace brontal::test
