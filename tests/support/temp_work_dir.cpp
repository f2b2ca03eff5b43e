#include "tests/support/temp_work_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/message.h"

namespace brontal::test {

TempWorkDir::TempWorkDir() : previous_(std::filesystem::current_path()) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("brontal-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      dir_ = candidate;
      break;
    }
  }
  if (dir_.empty()) throw std::runtime_error("cannot create a temporary working folder");
  std::filesystem::current_path(dir_);
}

TempWorkDir::~TempWorkDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(dir_, ec);
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string FixturePath(std::string_view name) { return std::string(BRONTAL_FIXTURES_DIR) + "/" + std::string(name); }

void WorkDirTest::SetUp() {
  dir_ = std::make_unique<TempWorkDir>();
  messages.clear();
  SetMessagePresenter([this](std::string_view text) { messages.emplace_back(text); });
}

void WorkDirTest::TearDown() {
  SetMessagePresenter(nullptr);
  dir_.reset();
}

}  // namespace brontal::test
