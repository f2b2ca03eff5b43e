#include "statserver/http_front.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "statserver/http_front_impl.h"

namespace brontal::statserver {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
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

int HttpFront::Impl::Bind(const std::string& host, int port) {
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

bool HttpFront::Impl::Start() {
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

void HttpFront::Impl::Stop() {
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

void* HttpFront::Impl::RequestLine(void* cls, const char* uri, MHD_Connection* connection) {
  auto& self = *static_cast<Impl*>(cls);
  auto* x = new Exchange;
  x->request.target = uri ? uri : "";
  x->request.arrived = FrontClock::now();
  x->connection = connection;
  x->conn = ConnOf(connection);
  self.SetPhase(x->conn, Conn::Phase::Receiving);
  return x;
}

void HttpFront::Impl::Completed(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode) {
  auto& self = *static_cast<Impl*>(cls);
  auto* x = static_cast<Exchange*>(*requestContext);
  if (!x) return;
  self.SetPhase(x->conn, Conn::Phase::Idle);
  delete x;
  *requestContext = nullptr;
}

MHD_Result HttpFront::Impl::HeaderOf(void* cls, MHD_ValueKind, const char* key, const char* value) {
  static_cast<HttpRequest*>(cls)->headers.emplace_back(Lower(key ? key : ""), value ? value : "");
  return MHD_YES;
}

MHD_Result HttpFront::Impl::Access(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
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

MHD_Result HttpFront::Impl::Answer(Exchange& x, HttpAnswer answer) {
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

MHD_Result HttpFront::Impl::Queue(Exchange& x) {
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
