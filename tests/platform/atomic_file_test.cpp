// The one whole-file rewrite: a link stays a link and its final file gets the
// bytes with its mode, and whatever fails (the open, a write, the rename,
// even after the target changed under it) leaves the old file whole and no
// scratch file in any folder.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

mode_t Mode(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mode & 07777;
}

// Every entry below the working folder, links not followed.
std::vector<std::string> Entries() {
  std::vector<std::string> names;
  for (auto it = fs::recursive_directory_iterator(fs::current_path()); it != fs::recursive_directory_iterator(); ++it) {
    names.push_back(it->path().lexically_relative(fs::current_path()).string());
    if (it->is_symlink()) it.disable_recursion_pending();
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What the failed rewrite tells: its exception's text, or "returned".
std::string Outcome(const std::function<void()>& run) {
  try {
    run();
  } catch (const FileAccessError& error) {
    return error.what();
  }
  return "returned";
}

const RewriteNames kNames{"entry", "entry.new", "entry.new"};

// The two ways to finish a rewrite, which must keep the same promises.
const struct {
  const char* name;
  void (AtomicFile::*commit)();
} kCommits[] = {{"flushed", &AtomicFile::Commit}, {"unflushed", &AtomicFile::CommitUnflushed}};

class AtomicFileTest : public test::WorkDirTest {};

TEST_F(AtomicFileTest, ALinkStaysALinkAndItsFinalFileGetsTheBytesWithItsMode) {
  const struct {
    const char* name;
    std::function<void()> link;
  } kinds[] = {
      {"no link", [] { fs::rename("synced/real", "entry"); }},
      {"relative link", [] { fs::create_symlink("synced/real", "entry"); }},
      {"absolute link", [] { fs::create_symlink(fs::absolute("synced/real"), "entry"); }},
      {"link to a link",
       [] {
         fs::create_symlink("real", "synced/middle");
         fs::create_symlink("synced/middle", "entry");
       }},
  };
  for (const auto& kind : kinds) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{02750}}) {
      const auto& how = kCommits[mode % 2];
      SCOPED_TRACE(std::string(kind.name) + ", mode " + std::to_string(mode) + ", " + how.name);
      fs::remove_all("synced");
      fs::remove("entry");
      fs::create_directory("synced");
      WriteBytes("synced/real", "old bytes, longer than the new ones");
      ASSERT_EQ(::chmod("synced/real", mode), 0);
      kind.link();
      const fs::path final = fs::is_symlink("entry") ? fs::canonical("entry") : fs::absolute("entry");
      const std::vector<std::string> before = Entries();
      {
        AtomicFile file("entry", kNames);
        file.Write("new");
        (file.*how.commit)();
      }
      EXPECT_EQ(fs::is_symlink("entry"), std::string_view(kind.name) != "no link");
      EXPECT_EQ(ReadBytes(final), "new");
      EXPECT_EQ(Mode(final), mode);
      EXPECT_EQ(Entries(), before);
    }
  }
}

TEST_F(AtomicFileTest, ANewFileGetsTheUsualModeOrTheOneSetBeforeTheBytes) {
  const mode_t mask = ::umask(022);
  ReplaceFile("plain", kNames, "a");
  {
    AtomicFile file("private", kNames);
    file.SetMode(0600);
    file.Write("secret");
    file.Commit();
  }
  ::umask(mask);
  EXPECT_EQ(Mode("plain"), 0644u);
  EXPECT_EQ(Mode("private"), 0600u);
  EXPECT_EQ(ReadBytes("private"), "secret");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"plain", "private"}));
}

TEST_F(AtomicFileTest, WithoutACommitTheTargetStaysAndNothingIsLeft) {
  WriteBytes("entry", "old");
  {
    AtomicFile file("entry", kNames);
    file.Write("new bytes that never count");
  }
  EXPECT_EQ(ReadBytes("entry"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"entry"});
}

// A rename that fails after the open, through a link: the link and whatever
// took its final file's place stay, and no scratch file is left beside that
// file or anywhere else. The tests run as root, whom no mode bits refuse, so
// the rename is made to fail by what stands at the target when it comes.
TEST_F(AtomicFileTest, AFailedRenameThroughALinkLeavesNoScratchFileBesideItsFinalFile) {
  const struct {
    const char* what;
    std::function<void()> change;
    const char* reason;
  } cases[] = {
      {"a folder took the final file's place",
       [] {
         fs::remove("synced/real");
         fs::create_directories("synced/real/inside");
       },
       "на месте файла папка"},
      {"the final file's folder was removed",
       [] {
         fs::remove("synced/real");
         fs::remove("synced");
       },
       "нет такого файла или папки"},
  };
  for (const auto& c : cases) {
    for (const auto& how : kCommits) {
      SCOPED_TRACE(std::string(c.what) + ", " + how.name);
      fs::remove_all("synced");
      fs::remove("entry");
      fs::create_directory("synced");
      WriteBytes("synced/real", "old");
      fs::create_symlink("synced/real", "entry");
      AtomicFile file("entry", kNames);
      file.Write("new");
      c.change();
      const std::vector<std::string> before = Entries();
      EXPECT_EQ(Outcome([&] { (file.*how.commit)(); }), std::string("Ошибка доступа к файлу \"entry\": ") + c.reason);
      EXPECT_TRUE(fs::is_symlink("entry"));
      EXPECT_EQ(Entries(), before);
    }
  }
}

// A write that fails midway (the file size limit stands in for a full disk,
// its signal at the default action, which would end the program) is told
// under the writing's name and leaves the old file whole.
TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndLeavesNothing) {
  struct sigaction byDefault {
  }, previousAction{};
  byDefault.sa_handler = SIG_DFL;
  ASSERT_EQ(::sigaction(SIGXFSZ, &byDefault, &previousAction), 0);
  WriteBytes("entry", "old");
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit small = previous;
  small.rlim_cur = 5;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string outcome;
  int error = 0;
  {
    AtomicFile file("entry", kNames);
    error = file.TryWrite("more than five bytes");
    outcome = Outcome([&] { file.Commit(); });
  }
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &previous), 0);
  ::sigaction(SIGXFSZ, &previousAction, nullptr);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(outcome, "Ошибка доступа к файлу \"entry.new\": файл слишком велик");
  EXPECT_EQ(ReadBytes("entry"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"entry"});
}

TEST_F(AtomicFileTest, WhatCannotBeReplacedIsRefusedBeforeAnyByte) {
  const struct {
    const char* what;
    std::function<void()> make;
    const char* outcome;
  } cases[] = {
      {"links that go round", [] { fs::create_symlink("entry", "entry"); },
       "Ошибка доступа к файлу \"entry\": слишком много символических ссылок"},
      {"a folder in the target's place", [] { fs::create_directory("entry"); },
       "Ошибка доступа к файлу \"entry\": на месте файла папка"},
      {"a missing folder", [] { fs::create_symlink("missing/real", "entry"); },
       "Ошибка доступа к файлу \"entry.new\": нет такого файла или папки"},
      {"a folder where the scratch file of earlier versions was",
       [] {
         WriteBytes("entry", "old");
         fs::create_directory("entry.new");
       },
       "Ошибка доступа к файлу \"entry.new\": на месте файла папка"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(fs::current_path())) fs::remove_all(entry.path());
    c.make();
    const std::vector<std::string> before = Entries();
    EXPECT_EQ(Outcome([] { ReplaceFile("entry", kNames, "new"); }), c.outcome);
    EXPECT_EQ(Entries(), before);
  }
}

// A leftover of an earlier version's scratch file goes; what a leftover link
// named stays.
TEST_F(AtomicFileTest, AStaleScratchFileOrLinkOfEarlierVersionsIsRemoved) {
  WriteBytes("kept", "not ours");
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    if (link) {
      fs::create_symlink("kept", "entry.new");
    } else {
      WriteBytes("entry.new", "half");
    }
    ReplaceFile("entry", kNames, "new");
    EXPECT_EQ(ReadBytes("entry"), "new");
    EXPECT_EQ(ReadBytes("kept"), "not ours");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"entry", "kept"}));
  }
}

}  // namespace
}  // namespace brontal
