#include "platform/instance_lock.h"

#include <QDir>

namespace brontal {

QString WorkingFolderLockPath() { return QDir::current().absoluteFilePath(QStringLiteral(".brontal.lock")); }

bool LockWorkingFolder(QLockFile& lock) {
  // Only a dead owner frees the lock, never its age: where the file system
  // has no native locks, the default 30 s would free a long run's lock.
  lock.setStaleLockTime(0);
  return lock.tryLock(0);
}

}  // namespace brontal
