// Kills, points and counters, running on from a cleared section, deaths, and the
// level-solved timeline with its saving, on sections made in code.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/SectionStop.h"
#include "tests/game/flow/flow_scene.h"

namespace qd {
namespace {

using flowtest::FlowScene;
using flowtest::NumberOf;

SectionData& Data(GameObject* section) { return *section->GetComponent<SectionData>(); }

void Kill(int n = 1) {
  for (int i = 0; i < n; ++i) EnemyScript::OnEnemyDead.Raise(false);
}

// As the section's stop trigger does when the runner enters it.
void StopIn(GameObject* section) {
  Data(section).SectionActive = true;
  GameMgr::CurrentSectionData = &Data(section);
  SectionStop::OnEnteredSection.Raise();
}

TEST(Scoring, LevelAndSectionCountEnemiesActiveInTheSectionButNoBomb) {
  FlowScene scene;
  GameObject& s = scene.SectionWithEnemies("S", 2);
  scene.Enemy(s, "Reserve", false);
  scene.Enemy(s, "Bomb", true, "Bomb");
  GameObject& boss = scene.SectionWithEnemies("Boss", 1);
  GameMgr& mgr = scene.Manager({scene.Level(boss, {&s})});
  LogCapture log;
  scene.world.Tick(0.02f);
  // The reserve, inactive inside its template, can never be shot: neither count includes it.
  EXPECT_EQ(mgr.CurrentLevelData.numOfEnemiesLevel, 3);
  EXPECT_EQ(log.Count("Level ENEMIES:3"), 1);
  EXPECT_EQ(Data(scene.Sections()[0]).NumOfEnemies, 2);
  EXPECT_EQ(Data(scene.Sections()[1]).NumOfEnemies, 1);
  // The configured record keeps its own counter.
  EXPECT_EQ(mgr.levelsData[0].numOfEnemiesLevel, 0);
}

// Five sections of two enemies and a boss section of one (numbers 0 to 4 and 6).
class Kills : public ::testing::Test {
 protected:
  Kills() {
    GameObject& s = scene.SectionWithEnemies("S", 2);
    GameObject& boss = scene.SectionWithEnemies("Boss", 1);
    player = &scene.Player();
    mgr = &scene.Manager({scene.Level(boss, {&s, &s, &s, &s, &s})});
    scene.world.Tick(0.02f);
    placed = scene.Sections();
  }
  FlowScene scene;
  PlayerCtrl* player = nullptr;
  GameMgr* mgr = nullptr;
  std::vector<GameObject*> placed;
};

TEST_F(Kills, EachKillScoresFiftyAndCountsAgainstTheCurrentSectionAndTheLevel) {
  StopIn(placed[1]);
  player->moveSpeed = 0;
  Kill();
  EXPECT_EQ(mgr->curScore, 50);
  EXPECT_EQ(Data(placed[1]).NumOfEnemies, 1);
  EXPECT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, 10);
  EXPECT_FLOAT_EQ(player->moveSpeed, 0);
  EXPECT_FALSE(placed[3]->activeSelf());

  // The section is cleared: the runner runs on and the section two ahead appears.
  Kill();
  EXPECT_EQ(mgr->curScore, 100);
  EXPECT_FLOAT_EQ(player->moveSpeed, 10);
  EXPECT_TRUE(placed[3]->activeSelf());
  EXPECT_FALSE(placed[4]->activeSelf());
}

TEST_F(Kills, AnEnemyShotInASectionAheadCountsThereAndTheRunnerStays) {
  StopIn(placed[1]);
  player->moveSpeed = 0;
  // Both enemies of the section two ahead go down: the ray reaches that far.
  for (EnemyScript* enemy : placed[2]->GetComponentsInChildren<EnemyScript>()) {
    enemy->IsRagDoll = true;
    enemy->ShootMe(enemy->transform());
  }
  EXPECT_EQ(mgr->curScore, 100);
  EXPECT_EQ(Data(placed[2]).NumOfEnemies, 0);
  EXPECT_EQ(Data(placed[1]).NumOfEnemies, 2);
  EXPECT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, 9);
  EXPECT_FLOAT_EQ(player->moveSpeed, 0);  // the enemies here still stand
  EXPECT_EQ(EnemyScript::Dying(), nullptr);
  // The runner will cross the cleared section without a stop: the course comes into view
  // up to the section after its next stop, as if the cleared one had been cleared there.
  EXPECT_TRUE(placed[3]->activeSelf());
  EXPECT_TRUE(placed[4]->activeSelf());
  EXPECT_FALSE(placed[5]->activeSelf());
}

TEST_F(Kills, ClearingTheLastOrdinarySectionShowsTheBossSection) {
  StopIn(placed[4]);
  Kill(2);
  EXPECT_TRUE(placed[5]->activeSelf());
  EXPECT_EQ(NumberOf(*placed[5]), 6);
}

TEST_F(Kills, DeathDropsTheLevelScoreAndRestoresTheCounterAndTheSections) {
  StopIn(placed[1]);
  Kill(3);  // one counted against a cleared section: the count goes below zero
  EXPECT_EQ(Data(placed[1]).NumOfEnemies, -1);
  PlayerCtrl::OnPlayerDead.Raise(true);
  EXPECT_EQ(mgr->curScore, 0);
  EXPECT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, 11);
  // Active sections count again and leave the engaged state; hidden ones keep their count.
  EXPECT_EQ(Data(placed[1]).NumOfEnemies, 2);
  EXPECT_FALSE(Data(placed[1]).SectionActive);
}

TEST(Scoring, FiveEnemyProgressBarIsFullWhileTheLastStandsAndDeathEmptiesIt) {
  FlowScene scene;
  GameObject& s = scene.SectionWithEnemies("S", 4);
  GameObject& boss = scene.SectionWithEnemies("Boss", 1);
  Prefs::SetInt("GlobalScore", 1000);
  scene.Player();
  GameMgr& mgr = scene.Manager({scene.Level(boss, {&s})});
  scene.world.Tick(0.02f);
  EXPECT_EQ(scene.hudScore->text, "1000");
  EXPECT_FLOAT_EQ(scene.progress->maxValue(), 4);
  StopIn(scene.Sections()[0]);
  for (int kill = 1; kill <= 4; ++kill) {
    Kill();
    EXPECT_FLOAT_EQ(scene.progress->value(), static_cast<float>(kill)) << kill;
  }
  EXPECT_EQ(mgr.curScore, 200);
  EXPECT_EQ(scene.hudScore->text, "1200");
  // Body-part points come through SetScore on top of the kills.
  mgr.SetScore(30);
  EXPECT_EQ(scene.hudScore->text, "1230");

  // A death: the level score and the bar drop, the display shows the total alone.
  PlayerCtrl::OnPlayerDead.Raise(true);
  EXPECT_EQ(mgr.curScore, 0);
  EXPECT_EQ(scene.hudScore->text, "1000");
  EXPECT_FLOAT_EQ(scene.progress->value(), 0);
  EXPECT_EQ(mgr.CurrentLevelData.numOfEnemiesLevel, 5);

  StopIn(scene.Sections()[1]);
  Kill(5);
  EXPECT_FLOAT_EQ(scene.progress->value(), 4);  // full, and it stays full
}

// One section of one enemy and the boss: two kills solve the level.
class Solving : public ::testing::Test {
 protected:
  Solving() {
    GameObject& s = scene.SectionWithEnemies("S", 1);
    GameObject& boss = scene.SectionWithEnemies("Boss", 1);
    player = &scene.Player();
    Prefs::SetInt("GlobalScore", 1000);
    Prefs::SetInt("MaxPassedLevel", 4);
    mgr = &scene.Manager({scene.Level(boss, {&s}, 0), scene.Level(boss, {&s}, 100)});
    GameMgr::OnLevelSolved.Add<&Solving::Solved>(this);
    scene.world.Tick(0.02f);
    placed = scene.Sections();
    StopIn(placed[0]);
  }
  ~Solving() override { GameMgr::OnLevelSolved.Remove<&Solving::Solved>(this); }
  void Solved() { ++solvedRaised; }

  FlowScene scene;
  PlayerCtrl* player = nullptr;
  GameMgr* mgr = nullptr;
  std::vector<GameObject*> placed;
  int solvedRaised = 0;
};

TEST_F(Solving, SavesAtOnceCelebratesAtOneAndAHalfPassesAtThreeAndBuildsTheNextAtFourAndAHalf) {
  ASSERT_EQ(GameMgr::CurrentLevelNum(), 4);
  const std::vector<Ref<GameObject>> placedRefs(placed.begin(), placed.end());
  Kill();
  StopIn(placed[1]);
  player->moveSpeed = 0;
  mgr->curScore = 300;
  Kill();
  // At once: the level bonus and the saving.
  EXPECT_EQ(mgr->curScore, 450);
  EXPECT_EQ(scene.hudScore->text, "1450");
  EXPECT_EQ(Prefs::GetInt("GlobalScore"), 1450);
  EXPECT_EQ(Prefs::GetInt("MaxPassedLevel"), 5);
  EXPECT_FLOAT_EQ(player->moveSpeed, 0);  // the last kill does not run the player on

  scene.Run(2.98f);
  EXPECT_EQ(solvedRaised, 0);
  scene.Run(0.04f);
  EXPECT_EQ(solvedRaised, 1);
  EXPECT_EQ(Ads::Get().interstitialsShown(), 1);
  // The course is gone.
  for (const Ref<GameObject>& section : placedRefs) EXPECT_FALSE(section);

  scene.Run(1.46f);
  EXPECT_EQ(GameMgr::CurrentLevelNum(), 4);
  scene.Run(0.04f);
  EXPECT_EQ(GameMgr::CurrentLevelNum(), 5);
  EXPECT_EQ(mgr->curScore, 0);
  const std::vector<GameObject*> next = scene.Sections();
  ASSERT_EQ(next.size(), 2u);
  EXPECT_FLOAT_EQ(next[0]->transform().localPosition().z, 115);  // level 5 plays the second configured
  EXPECT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, 2);
}

TEST_F(Solving, KillsAfterTheLevelIsSolvedStartNoSecondSolvedRoutine) {
  Kill(2);
  Kill(2);  // dying enemies the count did not include
  scene.Run(6);
  EXPECT_EQ(solvedRaised, 1);
  EXPECT_EQ(GameMgr::CurrentLevelNum(), 5);
  EXPECT_EQ(Prefs::GetInt("MaxPassedLevel"), 5);
  EXPECT_EQ(Prefs::GetInt("GlobalScore"), 1000 + 2 * 50 + 100);
}

}  // namespace
}  // namespace qd
