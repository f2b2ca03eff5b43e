// The saved lists. Promise: every whole 98-byte record is read within its
// capacities; a look-up finds the first record of a name; a removal drops
// every record of that name and keeps the others in order; an added name is
// found, and adding it again is a duplicate.
#include <algorithm>

#include "store/paths.h"
#include "store/saved_lists.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/list_lookup.h"

using namespace brontal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::EnterScratchFolder();
  fuzz::WriteFile(std::string(kPlayerListFile), fuzz::AsText(data, size));
  const std::vector<TListRecord> records = ReadListRecords(kPlayerListFile);
  BRONTAL_PROMISE(records.size() == size / kListRecordSize);
  for (const TListRecord& r : records) BRONTAL_PROMISE(r.Name.size() <= 64 && r.Id.size() <= 32);
  if (!records.empty()) {
    const std::string name = records.back().Name;
    const auto first =
        std::find_if(records.begin(), records.end(), [&](const TListRecord& r) { return r.Name == name; });
    BRONTAL_PROMISE(test::FindListRecord(kPlayerListFile, name) == *first);
    RemoveListRecords(kPlayerListFile, name);
    std::vector<TListRecord> kept;
    for (const TListRecord& r : records)
      if (r.Name != name) kept.push_back(r);
    BRONTAL_PROMISE(ReadListRecords(kPlayerListFile) == kept);
  }
  const std::string added = "FUZZ" + std::to_string(size);
  if (!test::FindListRecord(kPlayerListFile, added)) {
    BRONTAL_PROMISE(AppendListRecord(kPlayerListFile, added, "123") == AppendResult::Added);
    BRONTAL_PROMISE(test::FindListRecord(kPlayerListFile, added) == (TListRecord{added, "123"}));
  }
  BRONTAL_PROMISE(AppendListRecord(kPlayerListFile, added, "9") == AppendResult::Duplicate);
  return 0;
}
