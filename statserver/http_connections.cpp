// The front's own bookkeeping of connections beside the library's: the cap
// with its choice of whom to close, the time-outs, the answers held for the
// answer delay and the pool for handlers that may wait.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "statserver/http_front_impl.h"

namespace brontal::statserver {
namespace {

// How often the service thread looks for connections past their time.
constexpr std::chrono::milliseconds kSweepEvery{50};

}  // namespace

// Holds the cap before a connection is taken: with room it just agrees, else it closes one
// connection for the newcomer. With a cap of 100 and 100 open, CloseLocked brings the count to 99
// and the newcomer's start notice in Connection brings it back to 100.
MHD_Result HttpFront::Impl::Admit(void* cls, const sockaddr*, socklen_t) {
  auto& self = *static_cast<Impl*>(cls);
  std::lock_guard lock(self.connsMutex_);
  if (self.open_ < self.limits_.maxConnections) return MHD_YES;
  Conn* victim = nullptr;
  // Lower goes first and 3 is never chosen; within a rank the one longest in its phase goes. An
  // Idle connection 2 seconds old is closed before a Receiving one 9 seconds old.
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

// The caller holds connsMutex_. The socket is only shut down, not closed, and the Conn stays in
// conns_ until Connection hears of its end, so Sweep can call this while it walks the set.
void HttpFront::Impl::CloseLocked(Conn& c) {
  ::shutdown(c.fd, SHUT_RDWR);
  c.phase = Conn::Phase::Closing;
  --open_;
}

void HttpFront::Impl::Connection(void* cls, MHD_Connection* connection, void** socketContext,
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
    // CloseLocked has already taken a Closing connection off the count; a second decrement would
    // let in more than the cap.
    if (c->phase != Conn::Phase::Closing) --self.open_;
    self.conns_.erase(c);
    delete c;
    *socketContext = nullptr;
  }
}

void HttpFront::Impl::SetPhase(Conn* c, Conn::Phase phase) {
  if (!c) return;
  std::lock_guard lock(connsMutex_);
  // Closing is final: a later phase would make Connection count the connection down twice.
  if (c->phase == Conn::Phase::Closing) return;
  c->phase = phase;
  c->since = FrontClock::now();
  // Each new phase allows one more look for the client's end in Sweep.
  c->endLookedFor = false;
}

HttpFront::Impl::Conn* HttpFront::Impl::ConnOf(MHD_Connection* connection) {
  const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<Conn*>(info->socket_context) : nullptr;
}

void HttpFront::Impl::Hold(Exchange* x, FrontClock::time_point due) {
  std::lock_guard lock(heldMutex_);
  held_.emplace(due, x);
  // The new answer may be due before the moment Service is sleeping towards, so it has to work out
  // its wait again.
  heldChanged_.notify_one();
}

void HttpFront::Impl::Resume(Exchange* x) {
  // The phase changes before the library may go on, so the write time counts from here and not
  // from the request.
  SetPhase(x->conn, Conn::Phase::Answering);
  MHD_resume_connection(x->connection);
}

void HttpFront::Impl::Service() {
  std::unique_lock lock(heldMutex_);
  auto nextSweep = FrontClock::now() + kSweepEvery;
  while (!stopping_) {
    auto wake = nextSweep;
    // Sleeps to the earlier of the two: with the sweep 50 ms away and an answer due in 20 ms, it
    // wakes after 20.
    if (!held_.empty()) wake = std::min(wake, held_.begin()->first);
    heldChanged_.wait_until(lock, wake);
    const auto now = FrontClock::now();
    while (!held_.empty() && held_.begin()->first <= now) {
      Exchange* x = held_.begin()->second;
      held_.erase(held_.begin());
      Resume(x);
    }
    if (now >= nextSweep) {
      // Hold needs this mutex, so worker threads are not kept waiting while the sweep goes through
      // the connections.
      lock.unlock();
      Sweep(now);
      lock.lock();
      nextSweep = now + kSweepEvery;
    }
  }
  // On stopping, held answers leave before they are due, since a suspended connection makes no
  // progress until it is resumed.
  for (const auto& [due, x] : held_) Resume(x);
  held_.clear();
}

void HttpFront::Impl::Sweep(FrontClock::time_point now) {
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
      // Peeking leaves any bytes for the library to read; only 0, the end of the client's stream,
      // counts here.
      over = ::recv(c->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }
    if (!over) continue;
    // The library is reading headers, not writing: the bytes go out alone.
    if (c->phase == Conn::Phase::Receiving && !limits_.lateRequestAnswer.empty()) {
      // Must not block, as connsMutex_ is held and every phase change would wait with it.
      [[maybe_unused]] const auto n = ::send(c->fd, limits_.lateRequestAnswer.data(), limits_.lateRequestAnswer.size(),
                                             MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    CloseLocked(*c);
  }
}

bool HttpFront::Impl::ClientGone(const Exchange& x) {
  if (!x.conn || x.conn->fd < 0) return false;
  char byte = 0;
  const ssize_t n = ::recv(x.conn->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void HttpFront::Impl::Work() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(jobsMutex_);
      jobsChanged_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Empty here means stopping. Jobs still queued at that point are taken first, so that each
      // one's connection gets resumed.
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
    // Counted from arrival, so the work is part of the delay: with a delay of 100 ms and 30 ms of
    // work, the answer is held for 70 more.
    const auto due = x->request.arrived + limits_.answerDelay;
    if (limits_.answerDelay.count() > 0 && FrontClock::now() < due && !stopping_) {
      Hold(x, due);
    } else {
      Resume(x);
    }
  }
}

}  // namespace brontal::statserver
