// Saved values the game did not write: of the wrong kind, out of range, at the edge of an
// int. Each is read with a message naming the key, clamped to the saved ranges, and no sum
// made from it overflows.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "tests/game/flow/flow_scene.h"

namespace qd {
namespace {
using flowtest::FlowScene;

TEST(HostileSave, ValuesAreReadWithAMessageAndClampedAndSumsNeverOverflow) {
  struct Case {
    const char* name;
    std::function<void()> store;
    int level;          // the level played
    int score;          // the total shown at start
    const char* logged;  // part of the message, or "" for none
    int savedLevel;     // after solving the level with 300 points
    int savedScore;
  };
  const Case cases[] = {
      {"sound values", [] { Prefs::SetInt("MaxPassedLevel", 7); Prefs::SetInt("GlobalScore", 900); }, 7, 900, "", 8,
       1300},
      {"level as text",
       [] { Prefs::SetString("MaxPassedLevel", "seven"); Prefs::SetInt("GlobalScore", 900); }, 0, 900,
       "'MaxPassedLevel' holds the text 'seven', not a whole number", 1, 1300},
      {"score as text", [] { Prefs::SetString("GlobalScore", "lots"); }, 0, 0, "'GlobalScore' holds the text 'lots'",
       1, 400},
      {"negative level", [] { Prefs::SetInt("MaxPassedLevel", -5); }, 0, 0,
       "Saved MaxPassedLevel -5 is outside 0 to 1000000; playing with 0", 1, 400},
      {"largest int level", [] { Prefs::SetInt("MaxPassedLevel", INT_MAX); }, 1000000, 0,
       "Saved MaxPassedLevel 2147483647 is outside 0 to 1000000", 1000000, 400},
      {"last level", [] { Prefs::SetInt("MaxPassedLevel", 1000000); }, 1000000, 0, "", 1000000, 400},
      {"largest int score", [] { Prefs::SetInt("GlobalScore", INT_MAX); }, 0, 2000000000,
       "Saved GlobalScore 2147483647 is outside 0 to 2000000000", 1, 2000000000},
      {"score near the top", [] { Prefs::SetInt("GlobalScore", 1999999900); }, 0, 1999999900, "", 1, 2000000000},
      {"negative score", [] { Prefs::SetInt("GlobalScore", INT_MIN); }, 0, 0, "Saved GlobalScore -2147483648", 1, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowScene scene;
    c.store();
    GameObject& boss = scene.SectionWithEnemies("Boss", 1);
    GameMgr& mgr = scene.Manager({scene.Level(boss, {})});
    LogCapture log;
    scene.world.Tick(0.02f);
    EXPECT_EQ(GameMgr::CurrentLevelNum(), c.level);
    EXPECT_EQ(scene.hudScore->text, std::to_string(c.score));
    if (*c.logged != '\0') {
      EXPECT_EQ(log.CountContaining(c.logged), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    } else {
      EXPECT_EQ(log.CountContaining("Saved"), 0);
    }
    mgr.curScore = 300;
    mgr.SetScore(INT_MAX);  // a hostile sum on top: held to the top of the range
    mgr.curScore = 300;
    mgr.SaveData();
    EXPECT_EQ(Prefs::GetInt("MaxPassedLevel"), c.savedLevel);
    EXPECT_EQ(Prefs::GetInt("GlobalScore"), c.savedScore);
    mgr.PrepareNewLevel();
    EXPECT_LE(GameMgr::CurrentLevelNum(), 1000000);
    EXPECT_GE(GameMgr::CurrentLevelNum(), 1);
  }
}

}  // namespace
}  // namespace qd
