/*
 * Drives HTTP calls to the game API through libcurl's multi interface, many at once on the calling
 * thread. Each call is a small state machine: it takes a turn at the shared gate, waits for its
 * start time, runs, and then either ends or backs off and queues for another turn. CallTogether
 * owns the loop, Begin starts a try, and Finish judges it and picks the next state. Idle libcurl
 * handles are pooled under one mutex and borrowed by concurrent callers. Failures travel as values
 * in each outcome, and only the single-call form throws them.
 */
#include "statserver/live_upstream.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

#include "platform/percent_encoding.h"

namespace brontal::statserver {
namespace {

size_t Collect(char* data, size_t size, size_t count, void* target) {
  auto& body = *static_cast<std::string*>(target);
  const size_t n = size * count;
  // Checked before appending, so the body never grows past kMaxReplyBytes, whatever size the
  // chunks have.
  if (body.size() + n > kMaxReplyBytes) return 0;  // libcurl stops with a write error
  body.append(data, n);
  return n;
}

std::string Where(std::string_view method) { return std::string(method) + ": "; }

// Cut to whole milliseconds: 0.6 ms left gives 0, which Begin takes as no time left. Negative once
// the deadline is well past.
long Remaining(SteadyClock::time_point deadline) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count());
}

// A call that got no turn at the gate, or no time for its next try.
LiveError NoTurn(std::string_view method, int attempt, int deadlineMs) {
  return LiveError(503, "DEADLINE_EXCEEDED",
                   Where(method) + (attempt == 1 ? "no turn at the rate limit" : "no time for another try") +
                       " within the request's " + std::to_string(deadlineMs) + " ms");
}

}  // namespace

std::string QueryParam(std::string_view key, std::string_view value) {
  return std::string(key) + '=' + PercentEncode(value);
}

// Goes Turn, Starting, Running, then Done, or BackingOff and back to Turn. `handle` is set only
// while it is attached to the multi handle, and `outcome` is final once the state is Done.
struct ApiClient::Transfer {
  enum class State { Turn, Starting, Running, BackingOff, Done };
  std::string method;
  std::string url;
  State state = State::Turn;
  int attempt = 1;
  std::chrono::milliseconds wait{0};  // before the next try
  // Held from the gate's admission to the end of the try; resetting it gives the slot up.
  std::optional<CallGate::Pass> pass;
  SteadyClock::time_point at{};  // Starting: the window's start; BackingOff: the wait's end
  long timeoutMs = 0;
  CURL* handle = nullptr;
  std::string body;
  Outcome outcome;

  // Expects no handle to be attached: Finish detaches it first, and the other callers fail before
  // one is set.
  void Fail(LiveError error) {
    pass.reset();
    outcome.failure = std::move(error);
    state = State::Done;
  }
};

ApiClient::ApiClient(const LiveOptions& options) : options_(options), gate_(options.rate, options.inFlight) {
  // libcurl's global set-up is per process, so the flag is static and shared by all clients.
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Frees idle handles only, without a lock: no call may still be running when the client goes.
ApiClient::~ApiClient() {
  for (void* h : handles_) curl_easy_cleanup(static_cast<CURL*>(h));
  for (void* m : multis_) curl_multi_cleanup(static_cast<CURLM*>(m));
}

void* ApiClient::TakeHandle() {
  {
    std::lock_guard lock(handlesMutex_);
    if (!handles_.empty()) {
      void* h = handles_.back();
      handles_.pop_back();
      // Drops the last call's options, among them pointers to a Transfer that no longer exists,
      // but keeps the handle's live connections and caches.
      curl_easy_reset(static_cast<CURL*>(h));
      return h;
    }
  }
  // May be null, which Begin turns into a 502.
  return curl_easy_init();
}

void ApiClient::GiveBack(void* handle) {
  std::lock_guard lock(handlesMutex_);
  handles_.push_back(handle);
}

void* ApiClient::TakeMulti() {
  {
    std::lock_guard lock(handlesMutex_);
    if (!multis_.empty()) {
      void* m = multis_.back();
      multis_.pop_back();
      return m;
    }
  }
  return curl_multi_init();
}

void ApiClient::GiveBackMulti(void* multi) {
  std::lock_guard lock(handlesMutex_);
  multis_.push_back(multi);
}

void ApiClient::Begin(Transfer& t, void* multi, SteadyClock::time_point deadline) {
  const long left = Remaining(deadline);
  if (left <= 0) {
    t.Fail(NoTurn(t.method, t.attempt, options_.requestDeadlineMs));
    return;
  }
  // With a 20000 ms limit and 3000 ms left the try gets 3000. Finish compares this value with the
  // full limit to tell whose time ran out.
  t.timeoutMs = std::min<long>(options_.upstreamTimeoutMs, left);
  t.handle = static_cast<CURL*>(TakeHandle());
  if (!t.handle) {
    t.Fail(LiveError(502, "UPSTREAM_ERROR", Where(t.method) + "cannot start an upstream call"));
    return;
  }
  CURL* c = t.handle;
  // The last try's body was moved from, so its content is unspecified until cleared.
  t.body.clear();
  curl_easy_setopt(c, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed; its 3xx status reaches Read as it is.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for time-outs, which does not work in a program with many
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Connecting gets at most 10 s of the try: 10000 of 20000 ms, but all of 3000.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(t.timeoutMs, 10000L));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, t.timeoutMs);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "brontal-statserver");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t.body);
  // Lets CallTogether find the Transfer again from a finished handle. The address must hold until
  // the handle is removed.
  curl_easy_setopt(c, CURLOPT_PRIVATE, &t);
  curl_multi_add_handle(static_cast<CURLM*>(multi), c);
  t.state = Transfer::State::Running;
}

void ApiClient::Finish(Transfer& t, int curlCode, void* multi, SteadyClock::time_point deadline) {
  long httpStatus = 0;
  // Read before the handle goes back to the pool, where another thread may take and reset it.
  curl_easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &httpStatus);
  curl_multi_remove_handle(static_cast<CURLM*>(multi), t.handle);
  GiveBack(t.handle);
  t.handle = nullptr;
  // Frees the slot now, so a back-off does not keep other calls out.
  t.pass.reset();
  t.state = Transfer::State::Done;
  const std::string budget = " within the request's " + std::to_string(options_.requestDeadlineMs) + " ms";
  std::optional<LiveError> failure;
  ApiResult result;
  try {
    if (Read(t.method, curlCode, httpStatus, std::move(t.body), t.timeoutMs, result, failure) == Kind::Ok) {
      t.outcome.result = std::move(result);
      return;
    }
  } catch (const LiveError& e) {
    t.Fail(e);
    return;
  }
  // A time-out shorter than the full limit was set by the deadline, so it is reported as that and
  // not retried.
  if (failure->code() == "UPSTREAM_TIMEOUT" && t.timeoutMs < options_.upstreamTimeoutMs) {
    t.Fail(LiveError(503, "DEADLINE_EXCEEDED", Where(t.method) + "no reply" + budget));
  } else if (t.attempt >= options_.retryTries) {
    t.Fail(LiveError(failure->status(), failure->code(),
                     std::string(failure->what()) + " after " + std::to_string(t.attempt) + " tries"));
  } else if (SteadyClock::now() + t.wait >= deadline) {
    t.Fail(LiveError(503, "DEADLINE_EXCEEDED", std::string(failure->what()) + "; no time for another try" + budget));
  } else {
    t.at = SteadyClock::now() + t.wait;
    // Doubles for the next retry: a first wait of 500 ms is followed by 1000 and 2000.
    t.wait *= 2;
    ++t.attempt;
    t.state = Transfer::State::BackingOff;
  }
}

std::vector<ApiClient::Outcome> ApiClient::CallTogether(const std::vector<Request>& calls,
                                                        SteadyClock::time_point deadline) {
  // Sized once and never resized, because libcurl holds pointers to the elements and their bodies.
  std::vector<Transfer> transfers(calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    const Request& r = calls[i];
    transfers[i].method = r.method;
    transfers[i].url = options_.BaseAddress() + "/wot/" + r.method + "/?" +
                       QueryParam("application_id", options_.applicationId) + (r.query.empty() ? "" : "&" + r.query);
    transfers[i].wait = std::chrono::milliseconds(options_.firstBackoffMs);
  }
  std::vector<Outcome> out;
  auto* multi = static_cast<CURLM*>(TakeMulti());
  if (!multi) {
    // Every request still gets an outcome, so results match the calls by index.
    for (const Request& r : calls)
      out.push_back({{}, LiveError(502, "UPSTREAM_ERROR", Where(r.method) + "cannot start an upstream call")});
    return out;
  }
  // Whatever ends the loop: no wake-up is left with the gate, and no handle
  // in the multi handle that is kept for the next calls.
  struct Cleanup {
    ApiClient& self;
    CURLM* multi;
    std::vector<Transfer>& transfers;
    ~Cleanup() {
      // Comes before the multi handle is pooled, or a late wake-up could reach whichever call
      // borrows it next.
      self.gate_.Forget(multi);
      for (Transfer& t : transfers) {
        // Set only if an exception left the loop while a try was running; Finish clears it
        // otherwise.
        if (!t.handle) continue;
        curl_multi_remove_handle(multi, t.handle);
        self.GiveBack(t.handle);
      }
      self.GiveBackMulti(multi);
    }
  } cleanup{*this, multi, transfers};
  // curl_multi_wakeup may be called from another thread; it ends the poll below early.
  const auto wake = [multi] { curl_multi_wakeup(multi); };
  using State = Transfer::State;
  const auto pending = [&] {
    return std::any_of(transfers.begin(), transfers.end(), [](const Transfer& t) { return t.state != State::Done; });
  };
  while (pending()) {
    for (Transfer& t : transfers) {
      if (t.state == State::BackingOff && SteadyClock::now() >= t.at) t.state = State::Turn;
      if (t.state == State::Turn) {
        CallGate::Turn turn = gate_.TryEnter(deadline, multi, wake);
        if (turn.pass) {
          t.pass.emplace(std::move(*turn.pass));
          t.at = turn.start;
          t.state = State::Starting;
        } else if (!turn.busy || SteadyClock::now() >= deadline) {
          // Busy: woken by the gate when a slot is freed, else by the deadline.
          t.Fail(NoTurn(t.method, t.attempt, options_.requestDeadlineMs));
        }
      }
      // Not an else branch, so a pass whose start time has already come begins in this same round.
      if (t.state == State::Starting && SteadyClock::now() >= t.at) Begin(t, multi, deadline);
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
      if (m->msg != CURLMSG_DONE) continue;
      // The message does not outlive the handle's removal: read it first.
      CURL* easy = m->easy_handle;
      const CURLcode code = m->data.result;
      Transfer* t = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
      Finish(*t, code, multi, deadline);
    }
    // Finish may just have ended the last call; polling then would only add delay.
    if (!pending()) break;
    auto next = deadline;  // when the loop must look again, whatever libcurl says
    for (const Transfer& t : transfers)
      if (t.state == State::Starting || t.state == State::BackingOff) next = std::min(next, t.at);
    // Rounded up: 0.4 ms cut to 0 would make the loop spin until the time came.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - SteadyClock::now()).count();
    // libcurl shortens the wait for its own timers (its time-outs, its retries of a connect).
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::clamp<long long>(ms, 0, 60000)), nullptr);
  }
  for (Transfer& t : transfers) out.push_back(std::move(t.outcome));
  return out;
}

ApiResult ApiClient::Call(std::string_view method, const std::string& query, SteadyClock::time_point deadline) {
  // There is one outcome per request on every path, so front() exists.
  Outcome outcome = std::move(CallTogether({Request{std::string(method), query}}, deadline).front());
  if (outcome.failure) throw *outcome.failure;
  return std::move(*outcome.result);
}

}  // namespace brontal::statserver
