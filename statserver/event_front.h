#pragma once
// brontal-statserver's HTTP front: a few event loops (epoll) own the
// connections; cpp-httplib parses each request and runs the handlers, but
// only once the loop holds the whole request in memory, and its answer goes
// back into memory too. So a thread never waits on a client: idle and slow
// connections cost a little memory each, not a worker, and each connection
// gets one request served per turn of its loop. Idle and slow clients are
// bounded by time-outs, and the number of connections by a cap that evicts
// idle ones first. Handlers that may wait run on threads of their own.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace brontal::statserver {

struct FrontLimits {
  size_t maxHeaderBytes = 64 * 1024;  // request line and headers
  size_t maxBodyBytes = 64 * 1024;
  std::chrono::milliseconds requestTime{10000};  // from a request's first byte to its last
  std::chrono::milliseconds idleTime{5000};      // before the first request and between two
  std::chrono::milliseconds writeTime{5000};     // an answer the client does not take
  std::chrono::milliseconds answerDelay{0};      // every answer leaves no earlier than this after its request
  size_t keepAliveRequests = 1000;               // requests on one connection, then it closes
  size_t maxConnections = 4096;
  int loops = 8;
  // 0: the handlers are quick and run on the loops. Otherwise they may wait
  // (on another service) and run on this many threads of their own, so a
  // waiting handler holds up no other connection of its loop.
  int handlerThreads = 0;
};

class EventFront : public httplib::Server {
 public:
  explicit EventFront(FrontLimits limits);
  ~EventFront() override;
  EventFront(const EventFront&) = delete;
  EventFront& operator=(const EventFront&) = delete;

  // Listens on host:port (0: any free port); the port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop(); false when it could not serve at all.
  bool Run();
  // Safe from any thread, also before Run: Run then ends at once.
  void Stop();

  const FrontLimits& limits() const { return limits_; }

 private:
  class Loop;
  friend class Loop;
  // One request from memory to memory: the parser and the handlers.
  bool Serve(httplib::Stream& stream, bool closeAfter, bool& closed);
  void Accept();

  FrontLimits limits_;
  int listen_ = -1;
  int wake_ = -1;  // eventfd that stops the accepting thread
  std::atomic<bool> stopping_{false};
  std::unique_ptr<httplib::ThreadPool> handlers_;
  std::vector<std::unique_ptr<Loop>> loops_;
};

}  // namespace brontal::statserver
