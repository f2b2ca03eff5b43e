#pragma once
// Small whole-file and positioned writes under the working folder. Every call
// opens, writes and closes; a failure throws FileAccessError naming the file.
// The program's files are regular files or missing: a FIFO, a device, a socket
// or a folder in a file's place is a FileAccessError saying so, never waited
// on, never opened for writing and never replaced.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace brontal {

// Opens the file with `flags` (O_RDONLY, O_WRONLY | O_CREAT ...) only when it
// is a regular file, or missing where `flags` create it. Never blocks on a
// FIFO and never opens a device. Throws FileAccessError; with `openError`
// given, a failure of the open itself (a missing file, no access) returns -1
// with the errno there instead, while a file that is not a regular one still
// throws. The descriptor is blocking, close-on-exec; the caller closes it.
int OpenRegularFile(std::string_view relative, int flags, int* openError = nullptr);

// Creates the file or truncates it, then writes `bytes`.
void WriteNewFile(std::string_view relative, std::string_view bytes);
// Writes `bytes` at `offset` of an existing file (never creates it).
void WriteAtOffset(std::string_view relative, std::uint64_t offset, std::string_view bytes);
// Appends `bytes` to an existing file (never creates it).
void AppendToFile(std::string_view relative, std::string_view bytes);
// Size of an existing regular file; throws when it is missing or no file.
std::uint64_t ExistingFileSize(std::string_view relative);

// What identifies this content of an existing regular file for a reader that
// keeps a copy: device, inode, size, modification and change times. Throws
// when the file is missing or no file.
std::string FileVersion(std::string_view relative);
// True when two FileVersion values name the same file (device and inode),
// whatever became of its content.
bool SameFileOfVersions(std::string_view a, std::string_view b);

// The number of whole `recordSize`-byte records of an existing regular file
// and, when there is one, the newest of them in `last`: one positioned read
// at size - size % recordSize - recordSize, whatever the file's length, so a
// trailing piece shorter than a record is never read.
std::uint64_t ReadLastWholeRecord(std::string_view relative, size_t recordSize, std::string& last);

// Reads the whole `recordSize`-byte records of an existing regular file in
// order, at most about `chunkBytes` at a time into one buffer, and hands each
// chunk to `each` with the number of records the file held at the start (so
// a reader knows the length before the first record). Returns how many
// records were read. Memory is the chunk, whatever the file's size.
using RecordChunk = std::function<void(const std::uint8_t* records, size_t count, std::uint64_t total)>;
std::uint64_t ReadRecordChunks(std::string_view relative, size_t recordSize, const RecordChunk& each,
                               size_t chunkBytes = size_t{1} << 20);

// The same for the `count` records from record `first` on (fewer when the
// file ends before them); `total` is the file's whole records at the start.
std::uint64_t ReadRecordRange(std::string_view relative, size_t recordSize, std::uint64_t first, std::uint64_t count,
                              const RecordChunk& each, size_t chunkBytes = size_t{1} << 20);

// Up to bytes.size() bytes of an existing regular file at `offset`; returns
// how many there were before its end (the rest of `bytes` is left as it was).
size_t ReadAtOffset(std::string_view relative, std::uint64_t offset, std::string& bytes);

}  // namespace brontal
