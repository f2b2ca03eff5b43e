/*
 * Serves one connection per call, reading through a stream that refuses input once a request grows
 * too large or takes too long. The loop waits for a request, restarts the stream's byte count and
 * deadline, then hands the stream to the library, which pulls its bytes through read(). Bytes
 * received beyond one request stay in the stream's buffer for the next, so the same stream must
 * serve the whole connection.
 */
#include "statserver/bounded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace brontal::statserver {
namespace {

using Clock = std::chrono::steady_clock;

bool WaitFor(int sock, short events, std::chrono::milliseconds timeout) {
  pollfd p{sock, events, 0};
  // poll takes a negative timeout as no limit, so a time already past becomes 0: a check without
  // waiting.
  const auto ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, timeout.count()));
  int rc;
  do {
    rc = ::poll(&p, 1, ms);
  } while (rc < 0 && errno == EINTR);
  // A hang-up or a socket error counts as ready too, and the recv or send that follows then
  // reports it.
  return rc > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

// For an address family other than these two, ip becomes empty and port keeps its value.
void AddressOf(const sockaddr_storage& addr, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
    port = ntohs(a->sin6_port);
  }
  ip = text;
}

// A socket stream that counts what one request reads and when it began.
class LimitedStream final : public httplib::Stream {
 public:
  LimitedStream(int sock, const ReadLimits& limits) : sock_(sock), limits_(limits) {}

  void StartRequest() {
    used_ = 0;
    deadline_ = Clock::now() + limits_.requestTime;
  }
  bool HasBuffered() const { return pos_ < len_; }

  bool is_readable() const override { return HasBuffered() || WaitFor(sock_, POLLIN, limits_.readTimeout); }
  bool is_writable() const override { return WaitFor(sock_, POLLOUT, limits_.writeTimeout); }

  ssize_t read(char* ptr, size_t size) override {
    if (!HasBuffered()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
      if (used_ >= limits_.requestBytes || left.count() <= 0) return -1;
      if (!WaitFor(sock_, POLLIN, std::min(left, limits_.readTimeout))) return -1;
      // Never asks for more than the request may still read: with 196608 allowed and 196000 used,
      // room is 608, not 4096.
      const size_t room = std::min(sizeof(buffer_), limits_.requestBytes - used_);
      ssize_t n;
      do {
        n = ::recv(sock_, buffer_, room, 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      used_ += static_cast<size_t>(n);
      pos_ = 0;
      len_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, len_ - pos_);
    std::memcpy(ptr, buffer_ + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do {
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE would by
      // default end the process. The count returned may be smaller than size.
      n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof(addr);
    if (getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) AddressOf(addr, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof(addr);
    if (getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) AddressOf(addr, ip, port);
  }
  socket_t socket() const override { return sock_; }

 private:
  int sock_;
  const ReadLimits& limits_;
  size_t used_ = 0;
  Clock::time_point deadline_{};
  char buffer_[4096];
  // The unread bytes are buffer_[pos_, len_); the two are equal when the buffer is drained.
  size_t pos_ = 0;
  size_t len_ = 0;
};

}  // namespace

// Owns sock and closes it on leaving the loop. Returns the result of the last request, or false
// when none arrived.
bool BoundedServer::process_and_close_socket(socket_t sock) {
  LimitedStream stream(sock, limits_);
  bool ok = false;
  for (size_t left = limits_.keepAliveRequests; left > 0; --left) {
    // Wait for the next request in short slices, so that a stopping server
    // does not wait for idle connections.
    if (!stream.HasBuffered()) {
      const auto idleUntil = Clock::now() + limits_.keepAlive;
      bool readable = false;
      while (!readable && svr_sock_ != INVALID_SOCKET && Clock::now() < idleUntil) {
        readable = WaitFor(sock, POLLIN, std::chrono::milliseconds(100));
      }
      if (!readable) break;
    }
    if (svr_sock_ == INVALID_SOCKET) break;
    stream.StartRequest();
    bool closed = false;
    // The last permitted request (left == 1) tells the library to close the connection after its
    // answer.
    ok = process_request(stream, left == 1, closed, nullptr);
    if (!ok || closed) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace brontal::statserver
