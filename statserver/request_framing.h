#pragma once
// Where one HTTP/1.1 request ends in the bytes a connection has sent so far,
// so the server hands a request to its parser only once it has all of it and
// no worker ever waits on a slow client. Lines are taken as the parser takes
// them (a line ends at LF; the headers end at a line that is just CR LF).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brontal::statserver {

struct RequestFrame {
  enum class State {
    kIncomplete,  // more bytes are needed
    kComplete,    // `length` bytes make the request
    kTooLarge,    // the headers exceed the limit: the parser gets what came, then the connection ends
  };
  State state = State::kIncomplete;
  size_t length = 0;
  // The request announces a body that is not waited for (a length on a
  // method without one, several lengths, a length beyond the limit, a
  // transfer coding): its answer must end the connection, or the body's
  // bytes would be read as the next request.
  bool unreadBody = false;
};

// What the reading of one request has found so far, so that each byte of a
// request that arrives in many pieces is looked at once.
struct FrameScan {
  size_t next = 0;  // the first line not yet read
  bool pastRequestLine = false;
  std::string method;
  std::optional<std::string> length;
  bool lengthsDiffer = false;
  bool coded = false;
  size_t headersEnd = 0;  // 0 until the blank line has come
};

// `bytes` begins with the request and only grows between two calls with the
// same `scan`; a new request needs a new scan.
RequestFrame FrameRequest(std::string_view bytes, size_t maxHeaderBytes, size_t maxBodyBytes, FrameScan& scan);
inline RequestFrame FrameRequest(std::string_view bytes, size_t maxHeaderBytes, size_t maxBodyBytes) {
  FrameScan scan;
  return FrameRequest(bytes, maxHeaderBytes, maxBodyBytes, scan);
}

}  // namespace brontal::statserver
