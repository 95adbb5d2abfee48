/*
 * Builds a throwaway content directory under the system temp folder and makes it the process-wide
 * content root for as long as a ContentRoot lives. The constructor fills the directory before
 * switching the root to it, and the destructor switches back before deleting it. Since the root is
 * global, nested instances must end in reverse order of creation.
 */
#pragma once
// A content root of its own for a test's life: the game's content (without its test
// folders), the files of content/test/services on top, and any file the test writes.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/content/content.h"

namespace qd::servicestest {

inline std::filesystem::path SourceDir() {
  const char* source = std::getenv("QD_SOURCE_DIR");
  return source != nullptr ? std::filesystem::path(source) : std::filesystem::current_path();
}

class ContentRoot {
 public:
  ContentRoot() : previousRoot_(Content::root()) {
    namespace fs = std::filesystem;
    // The process id keeps parallel test processes apart, and the counter keeps instances within
    // one process apart.
    static int counter = 0;
    dir_ = fs::temp_directory_path() / ("qd_services_content_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(SourceDir() / "content")) {
      if (entry.path().filename() == "test") continue;
      fs::copy(entry.path(), dir_ / entry.path().filename(), fs::copy_options::recursive);
    }
    // Copied last, with overwriting on, so a test file replaces the game file of the same relative
    // path.
    fs::copy(SourceDir() / "content" / "test" / "services", dir_,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Content::SetRoot(dir_.string());
  }
  ~ContentRoot() {
    Content::SetRoot(previousRoot_);
    // The error_code overload keeps a failed delete from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ContentRoot(const ContentRoot&) = delete;
  ContentRoot& operator=(const ContentRoot&) = delete;

  void Write(const std::string& relativePath, std::string_view text) const {
    const std::filesystem::path path = dir_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  std::filesystem::path dir_;
  std::string previousRoot_;
};

}  // namespace qd::servicestest
