#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it, and the
// fixture of the tests that keep their files in one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace qd::testsupport {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qd_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when the folder could not be made.
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  // Names in the folder that start with `prefix`.
  [[nodiscard]] std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

 private:
  std::filesystem::path path_;
};

// Each test gets a fresh folder, `dir_`, removed after it.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no temporary folder could be made"; }

  [[nodiscard]] std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
    return folder_.FilesStartingWith(prefix);
  }

  TempFolder folder_;
  const std::filesystem::path& dir_ = folder_.path();
};

}  // namespace qd::testsupport
