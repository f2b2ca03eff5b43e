#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public test::WorkDirTest {};

// Every file of the folder with its bytes and modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Folder() {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::directory_iterator(fs::current_path()))
    files[entry.path().filename().string()] = {test::ReadBytes(entry.path()), entry.last_write_time()};
  return files;
}

TEST_F(InstanceLockTest, ASecondCopyInTheFolderIsRefusedAndTouchesNothing) {
  QLockFile first(WorkingFolderLockPath());
  ASSERT_TRUE(LockWorkingFolder(first));
  EXPECT_TRUE(fs::is_regular_file(".brontal.lock"));
  test::WriteBytes("setting.stg", "1\r\n");
  const auto before = Folder();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  QLockFile second(WorkingFolderLockPath());
  EXPECT_FALSE(LockWorkingFolder(second));
  EXPECT_EQ(Folder(), before);
  // Another folder is free.
  fs::create_directory("other");
  fs::current_path("other");
  QLockFile elsewhere(WorkingFolderLockPath());
  EXPECT_TRUE(LockWorkingFolder(elsewhere));
  elsewhere.unlock();
  fs::current_path("..");
  // Once the first copy ends, the folder is free again.
  first.unlock();
  EXPECT_TRUE(LockWorkingFolder(second));
}

TEST_F(InstanceLockTest, ALockOlderThanHalfAMinuteStillHolds) {
  QLockFile first(WorkingFolderLockPath());
  ASSERT_TRUE(LockWorkingFolder(first));
  const auto old = fs::last_write_time(".brontal.lock") - std::chrono::hours(1);
  fs::last_write_time(".brontal.lock", old);
  QLockFile second(WorkingFolderLockPath());
  EXPECT_FALSE(LockWorkingFolder(second));
}

TEST_F(InstanceLockTest, TheLockOfACrashedRunIsTakenOver) {
  // The lock file a copy left when it died: its process no longer exists.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  test::WriteBytes(".brontal.lock", std::to_string(child) + "\n" + QCoreApplication::applicationName().toStdString() +
                                        "\n" + QSysInfo::machineHostName().toStdString() + "\n");
  QLockFile lock(WorkingFolderLockPath());
  EXPECT_TRUE(LockWorkingFolder(lock));
  EXPECT_NE(test::ReadBytes(".brontal.lock").rfind(std::to_string(getpid()) + "\n", 0), std::string::npos);
}

}  // namespace
}  // namespace brontal
