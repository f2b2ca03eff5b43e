/*
 * Does a whole-file rewrite in one call: the bytes are written, then committed with or without a
 * flush, and a file access failure comes out as std::runtime_error.
 */
#include "statserver/server_files.h"

#include <stdexcept>
#include <string>

#include "platform/atomic_file.h"
#include "platform/errors.h"

namespace brontal::statserver {

void ReplaceServerFile(const std::filesystem::path& file, std::string_view bytes, Flush flush) {
  // Only FileAccessError is translated; other exceptions reach the caller unchanged.
  try {
    AtomicFile rewrite(file, {.target = file.string(), .writing = file.string()});
    rewrite.Write(bytes);
    if (flush == Flush::ToDisk) {
      rewrite.Commit();
    } else {
      rewrite.CommitUnflushed();
    }
  } catch (const FileAccessError& e) {
    // The server speaks English: the system's words, not the user's.
    throw std::runtime_error(e.path() + ": " + e.systemText());
  }
}

}  // namespace brontal::statserver
