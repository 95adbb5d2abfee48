// Writing a frame as a PNG: a write that fails anywhere (a device that takes nothing, a
// full disk) is a failure with its reason, and leaves no cut-off file behind.
#include "engine/render/screenshot.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {
namespace fs = std::filesystem;

// Noise, so the PNG does not compress to almost nothing.
PixelImage Noise(int width, int height) {
  PixelImage image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<size_t>(width) * height * 4);
  unsigned state = 12345;
  for (unsigned char& byte : image.rgba) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(state >> 16);
  }
  return image;
}

TEST(Screenshot, AFailedWriteIsReportedAndLeavesNoCutOffFile) {
  constexpr int kNoNamespace = 77;
  testsupport::TempFolder folder;
  const PixelImage image = Noise(256, 256);  // about 260 KB as a PNG
  struct Case {
    const char* name;
    bool smallDisk;  // written to a 64 KB disk of its own
    std::string path;
    bool ok;
    const char* logged;
  };
  const Case cases[] = {
      {"a folder that takes it", false, (folder.path() / "shot.png").string(), true, ""},
      {"a device that takes nothing", false, "/dev/full", false, "could not write the PNG file '/dev/full'"},
      {"a full disk", true, (folder.path() / "small" / "shot.png").string(), false, "the disk is full"},
      {"no such folder", false, (folder.path() / "none" / "shot.png").string(), false, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pid_t child = fork();
    if (child == 0) {
      if (c.smallDisk) {
        const fs::path small = fs::path(c.path).parent_path();
        fs::create_directories(small);
        const int flags = CLONE_NEWNS | (geteuid() == 0 ? 0 : CLONE_NEWUSER);
        if (unshare(flags) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
          _exit(kNoNamespace);
        }
      }
      LogCapture log;
      const bool ok = WritePng(c.path, image);
      if (ok != c.ok) _exit(10);
      if (*c.logged != '\0' && log.CountContaining(c.logged) != 1) _exit(11);
      std::error_code ec;
      const bool regular = fs::is_regular_file(c.path, ec);
      if (ok && (!regular || fs::file_size(c.path) < 200000)) _exit(12);
      if (!ok && regular) _exit(13);  // a cut-off picture left behind
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) {
      std::printf("skipped '%s': no mount namespace for a small disk here\n", c.name);
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_TRUE(fs::exists("/dev/full"));
}

}  // namespace
}  // namespace qd
