#pragma once
// A real HTTP server on 127.0.0.1 inside a test (cpp-httplib), so that the
// downloader is exercised over real sockets. Routes are added before Start().
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace brontal::test {

class HttpTestServer {
 public:
  HttpTestServer() { server_.set_tcp_nodelay(true); }
  ~HttpTestServer() { Stop(); }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  httplib::Server& server() { return server_; }

  // Binds a free port (or `port`) and serves on a thread; returns "127.0.0.1:PORT".
  std::string Start(int port = 0) {
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return HostPort();
  }
  void Stop() {
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace brontal::test
