#include "statserver/http_front.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace brontal::statserver {
namespace {

// How often the service thread looks for connections past their time.
constexpr std::chrono::milliseconds kSweepEvery{50};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  while (start <= query.size()) {
    const size_t end = std::min(query.find('&', start), query.size());
    const std::string_view item = query.substr(start, end - start);
    if (!item.empty()) {
      const size_t eq = item.find('=');
      if (eq == std::string_view::npos) {
        out.emplace_back(PercentDecode(item, true), std::string());
      } else {
        out.emplace_back(PercentDecode(item.substr(0, eq), true), PercentDecode(item.substr(eq + 1), true));
      }
    }
    start = end + 1;
  }
  return out;
}

std::string AddressText(const sockaddr* addr) {
  char text[INET6_ADDRSTRLEN] = {};
  if (addr == nullptr) return {};
  if (addr->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof(text));
  } else if (addr->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof(text));
  }
  return text;
}

int PortOf(const sockaddr_storage& addr) {
  if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&addr)->sin_port);
  if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&addr)->sin6_port);
  return -1;
}

}  // namespace

std::string PercentDecode(std::string_view text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = Hex(text[i + 1]);
      const int lo = Hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += plusIsBlank && text[i] == '+' ? ' ' : text[i];
  }
  return out;
}

bool HttpRequest::HasHeader(std::string_view lowerName) const { return HeaderCount(lowerName) > 0; }

std::string HttpRequest::Header(std::string_view lowerName) const { return HeaderAt(lowerName, 0); }

size_t HttpRequest::HeaderCount(std::string_view lowerName) const {
  return static_cast<size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == lowerName; }));
}

std::string HttpRequest::HeaderAt(std::string_view lowerName, size_t index) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerName && index-- == 0) return value;
  }
  return {};
}

bool HttpRequest::HasParam(std::string_view name) const {
  return std::any_of(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
}

std::string HttpRequest::Param(std::string_view name) const {
  for (const auto& [key, value] : params) {
    if (key == name) return value;
  }
  return {};
}

HttpAnswer MakeAnswer(int status, std::string contentType, std::string body) {
  HttpAnswer answer;
  answer.status = status;
  answer.contentType = std::move(contentType);
  answer.body = std::make_shared<const std::string>(std::move(body));
  return answer;
}

class HttpFront::Impl {
 public:
  Impl(const FrontLimits& limits, Check check, Handler handler)
      : limits_(limits), check_(std::move(check)), handler_(std::move(handler)) {}
  ~Impl() { Stop(); }

  // What the front knows of a connection, for the cap and the time-outs.
  struct Conn {
    enum class Phase { Idle, Receiving, Answering, Waiting, Closing };
    int fd = -1;
    Phase phase = Phase::Idle;
    FrontClock::time_point since{};
    bool endLookedFor = false;  // in this idle time
  };

  // One request, from its request line to its answer's last byte.
  struct Exchange {
    HttpRequest request;
    MHD_Connection* connection = nullptr;
    Conn* conn = nullptr;
    bool started = false;
    std::optional<HttpAnswer> answer;
    bool gone = false;  // the client left while the request waited
  };

  int Bind(const std::string& host, int port) {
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
      // A backlog for thousands of clients that arrive at once.
      if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 4096) == 0) {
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
    return PortOf(addr);
  }

  bool Start() {
    std::lock_guard lock(startMutex_);
    if (stopping_) return true;  // stopped before it began: nothing to serve
    if (listen_ < 0) return false;
    const auto threads = static_cast<unsigned>(std::max(1, limits_.threads));
    // The library splits its limit among its threads, and a connection the
    // cap closes is gone only once its thread has seen it: the library's own
    // limit stays out of the way of the cap below, which decides.
    const auto libraryLimit = static_cast<unsigned>(limits_.maxConnections * 2 + 64 * threads);
    const auto longest = std::max({limits_.idleTime, limits_.requestTime, limits_.writeTime});
    const auto timeoutSeconds = static_cast<unsigned>(std::chrono::ceil<std::chrono::seconds>(longest).count() + 1);
    // poll(), not the library's epoll loop: that one takes at most 128
    // events from the kernel at a time and, when it got a full batch, waits
    // again with its whole time-out before serving them. The requests of
    // a full batch then sat unread until a time-out closed their
    // connections (up to 256 of 1,000 keep-alive clients on 4 loops).
    unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    daemon_ = MHD_start_daemon(flags, 0, &Impl::Admit, this, &Impl::Access, this, MHD_OPTION_LISTEN_SOCKET, listen_,
                               MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_LIMIT, libraryLimit,
                               MHD_OPTION_CONNECTION_TIMEOUT, timeoutSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
                               static_cast<size_t>(limits_.maxHeaderBytes + 4096), MHD_OPTION_URI_LOG_CALLBACK,
                               &Impl::RequestLine, this, MHD_OPTION_NOTIFY_COMPLETED, &Impl::Completed, this,
                               MHD_OPTION_NOTIFY_CONNECTION, &Impl::Connection, this, MHD_OPTION_EXTERNAL_LOGGER,
                               &Impl::Log, this, MHD_OPTION_END);
    if (daemon_ == nullptr) return false;
    service_ = std::thread([this] { Service(); });
    for (int i = 0; i < limits_.waitingThreads; ++i) workers_.emplace_back([this] { Work(); });
    return true;
  }

  void Stop() {
    {
      std::lock_guard lock(startMutex_);
      if (stopping_.exchange(true)) return;
    }
    {
      std::lock_guard lock(jobsMutex_);
      jobsChanged_.notify_all();
    }
    for (auto& w : workers_) w.join();
    workers_.clear();
    {
      std::lock_guard lock(heldMutex_);
      heldChanged_.notify_all();
    }
    if (service_.joinable()) service_.join();
    if (daemon_ != nullptr) MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
  }

 private:
  static void Log(void*, const char*, va_list) {}

  // Before a new connection is taken: at the cap, the connection that has
  // waited longest for the client makes room (idle, or its answer left
  // unread: both wait on the client alone), then the slowest sender; never
  // one whose request waits on a handler.
  static MHD_Result Admit(void* cls, const sockaddr*, socklen_t) {
    auto& self = *static_cast<Impl*>(cls);
    std::lock_guard lock(self.connsMutex_);
    if (self.open_ < self.limits_.maxConnections) return MHD_YES;
    Conn* victim = nullptr;
    auto rank = [](Conn::Phase p) {
      switch (p) {
        case Conn::Phase::Idle:
        case Conn::Phase::Answering:
          return 0;
        case Conn::Phase::Receiving:
          return 1;
        default:
          return 3;
      }
    };
    for (Conn* c : self.conns_) {
      if (rank(c->phase) > 2) continue;
      if (!victim || rank(c->phase) < rank(victim->phase) ||
          (rank(c->phase) == rank(victim->phase) && c->since < victim->since)) {
        victim = c;
      }
    }
    if (!victim) return MHD_NO;
    self.CloseLocked(*victim);
    return MHD_YES;
  }

  // The library reads the connection's end and closes it in its own thread.
  void CloseLocked(Conn& c) {
    ::shutdown(c.fd, SHUT_RDWR);
    c.phase = Conn::Phase::Closing;
    --open_;
  }

  static void Connection(void* cls, MHD_Connection* connection, void** socketContext,
                         MHD_ConnectionNotificationCode code) {
    auto& self = *static_cast<Impl*>(cls);
    std::lock_guard lock(self.connsMutex_);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      auto* c = new Conn;
      c->fd = info ? info->connect_fd : -1;
      c->since = FrontClock::now();
      if (c->fd >= 0) {
        int yes = 1;
        setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
      }
      self.conns_.insert(c);
      ++self.open_;
      *socketContext = c;
    } else if (auto* c = static_cast<Conn*>(*socketContext)) {
      if (c->phase != Conn::Phase::Closing) --self.open_;
      self.conns_.erase(c);
      delete c;
      *socketContext = nullptr;
    }
  }

  void SetPhase(Conn* c, Conn::Phase phase) {
    if (!c) return;
    std::lock_guard lock(connsMutex_);
    if (c->phase == Conn::Phase::Closing) return;
    c->phase = phase;
    c->since = FrontClock::now();
    c->endLookedFor = false;
  }

  static Conn* ConnOf(MHD_Connection* connection) {
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Conn*>(info->socket_context) : nullptr;
  }

  static void* RequestLine(void* cls, const char* uri, MHD_Connection* connection) {
    auto& self = *static_cast<Impl*>(cls);
    auto* x = new Exchange;
    x->request.target = uri ? uri : "";
    x->request.arrived = FrontClock::now();
    x->connection = connection;
    x->conn = ConnOf(connection);
    self.SetPhase(x->conn, Conn::Phase::Receiving);
    return x;
  }

  static void Completed(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode) {
    auto& self = *static_cast<Impl*>(cls);
    auto* x = static_cast<Exchange*>(*requestContext);
    if (!x) return;
    self.SetPhase(x->conn, Conn::Phase::Idle);
    delete x;
    *requestContext = nullptr;
  }

  static MHD_Result HeaderOf(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<HttpRequest*>(cls)->headers.emplace_back(Lower(key ? key : ""), value ? value : "");
    return MHD_YES;
  }

  static MHD_Result Access(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                           const char*, size_t* uploadSize, void** requestContext) {
    auto& self = *static_cast<Impl*>(cls);
    auto* x = static_cast<Exchange*>(*requestContext);
    if (!x) return MHD_NO;
    if (x->answer) return self.Queue(*x);
    if (x->gone) return MHD_NO;
    if (!x->started) {
      x->started = true;
      HttpRequest& r = x->request;
      r.method = method ? method : "";
      const auto q = r.target.find('?');
      r.path = PercentDecode(std::string_view(r.target).substr(0, q), false);
      if (q != std::string::npos) r.params = ParseQuery(std::string_view(r.target).substr(q + 1));
      MHD_get_connection_values(connection, MHD_HEADER_KIND, &Impl::HeaderOf, &r);
      const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
      r.remoteAddr = info ? AddressText(info->client_addr) : "";
      // Refused from the headers alone, before any body is read: the
      // connection ends, as an unread body may still follow.
      if (auto refusal = self.check_(r)) {
        refusal->close = true;
        return self.Answer(*x, std::move(*refusal));
      }
      // An answer queued in this first call would end the connection (the
      // library cannot know yet whether a body follows): the next call has
      // the body, if any, or the request's end.
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      // Bounded by the handler's look at the length; the body itself is
      // never needed.
      x->request.bodyBytes += *uploadSize;
      *uploadSize = 0;
      return MHD_YES;
    }
    HttpOutcome outcome = self.handler_(x->request);
    if (outcome.now) return self.Answer(*x, std::move(*outcome.now));
    if (outcome.later && !self.workers_.empty()) {
      self.SetPhase(x->conn, Conn::Phase::Waiting);
      MHD_suspend_connection(connection);
      std::lock_guard lock(self.jobsMutex_);
      self.jobs_.push_back({x, std::move(outcome.later)});
      self.jobsChanged_.notify_one();
      return MHD_YES;
    }
    return self.Answer(*x, outcome.later ? outcome.later() : MakeAnswer(500, "text/plain; charset=utf-8", "no answer"));
  }

  // Sends the answer, or holds it until the answer delay after its request
  // is over (error answers too).
  MHD_Result Answer(Exchange& x, HttpAnswer answer) {
    x.answer = std::move(answer);
    const auto due = x.request.arrived + limits_.answerDelay;
    if (limits_.answerDelay.count() > 0 && FrontClock::now() < due) {
      SetPhase(x.conn, Conn::Phase::Waiting);
      MHD_suspend_connection(x.connection);
      Hold(&x, due);
      return MHD_YES;
    }
    return Queue(x);
  }

  MHD_Result Queue(Exchange& x) {
    HttpAnswer& a = *x.answer;
    const std::string* body = a.body.get();
    auto* keep = new std::shared_ptr<const std::string>(std::move(a.body));
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        body ? body->size() : 0, body ? const_cast<char*>(body->data()) : nullptr,
        [](void* p) { delete static_cast<std::shared_ptr<const std::string>*>(p); }, keep);
    if (response == nullptr) {
      delete keep;
      return MHD_NO;
    }
    MHD_add_response_header(response, "Content-Type", a.contentType.c_str());
    for (const auto& [name, value] : a.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
    if (a.close) MHD_add_response_header(response, "Connection", "close");
    SetPhase(x.conn, Conn::Phase::Answering);
    const MHD_Result queued = MHD_queue_response(x.connection, static_cast<unsigned>(a.status), response);
    MHD_destroy_response(response);
    return queued;
  }

  void Hold(Exchange* x, FrontClock::time_point due) {
    std::lock_guard lock(heldMutex_);
    held_.emplace(due, x);
    heldChanged_.notify_one();
  }

  void Resume(Exchange* x) {
    SetPhase(x->conn, Conn::Phase::Answering);
    MHD_resume_connection(x->connection);
  }

  // Held answers leave at their time (to the microsecond: a condition
  // variable's wait, not a poll's milliseconds); connections past their time
  // are closed.
  void Service() {
    std::unique_lock lock(heldMutex_);
    auto nextSweep = FrontClock::now() + kSweepEvery;
    while (!stopping_) {
      auto wake = nextSweep;
      if (!held_.empty()) wake = std::min(wake, held_.begin()->first);
      heldChanged_.wait_until(lock, wake);
      const auto now = FrontClock::now();
      while (!held_.empty() && held_.begin()->first <= now) {
        Exchange* x = held_.begin()->second;
        held_.erase(held_.begin());
        Resume(x);
      }
      if (now >= nextSweep) {
        lock.unlock();
        Sweep(now);
        lock.lock();
        nextSweep = now + kSweepEvery;
      }
    }
    for (const auto& [due, x] : held_) Resume(x);
    held_.clear();
  }

  void Sweep(FrontClock::time_point now) {
    std::lock_guard lock(connsMutex_);
    for (Conn* c : conns_) {
      const auto age = now - c->since;
      bool over = (c->phase == Conn::Phase::Idle && age > limits_.idleTime) ||
                  (c->phase == Conn::Phase::Receiving && age > limits_.requestTime) ||
                  (c->phase == Conn::Phase::Answering && age > limits_.writeTime);
      if (!over && c->phase == Conn::Phase::Idle && !c->endLookedFor && age > kSweepEvery) {
        // A client that has sent its last request and shut its side waits
        // for the connection's end: it comes now, not after the idle time.
        c->endLookedFor = true;
        char byte = 0;
        over = ::recv(c->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
      }
      if (!over) continue;
      // The library is reading headers, not writing: the bytes go out alone.
      if (c->phase == Conn::Phase::Receiving && !limits_.lateRequestAnswer.empty()) {
        [[maybe_unused]] const auto n = ::send(c->fd, limits_.lateRequestAnswer.data(),
                                               limits_.lateRequestAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      CloseLocked(*c);
    }
  }

  // Whether the client has closed its side or broken the connection while
  // its request waited: then nobody would read the answer.
  static bool ClientGone(const Exchange& x) {
    if (!x.conn || x.conn->fd < 0) return false;
    char byte = 0;
    const ssize_t n = ::recv(x.conn->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
  }

  void Work() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(jobsMutex_);
        jobsChanged_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      Exchange* x = job.exchange;
      if (stopping_ || ClientGone(*x)) {
        x->gone = true;
        Resume(x);
        continue;
      }
      try {
        x->answer = job.work();
      } catch (...) {
        x->answer = MakeAnswer(500, "text/plain; charset=utf-8", "internal error");
      }
      const auto due = x->request.arrived + limits_.answerDelay;
      if (limits_.answerDelay.count() > 0 && FrontClock::now() < due && !stopping_) {
        Hold(x, due);
      } else {
        Resume(x);
      }
    }
  }

  struct Job {
    Exchange* exchange = nullptr;
    std::function<HttpAnswer()> work;
  };

  FrontLimits limits_;
  Check check_;
  Handler handler_;
  int listen_ = -1;
  MHD_Daemon* daemon_ = nullptr;
  std::mutex startMutex_;
  std::atomic<bool> stopping_{false};

  std::mutex connsMutex_;
  std::unordered_set<Conn*> conns_;
  size_t open_ = 0;  // connections not being closed

  std::mutex heldMutex_;
  std::condition_variable heldChanged_;
  std::multimap<FrontClock::time_point, Exchange*> held_;
  std::thread service_;

  std::mutex jobsMutex_;
  std::condition_variable jobsChanged_;
  std::deque<Job> jobs_;
  std::vector<std::thread> workers_;
};

HttpFront::HttpFront(FrontLimits limits, Check check, Handler handler) : limits_(limits) {
  // Never more connections than descriptors: past the cap idle ones make
  // room, past the descriptors new ones would only wait.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 128) {
    limits_.maxConnections = std::min<size_t>(limits_.maxConnections, files.rlim_cur - 64);
  }
  impl_ = std::make_unique<Impl>(limits_, std::move(check), std::move(handler));
}

HttpFront::~HttpFront() = default;

int HttpFront::Bind(const std::string& host, int port) { return impl_->Bind(host, port); }

bool HttpFront::Start() { return impl_->Start(); }

void HttpFront::Stop() { impl_->Stop(); }

}  // namespace brontal::statserver
