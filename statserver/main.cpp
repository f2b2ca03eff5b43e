// brontal-statserver: the local statistics server the program talks to.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/build_values.h"
#include "platform/version_option.h"
#include "statserver/live_check.h"
#include "statserver/live_source.h"
#include "statserver/server.h"
#include "statserver/world_state.h"

int main(int argc, char** argv) {
  if (brontal::PrintVersionIfAsked(argc, argv, "brontal-statserver")) return 0;
  using namespace brontal::statserver;
  ServerOptions options;
  options.token = brontal::SourceToken();
  if (const char* id = std::getenv("BRONTAL_APPLICATION_ID")) options.live.applicationId = id;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto error = ParseOptions(args, options)) {
    if (*error == "help") {
      std::cout << UsageText();
      return 0;
    }
    std::cerr << "brontal-statserver: " << *error << "\n" << UsageText();
    return 2;
  }
  if (options.live.check) return RunLiveCheck(options.live, std::cout);
  if (options.live.enabled() && !options.stateFile.empty()) {
    std::cerr << "brontal-statserver: --state keeps the simulated world; it does not go with --live\n";
    return 2;
  }

  // Block the stop signals in every thread; the main thread waits for them
  // and stops the server, so no handler runs in signal context.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // Room for every connection the cap allows: the soft open-file limit is
  // often 1,024, the hard one much higher.
  rlimit files{};
  const auto wanted = 2 * static_cast<rlim_t>(options.maxConnections) + 256;
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < wanted) {
    files.rlim_cur = std::min(wanted, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
  }

  try {
    // --state: the simulated world resumes where the last run left it.
    std::optional<World> world;
    if (!options.live.enabled()) {
      world = MakeWorld(options);
      if (!options.stateFile.empty()) {
        if (const auto state = LoadWorldState(options.stateFile, options)) {
          ApplyWorldState(*world, *state);
          options.resumedMinutes = state->elapsedMinutes;
        }
      }
    }
    StatServer server = options.live.enabled() ? StatServer(std::make_unique<LiveSource>(options.live), options)
                                               : StatServer(std::move(*world), options);
    const int port = server.Bind();
    if (port <= 0) {
      std::cerr << "brontal-statserver: cannot listen on " << options.host << ":" << options.port << "\n";
      return 1;
    }
    const bool ipv6 = options.host.find(':') != std::string::npos;
    if (!server.Start()) {
      std::cerr << "brontal-statserver: cannot serve on " << options.host << ":" << port << "\n";
      return 1;
    }
    std::cout << "listening on " << (ipv6 ? "[" + options.host + "]" : options.host) << ":" << port << std::endl;
    std::unique_ptr<WorldStateSaver> saver;
    if (!options.stateFile.empty() && !options.live.enabled())
      saver = std::make_unique<WorldStateSaver>(server, options, std::chrono::seconds(30));
    // The front serves on its own threads; this one waits for the stop.
    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    const bool saved = !saver || saver->Stop();
    std::cout << "stopped" << std::endl;
    return saved ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "brontal-statserver: " << e.what() << "\n";
    return 1;
  }
}
