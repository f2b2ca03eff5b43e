#pragma once
// The front's inside, shared by http_front.cpp (the library's start and
// stop, the request callbacks and the answers) and http_connections.cpp (the
// connections' cap and time-outs, held answers, the waiting pool).
#include <microhttpd.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "statserver/http_front.h"

namespace brontal::statserver {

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
  int Bind(const std::string& host, int port);
  bool Start();
  void Stop();

 private:
  static void Log(void*, const char*, va_list) {}

  // Before a new connection is taken: at the cap, the connection that has
  // waited longest for the client makes room (idle, or its answer left
  // unread: both wait on the client alone), then the slowest sender; never
  // one whose request waits on a handler.
  static MHD_Result Admit(void* cls, const sockaddr*, socklen_t);

  // The library reads the connection's end and closes it in its own thread.
  void CloseLocked(Conn& c);
  static void Connection(void* cls, MHD_Connection* connection, void** socketContext,
                         MHD_ConnectionNotificationCode code);
  void SetPhase(Conn* c, Conn::Phase phase);
  static Conn* ConnOf(MHD_Connection* connection);
  static void* RequestLine(void* cls, const char* uri, MHD_Connection* connection);
  static void Completed(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode);
  static MHD_Result HeaderOf(void* cls, MHD_ValueKind, const char* key, const char* value);
  static MHD_Result Access(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                           const char*, size_t* uploadSize, void** requestContext);

  // Sends the answer, or holds it until the answer delay after its request
  // is over (error answers too).
  MHD_Result Answer(Exchange& x, HttpAnswer answer);
  MHD_Result Queue(Exchange& x);
  void Hold(Exchange* x, FrontClock::time_point due);
  void Resume(Exchange* x);

  // Held answers leave at their time (to the microsecond: a condition
  // variable's wait, not a poll's milliseconds); connections past their time
  // are closed.
  void Service();
  void Sweep(FrontClock::time_point now);

  // Whether the client has closed its side or broken the connection while
  // its request waited: then nobody would read the answer.
  static bool ClientGone(const Exchange& x);
  void Work();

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

}  // namespace brontal::statserver
