#pragma once
// Saves every seam and program-wide value a test can change (the download
// limits are environment variables: ScopedEnv), and puts them
// back when it goes out of scope, so no test leaks into the next one. The
// base fixture (WorkDirTest) holds one for every test; a test that needs a
// narrower scope makes its own.
//
// Every seam is a Seam<F> and is saved from the one list of them (AllSeams),
// whatever layers the test executable links; the interface language is put
// back before them. The program state exists from
// the service layer up: BRONTAL_TEST_LAYER is 1 (platform), 2 (store),
// 3 (service), 4 (presentation) or 5 (windows), set by tests/CMakeLists.txt.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/seam.h"
#include "platform/translation.h"
#if BRONTAL_TEST_LAYER >= 3
#include "service/state.h"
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
        language_(InterfaceLanguage())
#if BRONTAL_TEST_LAYER >= 3
        ,
        state_(State())
#endif
  {
  }
  ~ScopedProgramState() {
#if BRONTAL_TEST_LAYER >= 3
    State() = std::move(state_);
#endif
    // The language first: it sets the locale override, which its seam then puts back.
    if (InterfaceLanguage() != language_) UseInterfaceLanguage(language_);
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
#if BRONTAL_TEST_LAYER >= 3
  ProgramState state_;
#endif
};

}  // namespace brontal::test
