#pragma once
// One program per working folder: two copies in one folder would overwrite each
// other's settings. The first copy holds a lock file in the folder for its
// whole run; a lock left by a copy that crashed is taken over. Beside the lock
// the first copy listens on a local socket, so a second start can bring it to
// the front instead of saying anything.
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace brontal {

// The lock file in the current working folder.
QString WorkingFolderLockPath();

enum class FolderLockResult {
  Taken,          // this copy owns the folder
  HeldByAnother,  // another running copy owns it
  Failed,         // the lock could not be made at all (read-only folder, no space)
};

// Takes the lock (nothing else is written). The lock never goes stale by age,
// only when its owner is gone.
FolderLockResult LockWorkingFolder(QLockFile& lock);

// What the user is told when the lock could not be made: names the folder.
std::string LockFailedText(const QString& folder, QLockFile::LockError error);

// The socket beside the lock; in the runtime folder instead when the working
// folder's path is too long for a socket address.
std::string RaiseSocketPath();

// The running copy's side: calls onRaise for every second start. Made only
// while the lock is held, so a socket file left by a crash is removed first.
class RaiseListener {
 public:
  explicit RaiseListener(std::function<void()> onRaise);
  ~RaiseListener();
  RaiseListener(const RaiseListener&) = delete;
  RaiseListener& operator=(const RaiseListener&) = delete;
  bool Listen(const std::string& socketPath);

 private:
  void Accept();
  std::function<void()> onRaise_;
  std::string path_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// The second start's side: true when a running copy answered that it came to
// the front (within two seconds).
bool AskRunningCopyToRaise(const std::string& socketPath);

}  // namespace brontal
