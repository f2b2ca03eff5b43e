#pragma once
// One program per working folder: two copies in one folder would overwrite each
// other's settings. The first copy holds a lock file in the folder for its
// whole run; a lock left by a copy that crashed is taken over.
#include <QLockFile>
#include <QString>

namespace brontal {

// The lock file in the current working folder.
QString WorkingFolderLockPath();

// Takes the lock; false when another running copy holds it (nothing is then
// written). The lock never goes stale by age, only when its owner is gone.
bool LockWorkingFolder(QLockFile& lock);

}  // namespace brontal
