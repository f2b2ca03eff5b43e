#include "store/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_errors.h"
#include "store/file_io.h"

namespace brontal {
namespace {

// 0 read, 1 could not open (errno kept in `error`), 2 read error. Only a
// regular file is read (anything else throws): one read() into a buffer of
// its size, one byte more to see that it ended there, and doubling steps
// should it have grown meanwhile.
int ReadWhole(std::string_view relative, std::string& bytes, int& error) {
  const int fd = OpenRegularFile(relative, O_RDONLY, &error);
  if (fd < 0) return 1;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = errno;
    ::close(fd);
    return 2;
  }
  std::string out;
  out.resize(static_cast<size_t>(st.st_size) + 1);
  size_t done = 0;
  for (;;) {
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      return 2;
    }
    done += static_cast<size_t>(n);
    if (n == 0) break;
    if (done == out.size()) {
      out.resize(out.size() * 2);
    } else {
      break;  // a short read of a regular file is its end
    }
  }
  ::close(fd);
  out.resize(done);
  bytes = std::move(out);
  return 0;
}

}  // namespace

std::string ReadFileBytes(std::string_view relative) {
  std::string bytes;
  int error = 0;
  if (ReadWhole(relative, bytes, error) != 0) ThrowFileError(relative, error);
  return bytes;
}

bool TryReadFileBytes(std::string_view relative, std::string& bytes) {
  int error = 0;
  const int result = ReadWhole(relative, bytes, error);
  if (result == 1) return false;
  if (result == 2) ThrowFileError(relative, error);
  return true;
}

TextLines::TextLines(std::string text) {
  // A 0x1A byte ends the text.
  if (const size_t eof = text.find('\x1A'); eof != std::string::npos) text.resize(eof);
  // A CR not followed by LF is dropped; the copy is made only when one exists.
  bool loneCr = false;
  for (size_t i = text.find('\r'); i != std::string::npos; i = text.find('\r', i + 1)) {
    if (i + 1 >= text.size() || text[i + 1] != '\n') {
      loneCr = true;
      break;
    }
  }
  if (loneCr) {
    std::string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] != '\r' || (i + 1 < text.size() && text[i + 1] == '\n')) kept.push_back(text[i]);
    text = std::move(kept);
  }
  text_ = std::make_shared<Shared>();
  text_->text = std::move(text);
}

const std::vector<std::string_view>& TextLines::lines() const {
  static const std::vector<std::string_view> none;
  if (!text_) return none;
  Shared& shared = *text_;
  std::call_once(shared.split, [&shared] {
    const std::string_view all(shared.text);
    // One allocation of the right size: growing by doubling took most of the
    // split of a large document (every step a fresh block of pages).
    shared.lines.reserve(static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
    size_t pos = 0;
    while (pos < all.size()) {
      size_t end = all.find('\n', pos);
      const size_t next = end == std::string_view::npos ? all.size() : end + 1;
      if (end == std::string_view::npos) end = all.size();
      size_t stop = end;
      if (stop > pos && all[stop - 1] == '\r') --stop;  // the CR of CR LF
      shared.lines.push_back(all.substr(pos, stop - pos));
      pos = next;
    }
  });
  return shared.lines;
}

}  // namespace brontal
