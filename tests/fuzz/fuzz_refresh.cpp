// The whole refresh over loopback: the input is the account document a local
// server answers with. Promise: only the program's own errors abandon it; a
// refresh that says it stored a snapshot stored exactly one, whose battle
// count is the document's; one that says it did not left the file as it was.
#include <httplib.h>

#include <thread>

#include "platform/errors.h"
#include "service/extract.h"
#include "service/refresh.h"
#include "store/paths.h"
#include "store/stat_record.h"
#include "store/text_lines.h"
#include "tests/fuzz/fuzz_support.h"

using namespace brontal;

namespace {

std::string& Document() {
  static std::string document;
  return document;
}

void StartServer() {
  static const bool started = [] {
    static httplib::Server server;
    server.Get(R"(/community/accounts/(\d+)/api/1.0/)", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Document(), "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    static std::thread thread([] { server.listen_after_bind(); });
    thread.detach();
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    setenv("BRONTAL_API_HOST", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    return true;
  }();
  (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::EnterScratchFolder();
  StartServer();
  Document().assign(fuzz::AsText(data, size));
  // A snapshot from before, so that an unchanged count is possible too.
  TStatRecord before;
  before.battles = 5;
  before.stamp = "01.01.2013 [0:00:00]";
  fuzz::WriteFile(SnapshotFile("100"), {});
  StoreSnapshot("100", before);
  bool stored = false;
  try {
    stored = RefreshPlayerStats("100", 0);
  } catch (const BrontalError&) {
  }
  const std::vector<TStatRecord> after = ReadSnapshots("100");
  if (stored) {
    BRONTAL_PROMISE(after.size() == 2 && after.front() == before);
    const auto battles = fuzz::Int32Value(FindLabelValue(TextLines(Document()), StatKeys[0].key));
    BRONTAL_PROMISE(battles && after.back().battles == *battles && *battles != 5);
  } else {
    BRONTAL_PROMISE(after.size() == 1 && after.front() == before);
  }
  return 0;
}
