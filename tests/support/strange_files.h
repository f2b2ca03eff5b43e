#pragma once
// What can stand where the program keeps a file of its own: a FIFO, a device
// node, a socket, a folder, or a symbolic link to one of them. Tests put one
// in a file's place, run an operation and check that it was refused without
// hanging and that the thing is still there, untouched.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/texts.h"

namespace brontal::test {

struct StrangeFile {
  const char* name;
  // The user's words the refusal must carry.
  const char* reason;
  // Makes the thing at `path` (its parent exists); false when this machine
  // does not allow it (mknod without the privilege), and the case is skipped.
  std::function<bool(const std::filesystem::path& path)> make;
  // A device node: made with mknod, which needs a privilege.
  bool device = false;
};

inline bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// A null device node of the test's own (major 1, minor 3, like /dev/null):
// reading it ends at once, so a fault shows as a replaced node, not a hang.
inline bool MakeDevice(const std::filesystem::path& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

inline bool MakeSocket(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the socket file stays
  return bound;
}

inline bool MakeFolder(const std::filesystem::path& path) { return std::filesystem::create_directory(path); }

// A link named `path` to a thing made beside it.
inline std::function<bool(const std::filesystem::path&)> LinkTo(bool (*make)(const std::filesystem::path&)) {
  return [make](const std::filesystem::path& path) {
    std::filesystem::path target = path;
    target += ".linked";
    if (!make(target)) return false;
    std::filesystem::create_symlink(target.filename(), path);
    return true;
  };
}

// Whether this machine lets a test make a device node in its own folder.
inline bool DeviceNodesAllowed() {
  const std::filesystem::path probe =
      std::filesystem::temp_directory_path() / ("brontal-mknod-probe-" + std::to_string(::getpid()));
  const bool made = MakeDevice(probe);
  if (made) ::unlink(probe.c_str());
  return made;
}

inline std::vector<StrangeFile> StrangeFiles() {
  return {
      {"FIFO", texts::kFifoInPlace, MakeFifo},
      {"device node", texts::kDeviceInPlace, MakeDevice, true},
      {"socket", texts::kSocketInPlace, MakeSocket},
      {"folder", texts::kFolderInPlace, MakeFolder},
      {"link to a FIFO", texts::kFifoInPlace, LinkTo(MakeFifo)},
      {"link to a device node", texts::kDeviceInPlace, LinkTo(MakeDevice), true},
  };
}

// What identifies the thing at `path` and, through a link, at its target:
// kind, inode and device number. Equal before and after means untouched.
inline std::string Identity(const std::filesystem::path& path) {
  std::string id;
  struct stat st {};
  for (const bool follow : {false, true}) {
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return id + " missing";
    id +=
        std::to_string(st.st_mode & S_IFMT) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_rdev) + " ";
  }
  return id;
}

// Runs `op` on a thread of its own and returns what it did: the text of the
// FileAccessError it threw, "returned" when it returned, or "hung" when it was
// still running after 10 s. A hung open of a FIFO is then released from the
// other end (both ends are opened and held until the operation has ended), so
// the test fails instead of hanging.
inline std::string OutcomeOf(const std::function<void()>& op, const std::vector<std::filesystem::path>& fifos) {
  std::packaged_task<std::string()> task([&op]() -> std::string {
    try {
      op();
    } catch (const FileAccessError& error) {
      return error.what();
    }
    return "returned";
  });
  std::future<std::string> outcome = task.get_future();
  std::thread worker(std::move(task));
  bool hung = false;
  std::vector<int> held;
  if (outcome.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
    hung = true;
    for (const auto& fifo : fifos) {
      struct stat st {};
      if (::stat(fifo.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
      held.push_back(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);  // a reader that was waiting then sees the end
    }
  }
  worker.join();
  for (const int fd : held)
    if (fd >= 0) ::close(fd);
  const std::string result = outcome.get();
  return hung ? "hung (then " + result + ")" : result;
}

// For code that must run on the calling thread (a window's handlers): should
// it still be running `seconds` after the watchdog was made, each FIFO among
// `fifos` is opened from both ends, which releases an open waiting on it, and
// hung() says so. The ends are held until the watchdog goes.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::vector<std::filesystem::path> fifos, int seconds = 10)
      : fifos_(std::move(fifos)), done_(promise_.get_future()) {
    thread_ = std::thread([this, seconds] {
      if (done_.wait_for(std::chrono::seconds(seconds)) != std::future_status::timeout) return;
      hung_ = true;
      for (const auto& fifo : fifos_) {
        struct stat st {};
        if (::stat(fifo.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
        held_.push_back(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
      }
    });
  }
  ~FifoWatchdog() {
    Stop();
    for (const int fd : held_)
      if (fd >= 0) ::close(fd);
  }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;
  // Ends the watch; true when the code under it had hung.
  bool Stop() {
    if (thread_.joinable()) {
      promise_.set_value();
      thread_.join();
    }
    return hung_;
  }

 private:
  std::vector<std::filesystem::path> fifos_;
  std::promise<void> promise_;
  std::future<void> done_;
  std::thread thread_;
  std::vector<int> held_;
  bool hung_ = false;
};

// A write into a FIFO whose reader left must fail, not end the test.
class ScopedIgnorePipeSignal {
 public:
  ScopedIgnorePipeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~ScopedIgnorePipeSignal() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  ScopedIgnorePipeSignal(const ScopedIgnorePipeSignal&) = delete;
  ScopedIgnorePipeSignal& operator=(const ScopedIgnorePipeSignal&) = delete;

 private:
  struct sigaction previous_ {};
};

}  // namespace brontal::test
