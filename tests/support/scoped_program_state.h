#pragma once
// Saves every seam and program-wide value a test can change (the download
// limits are environment variables: ScopedEnv), and puts them
// back when it goes out of scope, so no test leaks into the next one. The
// base fixture (WorkDirTest) holds one for every test; a test that needs a
// narrower scope makes its own.
//
// The seams made on the Seam template are saved from their one list
// (AllSeams), whatever layers the test executable links; the rest are listed
// here. Which of those exist depends on the layers:
// BRONTAL_TEST_LAYER is 1 (platform), 2 (store), 3 (service), 4
// (presentation) or 5 (windows), set by tests/CMakeLists.txt.
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/locale_text.h"
#include "platform/message.h"
#include "platform/seam.h"
#include "platform/shell.h"
#include "platform/translation.h"
#include "platform/wait.h"
#if BRONTAL_TEST_LAYER >= 3
#include "service/state.h"
#endif
#if BRONTAL_TEST_LAYER >= 5
#include "windows/chart_export.h"
#include "windows/chart_opener.h"
#include "windows/clan_window.h"

#endif

namespace brontal::test {

// A seam's current value: its setter hands back the value it replaces.
template <typename Setter>
auto Peek(Setter set) {
  auto value = set({});
  set(value);
  return value;
}

class ScopedProgramState {
 public:
  ScopedProgramState()
      : seams_(SaveSeams()),
        language_(InterfaceLanguage()),
        locale_(Peek(SetLocaleOverride)),
        clock_(Peek(SetClock))
#if BRONTAL_TEST_LAYER >= 3
        ,
        state_(State())
#endif
#if BRONTAL_TEST_LAYER >= 5
        ,
        savePath_(Peek(SetSavePathAsker)),
        chartOpener_(Peek(SetChartOpener))
#endif
  {
  }
  ~ScopedProgramState() {
#if BRONTAL_TEST_LAYER >= 5
    SetChartOpener(chartOpener_);
    SetSavePathAsker(std::move(savePath_));
#endif
#if BRONTAL_TEST_LAYER >= 3
    State() = std::move(state_);
#endif
    SetClock(std::move(clock_));
    // The language first: it sets the locale override, which is then put back.
    if (InterfaceLanguage() != language_) UseInterfaceLanguage(language_);
    SetLocaleOverride(std::move(locale_));
    std::for_each(seams_.rbegin(), seams_.rend(), [](const std::function<void()>& restore) { restore(); });
  }
  ScopedProgramState(const ScopedProgramState&) = delete;
  ScopedProgramState& operator=(const ScopedProgramState&) = delete;

 private:
  static std::vector<std::function<void()>> SaveSeams() {
    std::vector<std::function<void()>> saved;
    for (SeamBase* seam : AllSeams()) saved.push_back(seam->Saved());
    return saved;
  }

  std::vector<std::function<void()>> seams_;
  Language language_;
  std::optional<QLocale> locale_;
  Clock clock_;
#if BRONTAL_TEST_LAYER >= 3
  ProgramState state_;
#endif
#if BRONTAL_TEST_LAYER >= 5
  SavePathAsker savePath_;
  ChartOpener chartOpener_;
#endif
};

}  // namespace brontal::test
