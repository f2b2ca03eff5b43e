#pragma once
// Every test runs in a fresh working folder: the program's files live under the
// current directory, so the fixture changes into a temporary one and removes
// it afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"
#include "tests/support/scoped_program_state.h"

namespace brontal::test {

// Whole-file helpers for assertions on what the program left behind.
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
std::string FixturePath(std::string_view name);

// Base fixture: a temporary working folder, a recorder for ShowError, and
// every seam and program-wide value restored after the test.
class WorkDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Messages shown through ShowError since SetUp, as UTF-8 texts.
  std::vector<std::string> messages;

 private:
  std::unique_ptr<ScopedProgramState> state_;
  std::unique_ptr<TempWorkDir> dir_;
};

}  // namespace brontal::test
