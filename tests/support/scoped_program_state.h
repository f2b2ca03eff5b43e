#pragma once
// Saves every seam and program-wide value a test can change (the download
// limits are environment variables: ScopedEnv), and puts them
// back when it goes out of scope, so no test leaks into the next one. The
// base fixture (WorkDirTest) holds one for every test; a test that needs a
// narrower scope makes its own.
//
// Which parts exist depends on the layers the test executable links:
// BRONTAL_TEST_LAYER is 1 (platform), 2 (store), 3 (service), 4
// (presentation) or 5 (windows), set by tests/CMakeLists.txt.
#include <optional>
#include <utility>

#include "platform/locale_text.h"
#include "platform/message.h"
#include "platform/shell.h"
#include "platform/wait.h"
#if BRONTAL_TEST_LAYER >= 2
#include "store/roster.h"
#endif
#if BRONTAL_TEST_LAYER >= 3
#include "service/state.h"
#endif
#if BRONTAL_TEST_LAYER >= 5
#include "windows/chart_export.h"
#include "windows/chart_opener.h"
#include "windows/clan_window.h"
#include "windows/ui_kit.h"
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
      : locale_(Peek(SetLocaleOverride)),
        clock_(Peek(SetClock)),
        messages_(Peek(SetMessagePresenter)),
        urls_(Peek(SetUrlOpener)),
        waiter_(Peek(SetWaiter))
#if BRONTAL_TEST_LAYER >= 2
        ,
        rosterReads_(Peek(SetRosterReadObserver))
#endif
#if BRONTAL_TEST_LAYER >= 3
        ,
        state_(State())
#endif
#if BRONTAL_TEST_LAYER >= 5
        ,
        errorBox_(Peek(SetErrorBoxPresenter)),
        quitter_(Peek(SetQuitter)),
        picker_(Peek(SetMemberPicker)),
        savePath_(Peek(SetSavePathAsker)),
        chartOpener_(Peek(SetChartOpener))
#endif
  {
  }
  ~ScopedProgramState() {
#if BRONTAL_TEST_LAYER >= 5
    SetChartOpener(chartOpener_);
    SetSavePathAsker(std::move(savePath_));
    SetMemberPicker(std::move(picker_));
    SetQuitter(std::move(quitter_));
    SetErrorBoxPresenter(std::move(errorBox_));
#endif
#if BRONTAL_TEST_LAYER >= 3
    State() = std::move(state_);
#endif
#if BRONTAL_TEST_LAYER >= 2
    SetRosterReadObserver(std::move(rosterReads_));
#endif
    SetWaiter(std::move(waiter_));
    SetUrlOpener(std::move(urls_));
    SetMessagePresenter(std::move(messages_));
    SetClock(std::move(clock_));
    SetLocaleOverride(std::move(locale_));
  }
  ScopedProgramState(const ScopedProgramState&) = delete;
  ScopedProgramState& operator=(const ScopedProgramState&) = delete;

 private:
  std::optional<QLocale> locale_;
  Clock clock_;
  MessagePresenter messages_;
  UrlOpener urls_;
  Waiter waiter_;
#if BRONTAL_TEST_LAYER >= 2
  RosterReadObserver rosterReads_;
#endif
#if BRONTAL_TEST_LAYER >= 3
  ProgramState state_;
#endif
#if BRONTAL_TEST_LAYER >= 5
  ErrorBoxPresenter errorBox_;
  Quitter quitter_;
  MemberPicker picker_;
  SavePathAsker savePath_;
  ChartOpener chartOpener_;
#endif
};

}  // namespace brontal::test
