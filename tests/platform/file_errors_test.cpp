// A failed file access reaches the user in the program's own Russian words;
// the system's (English) text goes to the log, standard error, only.
#include "platform/file_errors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/errors.h"

namespace brontal {
namespace {

TEST(FileErrorTexts, TheCommonReasonsReadInTheUsersWords) {
  const struct {
    int error;
    const char* words;
  } cases[] = {
      {ENOSPC, "нет места на диске"},
      {EACCES, "нет доступа"},
      {EPERM, "нет доступа"},
      {EROFS, "диск доступен только для чтения"},
      {ENOENT, "нет такого файла или папки"},
      {EFBIG, "файл слишком велик"},
      {EDQUOT, "превышена дисковая квота"},
      {EISDIR, "на месте файла папка"},
      {EIO, "ошибка чтения или записи на диске"},
      {12345, "системная ошибка 12345"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemErrorText(c.error), c.words) << c.error;
}

// Whatever the system reports, the user reads no English: every text is the
// program's own (Cyrillic words, digits and blanks).
TEST(FileErrorTexts, NoReasonCarriesTheSystemsEnglishText) {
  for (int error = 1; error < 200; ++error) {
    const std::string words = SystemErrorText(error);
    EXPECT_FALSE(words.empty()) << error;
    for (const char c : words) EXPECT_FALSE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << error << ": " << words;
  }
}

TEST(FileErrorTexts, WhatStandsInAFilesPlaceIsNamed) {
  const struct {
    mode_t mode;
    const char* words;
  } cases[] = {
      {S_IFDIR, "на месте файла папка"},      {S_IFIFO, "на месте файла именованный канал"},
      {S_IFCHR, "на месте файла устройство"}, {S_IFBLK, "на месте файла устройство"},
      {S_IFSOCK, "на месте файла сокет"},
  };
  for (const auto& c : cases) EXPECT_EQ(NotAFileText(c.mode | 0644), c.words) << c.mode;
}

TEST(FileErrorTexts, TheMessageHasTheUsersWordsAndTheLogTheSystemsText) {
  testing::internal::CaptureStderr();
  std::string message;
  try {
    ThrowFileError("players/1.pst", ENOSPC);
  } catch (const FileAccessError& error) {
    message = error.what();
    EXPECT_EQ(error.path(), "players/1.pst");
  }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(message, "Ошибка доступа к файлу \"players/1.pst\": нет места на диске");
  EXPECT_NE(log.find("players/1.pst: No space left on device"), std::string::npos) << log;
}

}  // namespace
}  // namespace brontal
