#pragma once
// A fresh temporary working folder for a test or a benchmark: the program's
// files live under the current directory, so this changes into a new folder
// and, when it goes, back again, removing the folder.
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace brontal::test {

class TempWorkDir {
 public:
  TempWorkDir() : previous_(std::filesystem::current_path()) {
    std::random_device rd;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      auto candidate = std::filesystem::temp_directory_path() / ("brontal-test-" + std::to_string(rd()));
      if (std::filesystem::create_directory(candidate)) dir_ = candidate;
    }
    if (dir_.empty()) throw std::runtime_error("cannot create a temporary working folder");
    std::filesystem::current_path(dir_);
  }
  ~TempWorkDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

}  // namespace brontal::test
