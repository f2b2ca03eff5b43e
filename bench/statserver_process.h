/*
 * Spawns the server with its standard output on a pipe and holds the constructor until the first
 * line arrives, so a constructed object already knows its host and port. From then on the pid
 * links Alive and the destructor. An ended child can be waited for only once, so when Alive has
 * collected it, exited_ keeps the destructor from signalling that pid.
 */
#pragma once
// The real brontal-statserver as a child process for the benchmarks: started
// on a free port, its "listening on" line read, stopped with SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace brontal::bench {

// A set but empty variable counts as unset, leaving the compiled-in directory.
inline std::string StatServerPath() {
  const char* dir = std::getenv("BRONTAL_BUILD_DIR");
  return std::string(dir && *dir ? dir : BRONTAL_BINARY_DIR) + "/statserver/brontal-statserver";
}

class StatServerChild {
 public:
  explicit StatServerChild(std::vector<std::string> extra) {
    std::vector<std::string> args = {StatServerPath(), "--port", "0", "--battles-per-minute", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end left open, a child that dies early would give no end of file and
    // the poll would run its full 30 s.
    close(fds[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    std::string line;
    char c = 0;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) throw std::runtime_error("server did not start: " + line);
    hostPort_ = line.substr(prefix.size());
    port_ = std::stoi(hostPort_.substr(hostPort_.rfind(':') + 1));
  }
  ~StatServerChild() {
    if (exited_) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  StatServerChild(const StatServerChild&) = delete;
  StatServerChild& operator=(const StatServerChild&) = delete;
  const std::string& hostPort() const { return hostPort_; }
  int port() const { return port_; }
  // A child that died stays a zombie until waited for, which kill(pid, 0)
  // would still find: ask waitpid.
  bool Alive() {
    int status = 0;
    // Zero means still running; the pid or -1 means nothing is left to wait for, and the answer
    // then stays false.
    if (!exited_ && waitpid(pid_, &status, WNOHANG) != 0) exited_ = true;
    return !exited_;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string hostPort_;
  int port_ = 0;
};

}  // namespace brontal::bench
