// Rewrites through a scratch file (setting.stg, a saved list after a removal):
// a symbolic link stays a link and its final target gets the bytes, the old
// file's mode is kept, and a write that fails leaves no scratch file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

const std::array<std::string, 7> kNewSettings = {"1", "0", "1", "0", "NICK", "CLAN", "1"};
constexpr const char* kNewSettingsBytes = "1\r\n0\r\n1\r\n0\r\nNICK\r\nCLAN\r\n1\r\n";

// One file the program rewrites: its name, what it holds before, the rewrite
// and what it holds after.
struct Rewrite {
  const char* file;
  const char* scratch;
  std::function<std::string()> before;
  std::function<void()> run;
  std::function<std::string()> after;
};

std::string TwoRecords() {
  std::string bytes;
  for (const char* name : {"A", "B"}) {
    const auto record = EncodeListRecord({name, "1"});
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}
std::string OneRecord() {
  const auto record = EncodeListRecord({"B", "1"});
  return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

std::vector<Rewrite> Rewrites() {
  return {
      {"setting.stg", "setting.stg.new", [] { return std::string("0\r\n"); }, [] { WriteAllSettings(kNewSettings); },
       [] { return std::string(kNewSettingsBytes); }},
      {"pl_list.lst", "delete.tmp", TwoRecords, [] { RemoveListRecords(kPlayerListFile, "A"); }, OneRecord},
  };
}

mode_t Mode(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mode & 07777;
}

class ScratchRewriteTest : public test::WorkDirTest {};

TEST_F(ScratchRewriteTest, APlainFileKeepsItsMode) {
  for (const Rewrite& r : Rewrites()) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0644}}) {
      SCOPED_TRACE(std::string(r.file) + " mode " + std::to_string(mode));
      WriteBytes(r.file, r.before());
      ASSERT_EQ(::chmod(r.file, mode), 0);
      r.run();
      EXPECT_EQ(ReadBytes(r.file), r.after());
      EXPECT_FALSE(fs::is_symlink(r.file));
      EXPECT_EQ(Mode(r.file), mode);
      EXPECT_FALSE(fs::exists(r.scratch));
    }
  }
}

TEST_F(ScratchRewriteTest, ALinkStaysALinkAndItsFinalTargetGetsTheBytes) {
  const struct {
    const char* name;
    std::function<void(const char* file, const fs::path& target)> link;
  } kinds[] = {
      {"relative link", [](const char* file, const fs::path&) { fs::create_symlink("synced/real", file); }},
      {"absolute link", [](const char* file, const fs::path& target) { fs::create_symlink(target, file); }},
      {"link to a link",
       [](const char* file, const fs::path&) {
         fs::create_symlink("real", "synced/middle");
         fs::create_symlink("synced/middle", file);
       }},
  };
  for (const Rewrite& r : Rewrites()) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(r.file) + ", " + kind.name);
      fs::remove_all("synced");
      fs::remove(r.file);
      fs::create_directory("synced");
      const fs::path target = fs::absolute("synced/real");
      WriteBytes(target, r.before());
      ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
      kind.link(r.file, target);
      r.run();
      EXPECT_TRUE(fs::is_symlink(r.file));
      EXPECT_EQ(ReadBytes(target), r.after());
      EXPECT_EQ(ReadBytes(r.file), r.after());
      EXPECT_EQ(Mode(target), 0600u);
      EXPECT_FALSE(fs::exists(r.scratch));
      EXPECT_FALSE(fs::exists(fs::path("synced") / r.scratch));
    }
  }
}

// A write that fails midway (the file size limit stands in for a full disk)
// leaves the old file whole, removes its scratch file and tells the user why in
// the program's words. The signal of the limit has its default action (it
// would end the program): the writer itself must ignore it.
TEST_F(ScratchRewriteTest, AFailedWriteRemovesItsScratchFile) {
  struct sigaction byDefault {
  }, previousAction{};
  byDefault.sa_handler = SIG_DFL;
  ASSERT_EQ(::sigaction(SIGXFSZ, &byDefault, &previousAction), 0);
  for (const Rewrite& r : Rewrites()) {
    SCOPED_TRACE(r.file);
    WriteBytes(r.file, r.before());
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 5;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
      r.run();
    } catch (const FileAccessError& error) {
      message = error.what();
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &previous), 0);
    EXPECT_EQ(message, std::string("Ошибка доступа к файлу \"") + r.scratch + "\": файл слишком велик");
    EXPECT_EQ(ReadBytes(r.file), r.before());
    EXPECT_FALSE(fs::exists(r.scratch));
    ::sigaction(SIGXFSZ, &byDefault, nullptr);
  }
  ::sigaction(SIGXFSZ, &previousAction, nullptr);
}

}  // namespace
}  // namespace brontal
