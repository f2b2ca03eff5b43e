#pragma once
// The one whole-file rewrite of the program, on QSaveFile: the new bytes go
// to a file with no name in the target's folder, flushed to disk (but for a
// download's), and take the target's place in one rename only when every
// byte was written. A symbolic link stays a link and its final file gets the
// bytes; the old file's mode is kept; a failed write or rename leaves the old
// file whole and no scratch file behind. Failures are FileAccessError in the
// user's words.
#include <sys/types.h>

#include <QSaveFile>
#include <filesystem>
#include <string>
#include <string_view>

namespace brontal {

// The file a rewrite replaces: a symbolic link followed to its final file
// (which may be missing). Throws FileAccessError naming `name` (a loop).
std::filesystem::path FinalFile(std::filesystem::path path, std::string_view name);

// Makes room for a scratch file at `path`: a regular file or a symbolic link
// there (an earlier write's leftover) is removed, whatever the link names;
// anything else there is not ours and throws FileAccessError naming `name`.
void RemoveStaleScratch(const std::filesystem::path& path, std::string_view name);

// How the user is told about a rewrite's failures.
struct RewriteNames {
  // The target: what stands in its place when that is no regular file, and a
  // failed rename.
  std::string target;
  // The writing: a failed open, write or flush, and what stands at
  // `staleScratch`.
  std::string writing;
  // The file name, beside the final file, of the scratch file that earlier
  // versions wrote: a leftover there is removed first (RemoveStaleScratch).
  std::string staleScratch = {};
};

class AtomicFile {
 public:
  // Opens the rewrite of `target`, which must be a regular file or missing
  // once links are followed. Throws FileAccessError. Without a Commit, the
  // new bytes are discarded and the target stays.
  AtomicFile(const std::filesystem::path& target, RewriteNames names);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The new file's permission bits in place of the old file's (or the
  // default of a new file), set before any byte is written. Throws.
  void SetMode(mode_t mode);
  // Writes all of `bytes`; returns 0, or the errno of the write that failed
  // (the rewrite then cannot be committed). Throws nothing and touches no Qt
  // object, so a worker thread may call it.
  int TryWrite(std::string_view bytes) noexcept;
  // TryWrite that throws FileAccessError naming the writing.
  void Write(std::string_view bytes);
  // Flushes to disk and renames over the final file in one step. Throws
  // FileAccessError: naming the writing for an earlier failed write or the
  // flush, the target for the rename. Either way no named file is left.
  void Commit();
  // The same rename without the flush to disk, for a document that is fetched
  // again whenever it is needed: QSaveFile always flushes, which on a busy
  // disk costs a download more than its transfer. The written file takes the
  // `staleScratch` name (else the final file's name with ".new") for the
  // instant between its link into the folder and the rename.
  void CommitUnflushed();

 private:
  RewriteNames names_;
  std::filesystem::path final_;
  QSaveFile file_;
  int fd_ = -1;
  int writeError_ = 0;
};

// A whole rewrite at once: opens, writes `bytes` and commits.
void ReplaceFile(const std::filesystem::path& target, RewriteNames names, std::string_view bytes);

}  // namespace brontal
