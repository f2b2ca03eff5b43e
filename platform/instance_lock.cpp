#include "platform/instance_lock.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QSocketNotifier>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/texts.h"

namespace brontal {
namespace {

constexpr char kRaiseAnswer[] = "ok\n";

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

}  // namespace

QString WorkingFolderLockPath() { return QDir::current().absoluteFilePath(QStringLiteral(".brontal.lock")); }

FolderLockResult LockWorkingFolder(QLockFile& lock) {
  // Only a dead owner frees the lock, never its age: where the file system
  // has no native locks, the default 30 s would free a long run's lock.
  lock.setStaleLockTime(0);
  if (lock.tryLock(0)) return FolderLockResult::Taken;
  // Qt says LockFailedError only when a live process holds the file; a file
  // that cannot be made or written is another error.
  return lock.error() == QLockFile::LockFailedError ? FolderLockResult::HeldByAnother : FolderLockResult::Failed;
}

std::string LockFailedText(const QString& folder, QLockFile::LockError error) {
  const char* reason = error == QLockFile::PermissionError ? texts::kLockNoPermission : texts::kLockCannotWrite;
  return texts::PlatformText(texts::kLockFailed,
                             {QDir::toNativeSeparators(folder).toStdString(), texts::PlatformText(reason)});
}

std::string RaiseSocketPath() {
  std::string beside = QDir::current().absoluteFilePath(QStringLiteral(".brontal.socket")).toStdString();
  sockaddr_un probe{};
  if (beside.size() < sizeof probe.sun_path) return beside;
  // FNV-1a of the folder: the same folder gives the same name in both copies.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char ch : QDir::currentPath().toStdString()) hash = (hash ^ ch) * 1099511628211ULL;
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.startsWith(QLatin1Char('/'))) runtime = QDir::tempPath();
  char name[40];
  std::snprintf(name, sizeof name, "/brontal-%016llx.socket", static_cast<unsigned long long>(hash));
  return runtime.toStdString() + name;
}

RaiseListener::RaiseListener(std::function<void()> onRaise) : onRaise_(std::move(onRaise)) {}

RaiseListener::~RaiseListener() {
  notifier_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
}

bool RaiseListener::Listen(const std::string& socketPath) {
  sockaddr_un address{};
  if (fd_ >= 0 || !FillAddress(socketPath, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // The lock is ours, so a socket file here is a crashed run's.
  ::unlink(socketPath.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = socketPath;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Accept(); });
  return true;
}

void RaiseListener::Accept() {
  for (;;) {
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // The answer first: the asking copy ends at once, whatever raising takes.
    (void)::send(client, kRaiseAnswer, sizeof kRaiseAnswer - 1, MSG_NOSIGNAL);
    ::close(client);
    if (onRaise_) onRaise_();
  }
}

bool AskRunningCopyToRaise(const std::string& socketPath) {
  sockaddr_un address{};
  if (!FillAddress(socketPath, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool raised = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    char answer[8] = {};
    size_t got = 0;
    pollfd wait{fd, POLLIN, 0};
    while (got < sizeof kRaiseAnswer - 1 && ::poll(&wait, 1, 2000) > 0) {
      const ssize_t n = ::recv(fd, answer + got, sizeof answer - 1 - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    raised = std::strncmp(answer, kRaiseAnswer, sizeof kRaiseAnswer - 1) == 0;
  }
  ::close(fd);
  return raised;
}

}  // namespace brontal
