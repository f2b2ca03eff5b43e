#include "store/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/errors.h"
#include "store/file_io.h"
#include "store/texts.h"

namespace brontal {

std::filesystem::path WorkPath(std::string_view relative) {
  // A leading separator ("/update.tmp") still means the working folder: an
  // absolute right-hand side would make operator/ drop the folder.
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  return std::filesystem::current_path() / std::filesystem::path(std::string(relative));
}

void EnsureFolder(std::string_view relative) {
  const auto path = WorkPath(relative);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return;
  std::filesystem::create_directories(path, ec);  // a failure shows at the next access
}

bool EnsureFile(std::string_view relative) {
  // Creates nothing over what is there: a folder, a FIFO or a device in the
  // file's place is refused without being opened.
  ::close(OpenRegularFile(relative, O_WRONLY | O_CREAT));
  return true;
}

void ThrowNotAnId(std::string_view text) { throw InvalidInputError(texts::StoreText(texts::kNotAnId, {text})); }

std::string SnapshotFile(const AccountId& accountId) {
  return std::string(kPlayersFolder) + "/" + accountId.str() + ".pst";
}

std::string RosterFile(const ClanId& clanId) { return std::string(kKlansFolder) + "/" + clanId.str() + "_pl_list.pl"; }

}  // namespace brontal
