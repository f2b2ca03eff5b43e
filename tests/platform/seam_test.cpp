/*
 * Checks that a seam's value can be replaced, saved and restored, and that the AllSeams list
 * follows a seam's lifetime. The first tests use seams of their own. The last goes through the
 * program's URL opener and message presenter, whose replacements must end with the
 * ScopedProgramState that was alive when they were set.
 */
#include "platform/seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/message.h"
#include "platform/shell.h"
#include "tests/support/scoped_program_state.h"

namespace brontal {
namespace {

// Compares addresses without dereferencing them, so it can also be asked about a seam already
// destroyed.
bool Enrolled(const SeamBase* seam) {
  const auto& seams = AllSeams();
  return std::find(seams.begin(), seams.end(), seam) != seams.end();
}

TEST(SeamTest, ExchangeHandsBackTheValueItReplaces) {
  Seam<std::function<int()>> seam;
  EXPECT_FALSE(seam.get()) << "empty until one is installed";
  EXPECT_FALSE(seam.Exchange([] { return 1; }));
  EXPECT_EQ(seam.get()(), 1);
  const std::function<int()> previous = seam.Exchange([] { return 2; });
  EXPECT_EQ(previous(), 1);
  EXPECT_EQ(seam.get()(), 2);
}

TEST(SeamTest, SavedPutsBackTheValueOfItsTime) {
  Seam<int (*)()> seam;
  seam.Exchange([] { return 7; });
  const std::function<void()> restore = seam.Saved();
  seam.Exchange([] { return 8; });
  restore();
  EXPECT_EQ(seam.get()(), 7);
  // Empties the seam, so the 7 read below can only come from the second restore.
  seam.Exchange(nullptr);
  restore();
  EXPECT_EQ(seam.get()(), 7) << "a saved value restores as often as called";
}

TEST(SeamTest, EverySeamIsInTheListWhileItLives) {
  auto seam = std::make_unique<Seam<std::function<void()>>>();
  const SeamBase* address = seam.get();
  EXPECT_TRUE(Enrolled(address));
  seam.reset();
  EXPECT_FALSE(Enrolled(address));
}

TEST(SeamTest, ProgramStateRestoresTheProgramsSeamsFromTheList) {
  int opened = 0;
  int told = 0;
  {
    const test::ScopedProgramState state;
    SetUrlOpener([&](const std::string&) { ++opened; });
    SetMessagePresenter([&](std::string_view) { ++told; });
    OpenUrl("x");
    ShowError("y");
  }
  // Out of the scope, the ones from before it are back.
  OpenUrl("x");
  ShowError("y");
  // A replacement still installed after the block would have raised the counts to 2.
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace brontal
