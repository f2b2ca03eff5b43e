#pragma once
// cpp-httplib's server with per-request bounds on what it reads. The library
// (0.11) caps each header line but not how many lines, nor how slowly they may
// come: here every request may read at most `requestBytes` and must arrive
// within `requestTime`, so no client can make the server hold memory or a
// worker thread without end.
#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace brontal::statserver {

struct ReadLimits {
  size_t requestBytes = 192 * 1024;  // request line, headers and body together
  std::chrono::milliseconds requestTime{10000};
  std::chrono::milliseconds readTimeout{5000};  // silence in the middle of a request
  std::chrono::milliseconds writeTimeout{5000};
  std::chrono::seconds keepAlive{5};  // idle time between requests on one connection
  size_t keepAliveRequests = 1000;
};

class BoundedServer : public httplib::Server {
 public:
  void SetReadLimits(const ReadLimits& limits) { limits_ = limits; }

 private:
  bool process_and_close_socket(socket_t sock) override;

  ReadLimits limits_;
};

}  // namespace brontal::statserver
