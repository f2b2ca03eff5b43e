#include "statserver/event_front.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "statserver/request_framing.h"

namespace brontal::statserver {
namespace {

using Clock = std::chrono::steady_clock;

// How often a loop looks for connections past their time.
constexpr std::chrono::milliseconds kSweepEvery{50};
// After an answer that ends the connection, what the client still sends is
// read and dropped for this long, so that closing with unread bytes does not
// reset the connection before the client has read the answer.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr size_t kReadChunk = 16 * 1024;

struct Address {
  std::string ip;
  int port = 0;
};

Address AddressOf(const sockaddr_storage& addr) {
  char text[INET6_ADDRSTRLEN] = {};
  Address out;
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
    out.port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
    out.port = ntohs(a->sin6_port);
  }
  out.ip = text;
  return out;
}

// One whole request in memory for the parser; its answer collects in `out`.
// Reading past the request fails, as a socket whose time is up would.
class RequestStream final : public httplib::Stream {
 public:
  RequestStream(std::string_view request, int fd, const Address& remote, const Address& local)
      : request_(request), fd_(fd), remote_(remote), local_(local) {}

  bool is_readable() const override { return pos_ < request_.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    if (pos_ >= request_.size()) {
      overread_ = true;
      return -1;
    }
    const size_t n = std::min(size, request_.size() - pos_);
    std::memcpy(ptr, request_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = remote_.ip;
    port = remote_.port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = local_.ip;
    port = local_.port;
  }
  socket_t socket() const override { return fd_; }

  // Whether the parser took exactly the request's bytes.
  bool TookExactly() const { return !overread_ && pos_ == request_.size(); }

  std::string out;

 private:
  std::string_view request_;
  int fd_;
  Address remote_;
  Address local_;
  size_t pos_ = 0;
  bool overread_ = false;
};

// The answer's headers say the connection ends after it.
bool AnswerCloses(std::string_view answer) {
  const auto end = answer.find("\r\n\r\n");
  const auto head = answer.substr(0, end == std::string_view::npos ? answer.size() : end + 2);
  return head.find("\r\nConnection: close\r\n") != std::string_view::npos;
}

}  // namespace

class EventFront::Loop {
 public:
  explicit Loop(EventFront& front) : front_(front) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
    const auto loops = static_cast<size_t>(std::max(1, front.limits_.loops));
    cap_ = std::max<size_t>(1, (front.limits_.maxConnections + loops - 1) / loops);
  }
  ~Loop() {
    if (thread_.joinable()) thread_.join();
    for (auto& [fd, c] : conns_) ::close(fd);
    std::lock_guard lock(mutex_);
    for (const int fd : incoming_) ::close(fd);
    ::close(wake_);
    ::close(epoll_);
  }

  void Start() {
    thread_ = std::thread([this] { Run(); });
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // From the accepting thread.
  void Adopt(int fd) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(fd);
    }
    Wake();
  }
  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof(one));
  }

 private:
  // What the parser and the handlers made of one request.
  struct Served {
    int fd = -1;
    std::uint64_t id = 0;
    size_t length = 0;
    Clock::time_point arrived{};  // when the whole request was there
    std::string out;
    bool closeAfter = false;  // known before serving
    bool ok = false, closed = false, exact = false;
  };

  struct Conn {
    int fd = -1;
    std::uint64_t id = 0;
    Address remote, local;
    std::string in;   // received, not yet served
    FrameScan scan;   // how far the request at the front of `in` has been read
    std::string out;  // the answer being sent
    size_t outPos = 0;
    Clock::time_point requestStart{};  // first byte of the request under way
    Clock::time_point lastActive{};    // last byte in or out
    Clock::time_point lingerUntil{};
    size_t served = 0;
    std::uint32_t events = 0;  // what epoll watches for it
    bool busy = false;         // a handler thread serves its request
    bool holding = false;      // the answer waits for the answer delay
    bool sending = false;      // the answer waits for room in the socket
    bool closeAfter = false;   // the connection ends once the answer is out
    bool peerClosed = false;   // the client sends no more
    bool lingering = false;
  };

  // epoll_wait counts in whole milliseconds, so a held answer would leave up
  // to a millisecond late: epoll_pwait2 (Linux 5.11) waits to the
  // microsecond, epoll_wait rounded up where the kernel lacks it.
  int Wait(std::vector<epoll_event>& events, std::chrono::nanoseconds timeout) {
    const int capacity = static_cast<int>(events.size());
    if (precise_) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
      const timespec wait{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
      const int n = epoll_pwait2(epoll_, events.data(), capacity, &wait, nullptr);
      if (n >= 0 || errno != ENOSYS) return n;
      precise_ = false;
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout);
    return epoll_wait(epoll_, events.data(), capacity, static_cast<int>(ms.count()));
  }

  void Run() {
    std::vector<epoll_event> events(256);
    auto nextSweep = Clock::now() + kSweepEvery;
    while (!front_.stopping_) {
      std::chrono::nanoseconds timeout = kSweepEvery;
      if (!again_.empty()) {
        timeout = std::chrono::nanoseconds(0);
      } else if (!held_.empty()) {
        timeout = std::clamp<std::chrono::nanoseconds>(held_.begin()->first - Clock::now(), {}, timeout);
      }
      const int n = Wait(events, timeout);
      if (n < 0 && errno != EINTR) break;
      for (int i = 0; i < n; ++i) {
        const int fd = events[static_cast<size_t>(i)].data.fd;
        const auto ev = events[static_cast<size_t>(i)].events;
        if (fd == wake_) {
          std::uint64_t count = 0;
          [[maybe_unused]] const auto r = ::read(wake_, &count, sizeof(count));
          TakeIncoming();
          TakeServed();
          continue;
        }
        const auto it = conns_.find(fd);
        if (it == conns_.end()) continue;
        Conn& c = it->second;
        if ((ev & (EPOLLERR | EPOLLHUP)) && !(ev & EPOLLIN)) {
          Close(c);
          continue;
        }
        if (ev & EPOLLOUT) {
          Send(c);
        } else if (ev & (EPOLLIN | EPOLLRDHUP)) {
          Receive(c);
        }
      }
      // Connections with another whole request buffered get it served now,
      // after every other connection that was ready had its turn.
      std::vector<std::pair<int, std::uint64_t>> again;
      again.swap(again_);
      for (const auto& [fd, id] : again) {
        if (Conn* c = Find(fd, id)) Advance(*c);
      }
      const auto now = Clock::now();
      while (!held_.empty() && held_.begin()->first <= now) {
        const auto [fd, id] = held_.begin()->second;
        held_.erase(held_.begin());
        if (Conn* c = Find(fd, id)) {
          c->holding = false;
          Send(*c);
        }
      }
      if (now >= nextSweep) {
        Sweep(now);
        nextSweep = now + kSweepEvery;
      }
    }
  }

  // From a handler thread.
  void Post(Served served) {
    {
      std::lock_guard lock(mutex_);
      served_.push_back(std::move(served));
    }
    Wake();
  }

  void TakeServed() {
    std::vector<Served> done;
    {
      std::lock_guard lock(mutex_);
      done.swap(served_);
    }
    for (auto& d : done) {
      if (Conn* c = Find(d.fd, d.id)) Finish(*c, std::move(d));
    }
  }

  Conn* Find(int fd, std::uint64_t id) {
    const auto it = conns_.find(fd);
    return it != conns_.end() && it->second.id == id ? &it->second : nullptr;
  }

  void TakeIncoming() {
    std::vector<int> fds;
    {
      std::lock_guard lock(mutex_);
      fds.swap(incoming_);
    }
    for (const int fd : fds) {
      if (conns_.size() >= cap_ && !Evict()) {
        ::close(fd);  // every connection is busy with a request: no room
        continue;
      }
      Conn c;
      c.fd = fd;
      c.id = ++lastId_;
      sockaddr_storage addr{};
      socklen_t len = sizeof(addr);
      if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) c.remote = AddressOf(addr);
      len = sizeof(addr);
      if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) c.local = AddressOf(addr);
      c.lastActive = Clock::now();
      c.events = EPOLLIN | EPOLLRDHUP;
      epoll_event e{};
      e.events = c.events;
      e.data.fd = fd;
      if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e) != 0) {
        ::close(fd);
        continue;
      }
      conns_.emplace(fd, std::move(c));
    }
  }

  // Makes room for a new connection: the one idle longest goes first, then
  // the slowest sender (the oldest request still arriving), never one whose
  // answer is under way.
  bool Evict() {
    Conn* idle = nullptr;
    Conn* slow = nullptr;
    for (auto& [fd, c] : conns_) {
      if (c.busy || c.holding || c.sending || !c.out.empty()) continue;
      if (c.lingering || c.in.empty()) {
        if (!idle || c.lastActive < idle->lastActive) idle = &c;
      } else if (!slow || c.requestStart < slow->requestStart) {
        slow = &c;
      }
    }
    Conn* victim = idle ? idle : slow;
    if (!victim) return false;
    Close(*victim);
    return true;
  }

  void Sweep(Clock::time_point now) {
    std::vector<std::pair<int, std::uint64_t>> expired, cut;
    const FrontLimits& l = front_.limits_;
    for (auto& [fd, c] : conns_) {
      if (c.lingering) {
        if (now >= c.lingerUntil) expired.emplace_back(fd, c.id);
      } else if (c.busy || c.holding) {
        continue;
      } else if (c.sending) {
        if (now - c.lastActive > l.writeTime) expired.emplace_back(fd, c.id);
      } else if (!c.in.empty()) {
        if (now - c.requestStart > l.requestTime) cut.emplace_back(fd, c.id);
      } else if (now - c.lastActive > l.idleTime) {
        expired.emplace_back(fd, c.id);
      }
    }
    for (const auto& [fd, id] : expired) {
      if (Conn* c = Find(fd, id)) Close(*c);
    }
    // A request whose time is up: the parser gets what came (and answers it
    // as it can), and the connection ends.
    for (const auto& [fd, id] : cut) {
      if (Conn* c = Find(fd, id)) Serve(*c, c->in.size(), true);
    }
  }

  void Receive(Conn& c) {
    char chunk[kReadChunk];
    const size_t limit = front_.limits_.maxHeaderBytes + front_.limits_.maxBodyBytes;
    while (true) {
      const size_t room = c.lingering ? sizeof(chunk) : std::min(sizeof(chunk), limit - std::min(limit, c.in.size()));
      if (room == 0) break;
      const ssize_t n = ::recv(c.fd, chunk, room, MSG_DONTWAIT);
      if (n > 0) {
        c.lastActive = Clock::now();
        if (c.lingering) continue;
        if (c.in.empty()) c.requestStart = c.lastActive;
        c.in.append(chunk, static_cast<size_t>(n));
        if (static_cast<size_t>(n) < room) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // The client closed its side (or the connection broke).
      if (c.lingering || n < 0) return Close(c);
      c.peerClosed = true;
      break;
    }
    if (c.lingering) return Watch(c);
    const int fd = c.fd;
    const std::uint64_t id = c.id;
    Advance(c);
    if (Conn* live = Find(fd, id)) Watch(*live);
  }

  // Serves the next request when the connection is free for it.
  void Advance(Conn& c) {
    if (c.busy || c.holding || c.sending || c.lingering) return;
    if (c.in.empty()) {
      if (c.peerClosed) Close(c);
      return;
    }
    const FrontLimits& l = front_.limits_;
    const RequestFrame frame = FrameRequest(c.in, l.maxHeaderBytes, l.maxBodyBytes, c.scan);
    if (frame.state == RequestFrame::State::kIncomplete) {
      if (c.peerClosed) Serve(c, c.in.size(), true);
      return;
    }
    Serve(c, frame.length, frame.unreadBody || frame.state == RequestFrame::State::kTooLarge);
  }

  void Serve(Conn& c, size_t length, bool mustClose) {
    Served job;
    job.fd = c.fd;
    job.id = c.id;
    job.length = length;
    job.arrived = Clock::now();
    job.closeAfter = mustClose || front_.stopping_ || c.peerClosed || ++c.served >= front_.limits_.keepAliveRequests;
    if (front_.handlers_) {
      c.busy = true;
      Watch(c);
      front_.handlers_->enqueue(
          [this, job = std::move(job), request = c.in.substr(0, length), remote = c.remote, local = c.local]() mutable {
            RequestStream stream(request, job.fd, remote, local);
            job.ok = front_.Serve(stream, job.closeAfter, job.closed);
            job.exact = stream.TookExactly();
            job.out = std::move(stream.out);
            Post(std::move(job));
          });
      return;
    }
    RequestStream stream(std::string_view(c.in).substr(0, length), c.fd, c.remote, c.local);
    job.ok = front_.Serve(stream, job.closeAfter, job.closed);
    job.exact = stream.TookExactly();
    job.out = std::move(stream.out);
    Finish(c, std::move(job));
  }

  void Finish(Conn& c, Served served) {
    c.busy = false;
    c.in.erase(0, served.length);
    c.scan = FrameScan();
    if (c.in.empty() && c.in.capacity() > kReadChunk) std::string().swap(c.in);
    c.requestStart = Clock::now();
    c.closeAfter = served.closeAfter || !served.ok || served.closed || !served.exact || AnswerCloses(served.out);
    c.out = std::move(served.out);
    c.outPos = 0;
    if (c.out.empty()) return Close(c);  // the parser had nothing to answer (a cut request line)
    // The latency counts from the request's arrival, so building the answer
    // is inside it, not added to it.
    const Clock::time_point due = served.arrived + front_.limits_.answerDelay;
    if (front_.limits_.answerDelay.count() > 0 && Clock::now() < due) {
      c.holding = true;
      held_.emplace(due, std::make_pair(c.fd, c.id));
      Watch(c);
      return;
    }
    Send(c);
  }

  void Send(Conn& c) {
    while (c.outPos < c.out.size()) {
      const ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        c.outPos += static_cast<size_t>(n);
        c.lastActive = Clock::now();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        c.sending = true;
        Watch(c);
        return;
      }
      return Close(c);
    }
    c.sending = false;
    std::string().swap(c.out);
    c.outPos = 0;
    c.lastActive = Clock::now();
    if (c.closeAfter) return Linger(c);
    if (!c.in.empty() || c.peerClosed) again_.emplace_back(c.fd, c.id);
    Watch(c);
  }

  // Ends the sending side, then drops what the client still sends until it
  // closes or the linger time is over.
  void Linger(Conn& c) {
    if (c.peerClosed) return Close(c);
    ::shutdown(c.fd, SHUT_WR);
    c.lingering = true;
    c.lingerUntil = Clock::now() + kLingerTime;
    std::string().swap(c.in);
    Watch(c);
  }

  // Points epoll at what the connection waits for now.
  void Watch(Conn& c) {
    const size_t limit = front_.limits_.maxHeaderBytes + front_.limits_.maxBodyBytes;
    std::uint32_t want = 0;
    if (c.sending) {
      want = EPOLLOUT;
    } else if (c.lingering || (!c.busy && !c.holding && !c.peerClosed && c.in.size() < limit)) {
      want = EPOLLIN | EPOLLRDHUP;
    }
    if (want == c.events) return;
    epoll_event e{};
    e.events = want;
    e.data.fd = c.fd;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &e);
    c.events = want;
  }

  void Close(Conn& c) {
    const int fd = c.fd;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    conns_.erase(fd);
  }

  EventFront& front_;
  int epoll_ = -1;
  int wake_ = -1;
  size_t cap_ = 1;
  std::uint64_t lastId_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<int> incoming_;   // from the accepting thread, under mutex_
  std::vector<Served> served_;  // from handler threads, under mutex_
  std::unordered_map<int, Conn> conns_;
  std::vector<std::pair<int, std::uint64_t>> again_;
  std::multimap<Clock::time_point, std::pair<int, std::uint64_t>> held_;
  bool precise_ = true;  // epoll_pwait2 is there
};

EventFront::EventFront(FrontLimits limits) : limits_(limits) {
  // Never more connections than descriptors: past the cap idle ones make
  // room, past the descriptors new ones would only wait.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 128) {
    limits_.maxConnections = std::min<size_t>(limits_.maxConnections, files.rlim_cur - 64);
  }
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  for (int i = 0; i < std::max(1, limits_.loops); ++i) loops_.push_back(std::make_unique<Loop>(*this));
  if (limits_.handlerThreads > 0) handlers_ = std::make_unique<httplib::ThreadPool>(limits_.handlerThreads);
}

EventFront::~EventFront() {
  Stop();
  // Handlers still under way hand their answers to the loops: those go last.
  if (handlers_) handlers_->shutdown();
  loops_.clear();
  if (listen_ >= 0) ::close(listen_);
  ::close(wake_);
}

int EventFront::Bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int bound = -1;
  for (const addrinfo* a = found; a && bound < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // A backlog for hundreds of clients that arrive at once.
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 1024) == 0) {
      bound = fd;
    } else {
      ::close(fd);
    }
  }
  freeaddrinfo(found);
  if (bound < 0) return -1;
  sockaddr_storage addr{};
  socklen_t len = sizeof(addr);
  getsockname(bound, reinterpret_cast<sockaddr*>(&addr), &len);
  listen_ = bound;
  return AddressOf(addr).port;
}

bool EventFront::Run() {
  if (listen_ < 0) return false;
  if (stopping_) return true;
  for (auto& loop : loops_) loop->Start();
  Accept();
  for (auto& loop : loops_) loop->Wake();
  for (auto& loop : loops_) loop->Join();
  return true;
}

void EventFront::Stop() {
  stopping_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof(one));
  for (auto& loop : loops_) loop->Wake();
}

void EventFront::Accept() {
  size_t next = 0;
  while (!stopping_) {
    pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(fds, 2, 1000) < 0 && errno != EINTR) break;
    while (!stopping_) {
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        // Out of descriptors: the waiting connections stay queued a moment.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        break;
      }
      int yes = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
      loops_[next++ % loops_.size()]->Adopt(fd);
    }
  }
}

bool EventFront::Serve(httplib::Stream& stream, bool closeAfter, bool& closed) {
  return process_request(stream, closeAfter, closed, nullptr);
}

}  // namespace brontal::statserver
