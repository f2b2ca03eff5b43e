#pragma once
// The server's files (the world's state, the live gateway's tier table) are
// rewritten through the program's one atomic writer: a reader, or the next
// start after a crash, sees the old file or the new one, never a part.
#include <filesystem>
#include <string_view>

namespace brontal::statserver {

// Whether a rewrite waits for the disk: the world's state must survive a
// power cut; the tier table is a cache, asked for again when it is lost, and
// is written while a request waits.
enum class Flush { ToDisk, No };

// Replaces `file` with `bytes`. Throws std::runtime_error
// "<file>: <the system's reason>".
void ReplaceServerFile(const std::filesystem::path& file, std::string_view bytes, Flush flush);

}  // namespace brontal::statserver
