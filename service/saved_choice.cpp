#include "service/saved_choice.h"

#include <string>
#include <string_view>

#include "service/state.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"

namespace brontal {
namespace {

void FindSaved(int settingLine, std::string_view listFile, TListRecord& entry) {
  const std::string wanted = ReadSetting(settingLine);
  for (const TListRecord& record : ReadListRecords(listFile)) {
    entry = record;
    if (record.Name == wanted) return;
  }
}

}  // namespace

void FindSavedPlayer() { FindSaved(kSettingPlayer, kPlayerListFile, CurrentPlayer()); }

void FindSavedClan() { FindSaved(kSettingClan, kClanListFile, CurrentClan()); }

}  // namespace brontal
