#pragma once
// Starts the real brontal-statserver executable on a free port for a test or
// a benchmark, with its clock stopped (so only /_sim/advance changes the
// world), reads its "listening on HOST:PORT" line, and stops it with SIGTERM;
// ServerProcess does the same for any server program that announces itself so.
#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace brontal::test {

// The brontal-statserver of this build.
std::string StatServerPath();

// A server program started with this command line that announces itself with
// "listening on HOST:PORT" as its first line (brontal-statserver, the
// benchmarks' bare HTTP server); stopped with SIGTERM at the end.
class ServerProcess {
 public:
  // `stderrPath`: a file that the server's standard error is appended to.
  explicit ServerProcess(std::vector<std::string> args, const std::string& stderrPath = {}) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (!stderrPath.empty())
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                       0600);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    const std::string line = ReadLine(std::chrono::seconds(30));
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) throw std::runtime_error("unexpected first line: " + line);
    hostPort_ = line.substr(prefix.size());
    port_ = std::stoi(hostPort_.substr(hostPort_.rfind(':') + 1));
  }
  ~ServerProcess() {
    Stop();
    if (out_ >= 0) close(out_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  const std::string& hostPort() const { return hostPort_; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Sends the signal and waits for the exit; the wait status, or -1 when the
  // process had to be killed after the grace period.
  int Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return status_;
    kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    status_ = status;
    return status;
  }
  // Whether the process is still running.
  bool Alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    status_ = status;
    pid_ = -1;
    return false;
  }

  // The next line of the server's standard output ("" at its end or after the time-out).
  std::string ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char chunk[512];
      const ssize_t n = read(out_, chunk, sizeof(chunk));
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = 0;
  std::string buffer_;
  std::string hostPort_;
  int port_ = 0;
};

// brontal-statserver of this build on a free port, its clock stopped.
class StatServerProcess : public ServerProcess {
 public:
  explicit StatServerProcess(const std::vector<std::string>& extraArgs = {}, const std::string& stderrPath = {})
      : ServerProcess(CommandLine(extraArgs), stderrPath) {}

  // The world the server simulates (GET /_sim/world), so callers find clans
  // and members by their data.
  nlohmann::json World() const {
    httplib::Client client("127.0.0.1", port());
    auto res = client.Get("/_sim/world");
    if (!res || res->status != 200) throw std::runtime_error("no world from the server");
    return nlohmann::json::parse(res->body);
  }
  // Plays battles for one account.
  void Advance(long long accountId, int battles) const {
    httplib::Client client("127.0.0.1", port());
    auto res =
        client.Post("/_sim/advance?battles=" + std::to_string(battles) + "&account_id=" + std::to_string(accountId));
    if (!res || res->status != 200) throw std::runtime_error("advance failed");
  }

 private:
  static std::vector<std::string> CommandLine(const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args = {StatServerPath(), "--port", "0", "--battles-per-minute", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return args;
  }
};

// The id of the world's clan with that tag ("" when there is none).
inline std::string ClanIdByTag(const nlohmann::json& world, const std::string& tag) {
  for (const auto& clan : world["clans"])
    if (clan["abbreviation"] == tag) return std::to_string(clan["id"].get<long long>());
  return {};
}

// Runs the executable to its end (for option errors); the wait status.
inline int RunStatServerToEnd(std::vector<std::string> args) {
  args.insert(args.begin(), StatServerPath());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace brontal::test
