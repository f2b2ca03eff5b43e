#pragma once
// The real brontal-statserver as a child process for window tests: started on
// a free port, stopped (SIGTERM) when the runner goes. Also reads the world
// the server simulates, so tests find clans and members by their data.
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace brontal::test {

class StatServerRunner {
 public:
  explicit StatServerRunner(std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> args = {std::string(BRONTAL_BINARY_DIR) + "/statserver/brontal-statserver", "--port", "0",
                                     "--battles-per-minute", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
      close(out[0]);
      throw std::runtime_error("cannot start " + args[0]);
    }
    output_ = fdopen(out[0], "r");
    char line[256];
    while (output_ && std::fgets(line, sizeof line, output_)) {
      const std::string text(line);
      const std::string prefix = "listening on ";
      if (text.rfind(prefix, 0) == 0) {
        hostPort_ = text.substr(prefix.size());
        while (!hostPort_.empty() && (hostPort_.back() == '\n' || hostPort_.back() == '\r')) hostPort_.pop_back();
        break;
      }
    }
    if (hostPort_.empty()) throw std::runtime_error("brontal-statserver did not say where it listens");
  }
  ~StatServerRunner() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (output_) std::fclose(output_);
  }
  StatServerRunner(const StatServerRunner&) = delete;
  StatServerRunner& operator=(const StatServerRunner&) = delete;

  const std::string& hostPort() const { return hostPort_; }

  nlohmann::json World() const {
    httplib::Client client("http://" + hostPort_);
    auto res = client.Get("/_sim/world");
    if (!res || res->status != 200) throw std::runtime_error("no world from the server");
    return nlohmann::json::parse(res->body);
  }
  // Plays battles for one account.
  void Advance(long long accountId, int battles) const {
    httplib::Client client("http://" + hostPort_);
    auto res =
        client.Post("/_sim/advance?battles=" + std::to_string(battles) + "&account_id=" + std::to_string(accountId));
    if (!res || res->status != 200) throw std::runtime_error("advance failed");
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  std::string hostPort_;
};

}  // namespace brontal::test
