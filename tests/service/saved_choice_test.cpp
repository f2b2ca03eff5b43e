// The chosen player and clan looked up in their saved lists: the same rule for both.
#include "service/saved_choice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/errors.h"
#include "service/state.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "tests/support/temp_work_dir.h"

namespace brontal {
namespace {

struct Side {
  const char* what;
  std::string_view listFile;
  void (*find)();
  TListRecord& (*entry)();
  std::array<std::string, 7> (*settings)(const std::string& name);
};

std::array<std::string, 7> PlayerLine(const std::string& name) { return {"0", "0", "0", "0", name, "-", "0"}; }
std::array<std::string, 7> ClanLine(const std::string& name) { return {"0", "0", "0", "0", "-", name, "0"}; }

const Side kSides[] = {{"player", kPlayerListFile, &FindSavedPlayer, &CurrentPlayer, &PlayerLine},
                       {"clan", kClanListFile, &FindSavedClan, &CurrentClan, &ClanLine}};

class SavedChoiceTest : public test::WorkDirTest {
 protected:
};

TEST_F(SavedChoiceTest, TheNamedEntryOrElseTheLastOneRead) {
  for (const Side& side : kSides) {
    SCOPED_TRACE(side.what);
    test::WriteBytes(std::string(side.listFile), "");
    AppendListRecord(side.listFile, "AAA", "1");
    AppendListRecord(side.listFile, "BBB", "2");
    AppendListRecord(side.listFile, "CCC", "3");
    WriteAllSettings(side.settings("BBB"));
    side.find();
    EXPECT_EQ(side.entry(), (TListRecord{"BBB", "2"}));
    WriteAllSettings(side.settings("bbb"));  // case counts
    side.find();
    EXPECT_EQ(side.entry(), (TListRecord{"CCC", "3"}));
    // An empty list leaves the entry as it was; a missing one is a file error.
    test::WriteBytes(std::string(side.listFile), "");
    side.find();
    EXPECT_EQ(side.entry(), (TListRecord{"CCC", "3"}));
    std::filesystem::remove(WorkPath(side.listFile));
    EXPECT_THROW(side.find(), FileAccessError);
  }
}

}  // namespace
}  // namespace brontal
