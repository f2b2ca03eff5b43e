#pragma once
// Single records of an account's snapshot file read by their index, the file
// open for the reader's life: a reader that bisects a long history by its
// stamps reads a few records, not the whole file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "store/ids.h"
#include "store/stat_record.h"

namespace brontal {

class SnapshotReader {
 public:
  // nullopt when the account has no snapshot file; throws FileAccessError
  // when one is there but cannot be opened, or is no regular file.
  static std::optional<SnapshotReader> Open(const AccountId& accountId);

  SnapshotReader(SnapshotReader&& other) noexcept;
  SnapshotReader& operator=(SnapshotReader&& other) noexcept;
  SnapshotReader(const SnapshotReader&) = delete;
  SnapshotReader& operator=(const SnapshotReader&) = delete;
  ~SnapshotReader();

  // Whole records when the file was opened (a trailing piece is none).
  int Count() const { return count_; }
  // Record i (0 = oldest); throws FileAccessError when it cannot be read.
  TStatRecord At(int i) const;

 private:
  SnapshotReader(std::string file, int fd, int count) : file_(std::move(file)), fd_(fd), count_(count) {}
  std::string file_;
  int fd_ = -1;
  int count_ = 0;
};

}  // namespace brontal
