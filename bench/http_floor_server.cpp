// The floor of the server benchmarks: cpp-httplib on its own, answering every
// GET with one fixed body, tuned as brontal-statserver's front once was (no
// Nagle delay, long keep-alive) and with a thread for every client. Prints
// "listening on 127.0.0.1:PORT"; SIGTERM stops it.
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  size_t bodyBytes = 5000;
  size_t threads = 256;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--body-bytes") == 0) bodyBytes = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--threads") == 0) threads = std::strtoul(argv[i + 1], nullptr, 10);
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::string body(bodyBytes, 'x');
  for (size_t i = 79; i < body.size(); i += 80) body[i] = '\n';
  httplib::Server server;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(1000000);
  server.set_keep_alive_timeout(5);
  int listening = -1;
  server.set_socket_options([&listening](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    listening = sock;
  });
  server.Get(".*", [&body](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json; charset=utf-8");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  // The library's backlog of 5 would drop connections when hundreds come at once.
  ::listen(listening, 1024);
  std::printf("listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  std::thread waiter([&server, &stop] {
    int received = 0;
    sigwait(&stop, &received);
    server.stop();
  });
  server.listen_after_bind();
  waiter.join();
  return 0;
}
