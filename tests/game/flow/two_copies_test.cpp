// Two or three copies of the game playing from one data folder at once, each a process of
// its own: every level one of them solves adds its points to the stored total, and the stored
// level only ever goes up, however their saves interleave.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "tests/game/flow/flow_scene.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {
namespace fs = std::filesystem;
using flowtest::FlowScene;

// What one copy reports when it ends: the level it saved last and the points it saved.
struct CopyReport {
  int lastSavedLevel = 0;
  long long pointsSaved = 0;
};

// One copy: starts from what is stored, solves `levels` levels with points of its own, with
// pauses of up to `pauseUs` between saves. Exits 0 when it saw nothing wrong.
[[noreturn]] void PlayCopy(const fs::path& file, int copy, int levels, unsigned seed, int pauseUs, int goFd,
                           int reportFd) {
  char byte = 0;
  if (read(goFd, &byte, 1) != 1) _exit(20);
  std::mt19937 random(seed);
  FlowScene scene;
  Prefs::Open(file);
  GameObject& boss = scene.SectionWithEnemies("Boss", 1);
  GameMgr& mgr = scene.Manager({scene.Level(boss, {})});
  scene.world.Tick(0.02f);
  CopyReport report;
  for (int i = 0; i < levels; ++i) {
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, pauseUs)(random)));
    mgr.curScore = 10 * (copy + 1) + i;
    const int level = GameMgr::CurrentLevelNum() + 1;
    mgr.SaveData();
    if (Prefs::Store().failedSaves() != 0) _exit(21);
    report.lastSavedLevel = level;
    report.pointsSaved += mgr.curScore;  // the level's points with its bonus
    if (Prefs::GetInt("MaxPassedLevel") < level) _exit(22);
    mgr.PrepareNewLevel();
  }
  if (write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(23);
  Prefs::Close();
  _exit(0);
}

// The stored level and total, read as another program would; false while the file is new.
bool ReadStored(const fs::path& file, int& level, long long& total) {
  sqlite3* db = nullptr;
  bool read = false;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT (SELECT int_value FROM prefs WHERE key = 'MaxPassedLevel'), "
                           "(SELECT int_value FROM prefs WHERE key = 'GlobalScore')",
                           -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      level = sqlite3_column_int(s, 0);
      total = sqlite3_column_int64(s, 1);
      read = true;
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return read;
}

TEST(TwoCopies, ProgressNeverGoesBackAndNoCopysPointsAreLost) {
  struct Case {
    const char* name;
    std::vector<int> levels;   // levels each copy solves
    std::vector<int> pauseUs;  // the longest pause between its saves
    int startLevel;
    int startTotal;
    int rounds;
  };
  const Case cases[] = {
      {"a fast and a slow copy", {6, 3}, {500, 4000}, 0, 0, 10},
      {"two alike from a saved game", {5, 5}, {1500, 1500}, 4, 2000, 10},
      {"three copies", {6, 4, 2}, {300, 1500, 5000}, 0, 0, 10},
      {"three racing without pauses", {5, 5, 5}, {0, 0, 0}, 9, 700, 6},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < c.rounds; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      testsupport::TempFolder folder;
      ASSERT_FALSE(folder.path().empty());
      const fs::path file = folder.path() / "prefs.sqlite";
      {
        PreferenceStore store(file);
        store.SetInt("MaxPassedLevel", c.startLevel);
        store.SetInt("GlobalScore", c.startTotal);
      }
      int go[2];
      int reports[2];
      ASSERT_EQ(pipe(go), 0);
      ASSERT_EQ(pipe(reports), 0);
      std::vector<pid_t> copies;
      for (size_t copy = 0; copy < c.levels.size(); ++copy) {
        pid_t child = fork();
        if (child == 0) {
          close(go[1]);
          close(reports[0]);
          PlayCopy(file, static_cast<int>(copy), c.levels[copy], 1000u * round + static_cast<unsigned>(copy),
                   c.pauseUs[copy], go[0], reports[1]);
        }
        copies.push_back(child);
      }
      close(go[0]);
      close(reports[1]);
      const std::string start(copies.size(), 'g');
      ASSERT_EQ(write(go[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
      close(go[1]);

      // Watched while they play: neither number ever goes down.
      int seenLevel = c.startLevel;
      long long seenTotal = c.startTotal;
      size_t running = copies.size();
      std::vector<int> statuses;
      while (running > 0) {
        int level = 0;
        long long total = 0;
        if (ReadStored(file, level, total)) {
          EXPECT_GE(level, seenLevel) << "the stored level went down";
          EXPECT_GE(total, seenTotal) << "the stored total went down";
          seenLevel = std::max(seenLevel, level);
          seenTotal = std::max(seenTotal, total);
        }
        int status = 0;
        if (waitpid(-1, &status, WNOHANG) > 0) {
          statuses.push_back(status);
          --running;
        } else {
          usleep(200);
        }
      }
      for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

      long long pointsSaved = 0;
      int highestSaved = 0;
      CopyReport report;
      while (read(reports[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
        pointsSaved += report.pointsSaved;
        highestSaved = std::max(highestSaved, report.lastSavedLevel);
      }
      close(reports[0]);
      PreferenceStore after(file);
      EXPECT_GE(after.GetInt("MaxPassedLevel"), highestSaved);
      EXPECT_EQ(after.GetInt("GlobalScore"), c.startTotal + pointsSaved);
    }
  }
}

}  // namespace
}  // namespace qd
