#pragma once
// brontal-statserver's HTTP front over GNU libmicrohttpd: its pool of poll()
// loops owns the connections, frames the requests and sends the answers. On
// top of it: a connection cap that closes idle connections first (then slow
// senders, then clients that leave their answer unread), time-outs in
// milliseconds, answers held back for the answer delay, and handlers that
// may wait run on a small pool of their own while their connection is
// suspended, so that a waiting request holds no thread of the loops.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brontal::statserver {

using FrontClock = std::chrono::steady_clock;

// %XX escapes undone (and in a query '+' for a blank), as browsers and the
// program's HTTP client write them; a '%' without two hex digits stays.
std::string PercentDecode(std::string_view text, bool plusIsBlank);

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: the path with its query
  std::string path;    // percent-decoded, without the query
  std::string remoteAddr;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in their order
  std::vector<std::pair<std::string, std::string>> params;   // the query's, decoded, in their order
  size_t bodyBytes = 0;
  FrontClock::time_point arrived{};  // when the request line came

  bool HasHeader(std::string_view lowerName) const;
  std::string Header(std::string_view lowerName) const;  // the first, or empty
  size_t HeaderCount(std::string_view lowerName) const;
  std::string HeaderAt(std::string_view lowerName, size_t index) const;
  bool HasParam(std::string_view name) const;
  std::string Param(std::string_view name) const;  // the first, or empty
};

struct HttpAnswer {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  // Shared, so that many clients given the same large document (the world
  // dump) hold one copy of it, however slowly they read.
  std::shared_ptr<const std::string> body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool close = false;  // the connection ends after this answer
};

HttpAnswer MakeAnswer(int status, std::string contentType, std::string body);

// What a handler makes of a request: its answer now, or work that may wait
// (it runs on the waiting pool, and not at all when the client has gone).
struct HttpOutcome {
  std::optional<HttpAnswer> now;
  std::function<HttpAnswer()> later;
};

struct FrontLimits {
  // Request line and headers; the library answers 414 or 431 past it. Each
  // connection holds a buffer of about this size, so it is kept small.
  size_t maxHeaderBytes = 12 * 1024;
  size_t maxBodyBytes = 64 * 1024;
  std::chrono::milliseconds requestTime{10000};  // from a request's first byte to its last
  std::chrono::milliseconds idleTime{5000};      // before the first request and between two
  std::chrono::milliseconds writeTime{5000};     // an answer the client does not take
  std::chrono::milliseconds answerDelay{0};      // every answer leaves no earlier than this after its request
  size_t maxConnections = 4096;
  // Sent as it stands (status line, headers, body) on a connection whose
  // request did not arrive whole within requestTime, before it is closed.
  std::string lateRequestAnswer;
  int threads = 1;         // the library's event loops
  int waitingThreads = 0;  // for handlers that may wait; 0: none may
};

class HttpFront {
 public:
  // Looks at a request's headers before any body is read: a refusal is sent
  // at once and ends the connection.
  using Check = std::function<std::optional<HttpAnswer>(const HttpRequest&)>;
  // The whole request.
  using Handler = std::function<HttpOutcome(const HttpRequest&)>;

  HttpFront(FrontLimits limits, Check check, Handler handler);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Listens on host:port (0: any free port); the port, or -1.
  int Bind(const std::string& host, int port);
  // Starts serving on the library's threads; false when it cannot.
  bool Start();
  // Ends serving; safe from any thread, also before Start. Waits for the
  // threads to end.
  void Stop();

  const FrontLimits& limits() const { return limits_; }

  class Impl;

 private:
  FrontLimits limits_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brontal::statserver
