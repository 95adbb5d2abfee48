// A level's save is one: the game killed at any step of writing it leaves the total score and
// the level to play both saved or both as they were, never the score counted without the level.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "engine/core/prefs.h"
#include "tests/game/flow/flow_scene.h"

namespace qd {
namespace {
namespace fs = std::filesystem;
using flowtest::FlowScene;

int g_killAtStep = 0;
int g_stepsSeen = 0;

void KillAtChosenStep(PreferenceStore::WriteStep, std::string_view) {
  if (++g_stepsSeen == g_killAtStep) raise(SIGKILL);
}

// Solves level 4 with 300 points in a child process killed at its `step`-th write step (0:
// never). True when the child was killed.
bool SolveInChildKilledAt(const fs::path& file, int step) {
  pid_t child = fork();
  if (child == 0) {
    FlowScene scene;
    Prefs::Open(file);
    GameObject& boss = scene.SectionWithEnemies("Boss", 1);
    GameMgr& mgr = scene.Manager({scene.Level(boss, {})});
    scene.world.Tick(0.02f);
    mgr.curScore = 300;
    g_killAtStep = step;
    PreferenceStore::SetWriteHook(KillAtChosenStep);
    mgr.SaveData();
    _exit(GameMgr::CurrentLevelNum() == 4 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  return false;
}

TEST(SaveKill, ScoreAndLevelAreSavedTogetherOrNotAtAll) {
  std::string pattern = (fs::temp_directory_path() / "qd_savekill_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path file = fs::path(pattern) / "prefs.sqlite";
  int killedAt = 0;
  for (int step = 1; step < 10; ++step) {
    SCOPED_TRACE(step);
    {
      PreferenceStore store(file);
      store.SetInt("GlobalScore", 1000);
      store.SetInt("MaxPassedLevel", 4);
    }
    const bool killed = SolveInChildKilledAt(file, step);
    PreferenceStore after(file);
    const int score = after.GetInt("GlobalScore");
    const int level = after.GetInt("MaxPassedLevel");
    EXPECT_TRUE((score == 1000 && level == 4) || (score == 1400 && level == 5)) << score << " / " << level;
    if (!killed) break;  // the save has fewer steps than this
    killedAt = step;
    if (score == 1400) {
      EXPECT_GE(step, 3) << "the save is on disk only once it is complete";
    }
  }
  // Killed after each write and at the commit: at least the two writes and the commit.
  EXPECT_GE(killedAt, 3);
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace qd
