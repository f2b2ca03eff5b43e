#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/texts.h"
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
  ASSERT_EQ(LockWorkingFolder(first), FolderLockResult::Taken);
  EXPECT_TRUE(fs::is_regular_file(".brontal.lock"));
  test::WriteBytes("setting.stg", "1\r\n");
  const auto before = Folder();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  QLockFile second(WorkingFolderLockPath());
  EXPECT_EQ(LockWorkingFolder(second), FolderLockResult::HeldByAnother);
  EXPECT_EQ(Folder(), before);
  // Another folder is free.
  fs::create_directory("other");
  fs::current_path("other");
  QLockFile elsewhere(WorkingFolderLockPath());
  EXPECT_EQ(LockWorkingFolder(elsewhere), FolderLockResult::Taken);
  elsewhere.unlock();
  fs::current_path("..");
  // Once the first copy ends, the folder is free again.
  first.unlock();
  EXPECT_EQ(LockWorkingFolder(second), FolderLockResult::Taken);
}

TEST_F(InstanceLockTest, ALockOlderThanHalfAMinuteStillHolds) {
  QLockFile first(WorkingFolderLockPath());
  ASSERT_EQ(LockWorkingFolder(first), FolderLockResult::Taken);
  const auto old = fs::last_write_time(".brontal.lock") - std::chrono::hours(1);
  fs::last_write_time(".brontal.lock", old);
  QLockFile second(WorkingFolderLockPath());
  EXPECT_EQ(LockWorkingFolder(second), FolderLockResult::HeldByAnother);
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
  EXPECT_EQ(LockWorkingFolder(lock), FolderLockResult::Taken);
  EXPECT_NE(test::ReadBytes(".brontal.lock").rfind(std::to_string(getpid()) + "\n", 0), std::string::npos);
}

// A folder the program may not write to. As root, permissions do not stop the
// owner, so the lock is tried in a child that has given up root.
TEST_F(InstanceLockTest, AReadOnlyFolderIsAnErrorNamingItNotAnotherCopy) {
  fs::create_directory("read-only");
  fs::permissions("read-only", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const QString folder = QDir(QString::fromStdString(fs::absolute("read-only").string())).absolutePath();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    if (chdir(folder.toLocal8Bit().constData()) != 0) _exit(11);
    QLockFile lock(WorkingFolderLockPath());
    const FolderLockResult result = LockWorkingFolder(lock);
    if (result != FolderLockResult::Failed) _exit(result == FolderLockResult::Taken ? 12 : 13);
    const std::string text = LockFailedText(QDir::currentPath(), lock.error());
    // The folder named, the reason said, and not the text of a second copy.
    if (text.find(folder.toStdString()) == std::string::npos) _exit(14);
    if (text.find(texts::kLockNoPermission) == std::string::npos) _exit(15);
    if (text.find(texts::kAlreadyRunning) != std::string::npos) _exit(16);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 12: taken; 13: "held by another"; 14-16: the text; 10, 11: the set-up.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists("read-only/.brontal.lock"));
}

TEST_F(InstanceLockTest, TheFailureTextsNameTheFolderAndTheReason) {
  const struct {
    QLockFile::LockError error;
    const char* reason;
  } cases[] = {{QLockFile::PermissionError, texts::kLockNoPermission},
               {QLockFile::UnknownError, texts::kLockCannotWrite}};
  for (const auto& c : cases) {
    const std::string text = LockFailedText(QStringLiteral("/home/u/данные"), c.error);
    EXPECT_EQ(text, std::string("Не удалось занять рабочую папку /home/u/данные\n\r") + c.reason);
  }
}

// Asks on a thread of its own while this one serves the listener.
bool AskWhileServing(const std::string& path) {
  bool raised = false;
  std::atomic<bool> done = false;
  std::thread asker([&] {
    raised = AskRunningCopyToRaise(path);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  asker.join();
  return raised;
}

TEST_F(InstanceLockTest, ASecondStartReachesTheRunningCopyThroughTheSocketBesideTheLock) {
  const std::string path = RaiseSocketPath();
  EXPECT_EQ(path, fs::absolute(".brontal.socket").string());
  // Nobody listens: the second start learns so at once.
  EXPECT_FALSE(AskRunningCopyToRaise(path));
  // A socket file left by a crashed run is replaced.
  test::WriteBytes(".brontal.socket", "");
  int raises = 0;
  {
    RaiseListener listener([&] { ++raises; });
    ASSERT_TRUE(listener.Listen(path));
    EXPECT_TRUE(AskWhileServing(path));
    EXPECT_TRUE(AskWhileServing(path));
    EXPECT_EQ(raises, 2);
  }
  // The copy that ended leaves no socket behind and answers no more.
  EXPECT_FALSE(fs::exists(".brontal.socket"));
  EXPECT_FALSE(AskRunningCopyToRaise(path));
  EXPECT_EQ(raises, 2);
}

TEST_F(InstanceLockTest, AFolderTooDeepForASocketAddressUsesTheRuntimeFolder) {
  fs::path deep = fs::current_path();
  for (int i = 0; i < 4; ++i) deep /= std::string(40, static_cast<char>('a' + i));
  fs::create_directories(deep);
  fs::current_path(deep);
  const std::string path = RaiseSocketPath();
  EXPECT_LT(path.size(), 100u);
  EXPECT_EQ(path.find(deep.string()), std::string::npos);
  // The same folder gives the same name; another folder another.
  EXPECT_EQ(RaiseSocketPath(), path);
  fs::current_path(deep.parent_path());
  const std::string parent = RaiseSocketPath();
  fs::current_path(deep);
  EXPECT_NE(parent, path);
  int raises = 0;
  RaiseListener listener([&] { ++raises; });
  ASSERT_TRUE(listener.Listen(path));
  EXPECT_TRUE(AskWhileServing(path));
  EXPECT_EQ(raises, 1);
}

}  // namespace
}  // namespace brontal
