// The preference store under hostile conditions: saves grouped into one, values of the wrong
// kind, an empty file, a read-only file, a full disk, and two copies of the game opening a new
// file at once. Each runs the store in child processes where it must crash or fail.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {
namespace fs = std::filesystem;

// Runs `body` in a child process; its return value is the child's exit status (-1: killed).
int InChild(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PrefsHostileTest : public testsupport::TempFolderTest {
 protected:
  void TearDown() override { PreferenceStore::SetWriteHook(nullptr); }
  fs::path file_ = dir_ / "prefs.sqlite";
};

int g_killAt = 0;
int g_seen = 0;
void KillHere(PreferenceStore::WriteStep, std::string_view) {
  if (++g_seen == g_killAt) raise(SIGKILL);
}

TEST_F(PrefsHostileTest, ABatchIsOnDiskWholeOrNotAtAll) {
  // Steps: three writes, the commit about to run, the commit done; 6 is never reached.
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    {
      PreferenceStore store(file_);
      store.SetInt("a", 1);
      store.SetInt("b", 1);
      store.SetString("c", "old");
    }
    const int status = InChild([&] {
      PreferenceStore store(file_);
      g_killAt = step;
      PreferenceStore::SetWriteHook(KillHere);
      {
        PreferenceBatch batch(store);
        store.SetInt("a", 2);
        {
          PreferenceBatch inner(store);  // nested: still the one save
          store.SetInt("b", 2);
        }
        store.SetString("c", "new");
      }
      return 0;
    });
    PreferenceStore after(file_);
    const bool old = after.GetInt("a") == 1 && after.GetInt("b") == 1 && after.GetString("c") == "old";
    const bool saved = after.GetInt("a") == 2 && after.GetInt("b") == 2 && after.GetString("c") == "new";
    EXPECT_TRUE(old || saved) << after.GetInt("a") << after.GetInt("b") << after.GetString("c");
    EXPECT_EQ(status == -1, step <= 5);
    EXPECT_EQ(saved, step >= 5) << "nothing is on disk before the commit ends";
  }
}

TEST_F(PrefsHostileTest, ValueOfTheWrongKindIsLoggedAndTheFileKeptBeforeItIsOverwritten) {
  { PreferenceStore(file_).SetString("MaxPassedLevel", "seven"); }
  LogCapture log;
  PreferenceStore store(file_);
  EXPECT_EQ(store.GetInt("MaxPassedLevel", 0), 0);
  EXPECT_EQ(store.GetInt("MaxPassedLevel", 0), 0);  // logged once
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string& line = log.Lines()[0].text;
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_NE(line.find("'MaxPassedLevel'"), std::string::npos) << line;
  EXPECT_NE(line.find("the text 'seven', not a whole number"), std::string::npos) << line;
  std::vector<fs::path> kept = FilesStartingWith("prefs.sqlite.kept-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(line.find(kept[0].string()), std::string::npos) << line;

  store.SetInt("MaxPassedLevel", 0);  // the next save overwrites it
  EXPECT_EQ(PreferenceStore(kept[0]).GetString("MaxPassedLevel"), "seven");
  EXPECT_EQ(store.GetString("GlobalScore", "none"), "none");  // a missing key is not the wrong kind
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A value the game only reads is found wrong again at every start; it is kept once, and a
// copy is made again only for a problem no kept copy holds.
TEST_F(PrefsHostileTest, WrongKindIsKeptOncePerProblemNotOncePerStart) {
  struct Start {
    const char* sound;    // SoundOn as it is in the file
    size_t copiesAfter;   // kept copies once the start has read both keys
  };
  struct Case {
    const char* name;
    std::vector<Start> starts;
  };
  const Case cases[] = {
      {"the same two problems three times", {{"yes", 1}, {"yes", 1}, {"yes", 1}}},
      {"a new problem, then an old one", {{"yes", 1}, {"loud", 2}, {"yes", 2}, {"loud", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    for (const Start& start : c.starts) {
      SCOPED_TRACE(start.sound);
      {
        PreferenceStore store(file);
        store.SetString("SoundOn", start.sound);
        store.SetString("ANAL", "1");
      }
      LogCapture log;
      PreferenceStore store(file);
      EXPECT_EQ(store.GetInt("SoundOn", 1), 1);
      EXPECT_EQ(store.GetInt("ANAL", 0), 0);
      const std::vector<fs::path> kept = folder.FilesStartingWith("prefs.sqlite.kept-");
      EXPECT_EQ(kept.size(), start.copiesAfter);
      ASSERT_EQ(log.CountContaining("A copy of the file as it was is kept in"), 2);
      for (const LogCapture::Line& line : log.Lines()) {
        bool named = false;
        for (const fs::path& k : kept) named = named || line.text.find(k.string()) != std::string::npos;
        EXPECT_TRUE(named) << line.text;
      }
    }
  }
}

TEST_F(PrefsHostileTest, EmptyFileIsReportedAndStartsAfresh) {
  std::ofstream(file_, std::ios::binary | std::ios::trunc).flush();
  ASSERT_EQ(fs::file_size(file_), 0u);
  // Left from an earlier run (one made just now is another copy of the game creating it).
  fs::last_write_time(file_, fs::file_time_type::clock::now() - std::chrono::hours(1));
  {
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_TRUE(store.persistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("was empty (0 bytes); started with default preferences"), std::string::npos)
        << log.Lines()[0].text;
    store.SetInt("GlobalScore", 5);
  }
  LogCapture log;
  EXPECT_EQ(PreferenceStore(file_).GetInt("GlobalScore"), 5);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsHostileTest, ReadOnlyFileIsRefusedAtOpening) {
  { PreferenceStore(file_).SetInt("GlobalScore", 5); }
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_, fs::perms::all);
  const int status = InChild([&] {
    // Root may write any file: play as an ordinary user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
    LogCapture log;
    PreferenceStore store(file_);
    if (store.persistent()) return 11;
    if (store.GetInt("GlobalScore") != 0) return 12;  // nothing half-read either
    if (log.CountContaining("the file is read-only") != 1) return 13;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(PrefsHostileTest, SavesThatCannotReachAFullDiskAreCounted) {
  { PreferenceStore(file_).SetInt("GlobalScore", 5); }
  const int status = InChild([&] {
    PreferenceStore store(file_);
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    LogCapture log;
    store.SetString("big", std::string(200 * 1024, 'x'));
    {
      PreferenceBatch save(store);
      store.SetInt("GlobalScore", 6);
      store.SetString("bigger", std::string(300 * 1024, 'y'));
      store.SetInt("MaxPassedLevel", 3);
    }
    if (store.GetInt("GlobalScore") != 6) return 20;  // kept in memory for this run
    if (log.CountContaining("will last only until the game quits") < 2) return 21;
    return store.failedSaves();
  });
  EXPECT_EQ(status, 2);  // the single write and the batch
  PreferenceStore after(file_);
  EXPECT_EQ(after.GetInt("GlobalScore"), 5) << "the batch left nothing";
  EXPECT_FALSE(after.HasKey("MaxPassedLevel"));
  EXPECT_FALSE(after.HasKey("big"));
}

// Fills the rest of the disk `folder` is on.
void FillDisk(const fs::path& folder) {
  std::ofstream filler(folder / "filler", std::ios::binary);
  const std::string block(4096, 'f');
  for (int i = 0; i < 100000 && filler.write(block.data(), block.size()); ++i) {
  }
}

// A real full disk (a small tmpfs in a mount namespace of the child's own): the message says
// so, at a save and at opening, rather than blaming the file's permissions.
TEST_F(PrefsHostileTest, FullDiskIsCalledAFullDisk) {
  constexpr int kNoNamespace = 77;
  struct Case {
    const char* name;
    bool fillBeforeOpening;
    const char* logged;
  };
  const Case cases[] = {
      {"at a save", false, "(the disk is full: "},
      {"at opening", true, "Free some space on the disk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path small = dir_ / c.name;
    fs::create_directories(small);
    const int status = InChild([&] {
      const int flags = CLONE_NEWNS | (geteuid() == 0 ? 0 : CLONE_NEWUSER);
      if (unshare(flags) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0) {
        return kNoNamespace;
      }
      LogCapture log;
      if (c.fillBeforeOpening) FillDisk(small);
      PreferenceStore store(small / "prefs.sqlite");
      if (!c.fillBeforeOpening) {
        if (!store.persistent()) return 40;
        FillDisk(small);
        for (int i = 0; i < 50 && store.failedSaves() == 0; ++i) {
          store.SetString("filler " + std::to_string(i), std::string(8192, 'x'));
        }
        if (store.failedSaves() == 0) return 41;
      }
      if (log.CountContaining(c.logged) == 0) return 42;
      if (log.CountContaining("Check that the file and its folder are writable") != 0) return 43;
      return 0;
    });
    if (status == kNoNamespace) GTEST_SKIP() << "no mount namespace for a small disk here";
    EXPECT_EQ(status, 0);
  }
}

TEST_F(PrefsHostileTest, TwoCopiesOpeningANewFileAtOnceBothKeepIt) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    SCOPED_TRACE(attempt);
    const fs::path file = dir_ / ("fresh " + std::to_string(attempt)) / "prefs.sqlite";
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> copies;
    for (int copy = 0; copy < 2; ++copy) {
      pid_t child = fork();
      if (child == 0) {
        close(go[1]);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1) _exit(30);
        LogCapture log;
        PreferenceStore store(file);
        store.SetInt("copy " + std::to_string(copy), copy);
        _exit(store.persistent() && log.Lines().empty() && store.failedSaves() == 0 ? 0 : 31);
      }
      copies.push_back(child);
    }
    close(go[0]);
    const char both[2] = {1, 1};
    ASSERT_EQ(write(go[1], both, 2), 2);
    close(go[1]);
    for (pid_t child : copies) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    PreferenceStore after(file);
    EXPECT_TRUE(after.HasKey("copy 0"));
    EXPECT_TRUE(after.HasKey("copy 1"));
  }
}

}  // namespace
}  // namespace qd
