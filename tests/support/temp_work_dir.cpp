/*
 * Backs the test fixture and its whole-file helpers, which turn a failed open or write into an
 * exception.
 */
#include "tests/support/temp_work_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/message.h"

namespace brontal::test {

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream out;
  // An empty file sets failbit on `out` here, but str() still returns an empty string.
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  // A bare name such as "export.csv" has no parent, so no folder is made.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string FixturePath(std::string_view name) { return std::string(BRONTAL_FIXTURES_DIR) + "/" + std::string(name); }

void WorkDirTest::SetUp() {
  // Saved before the presenter below is replaced, so the recorder, which captures `this`, is not
  // what gets restored.
  state_ = std::make_unique<ScopedProgramState>();
  dir_ = std::make_unique<TempWorkDir>();
  messages.clear();
  SetMessagePresenter([this](std::string_view text) { messages.emplace_back(text); });
}

void WorkDirTest::TearDown() {
  // Reverse of SetUp: the folder goes first, while the test's seams are still in place.
  dir_.reset();
  state_.reset();
}

}  // namespace brontal::test
