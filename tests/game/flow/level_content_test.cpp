// The game's own level content played headless: every configured course, a run through a
// level with each enemy shot in the head at its stop, the solved timeline with its saving,
// and a miss that lets the enemies shoot back, with the death's reset timeline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/register_components.h"
#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/services/ads.h"
#include "engine/services/haptics.h"
#include "game/audio/NiceVibrationsMgr.h"
#include "engine/ui/text.h"
#include "game/effects/ChangeColor.h"
#include "game/effects/SetColor.h"
#include "game/ui/MenuController.h"
#include "game/enemies/EnemyScript.h"
#include "game/enemies/enemies_register.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionStop.h"
#include "game/flow/flow_register.h"
#include "game/player/PlayerCtrl.h"

namespace qd {
namespace {

int EnemiesIn(const GameObject& o, bool includeInactive) {
  int n = 0;
  for (const EnemyScript* e : o.GetComponentsInChildren<EnemyScript>(includeInactive)) n += e->CompareTag("Enemy") ? 1 : 0;
  return n;
}

class LevelContent : public ::testing::Test {
 protected:
  LevelContent() {
    app::RegisterAllComponents();
    RegisterFlowGameComponents();
    RegisterEnemiesGameComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    Prefs::OpenInMemory();
    Random::Seed(5);
    AdsSettings ads;
    ads.interstitialLoadSec = 0;
    ads.unpresentedCloseSec = 0;
    Ads::Set(std::make_unique<AdService>(ads));
    Haptics::Set(nullptr);
  }
  ~LevelContent() override { Ads::Set(nullptr); }

  GameObject* Load(const char* name) {
    LoadResult result;
    GameObject* tpl = Content::LoadTemplate(world, name, result);
    EXPECT_TRUE(result.ok) << name << ": " << (result.errors.empty() ? "" : result.errors[0].ToString());
    return tpl;
  }

  // The player at the origin and the level configuration, with the level and total stored.
  bool StartLevel(int level, int total = 0) {
    Prefs::SetInt("MaxPassedLevel", level);
    Prefs::SetInt("GlobalScore", total);
    // The game scene's singletons around the level: haptics, the fog changer, the screens
    // and the floating texts.
    world.CreateObject("Haptics").AddComponent<NiceVibrationsMgr>();
    world.CreateObject("Fog").AddComponent<ChangeColor>();
    GameObject& cam = world.CreateObject("Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 3, -6});
    cam.AddComponent<Camera>();
    GameObject* canvasTpl = Load("GameCanvas");
    GameObject* textsTpl = Load("FloatingText");
    GameObject* playerTpl = Load("Player");
    GameObject* configTpl = Load("LevelConfig");
    if (canvasTpl == nullptr || textsTpl == nullptr || playerTpl == nullptr || configTpl == nullptr) return false;
    menu = world.Instantiate(*canvasTpl).GetComponent<MenuController>();
    world.Instantiate(*textsTpl);
    player = world.Instantiate(*playerTpl).GetComponent<PlayerCtrl>();
    mgr = world.Instantiate(*configTpl).GetComponent<GameMgr>();
    GameMgr::OnLevelSolved.Add<&LevelContent::Solved>(this);
    world.Tick(0.02f);
    // A course longer than a frame's laying is laid over the next frames.
    for (int frames = 0; mgr != nullptr && mgr->sectionsToLay() > 0 && frames < 100; ++frames) world.Tick(0.02f);
    return player != nullptr && mgr != nullptr && mgr->sectionsToLay() == 0;
  }
  void TearDown() override { GameMgr::OnLevelSolved.Remove<&LevelContent::Solved>(this); }
  void Solved() { ++solvedRaised; }

  [[nodiscard]] std::vector<GameObject*> Sections() const {
    std::vector<GameObject*> out;
    const Transform* root = mgr->CurrentLevelData.rootSection.Get();
    if (root == nullptr) return out;
    for (int i = 0; i < root->childCount(); ++i) {
      GameObject& section = root->GetChild(i).gameObject();
      if (!section.isDestroyed()) out.push_back(&section);
    }
    return out;
  }

  // Every standing enemy of the section the player stands in takes a shot in the head.
  void ShootTheCurrentSection() {
    SectionData* current = GameMgr::CurrentSectionData.Get();
    if (current == nullptr || player->moveSpeed > 0 || player->isDead()) return;
    for (EnemyScript* enemy : current->GetComponentsInChildren<EnemyScript>(false)) {
      Transform* head = enemy->transform().Find("Hips/Chest/Head");
      if (enemy->CompareTag("Enemy") && !enemy->aimed && head != nullptr) enemy->ShootMe(*head);
    }
  }

  // Every standing enemy of a section takes a shot in the head, wherever the runner is.
  static void ShootEveryone(const GameObject& section) {
    for (EnemyScript* enemy : section.GetComponentsInChildren<EnemyScript>(false)) {
      Transform* head = enemy->transform().Find("Hips/Chest/Head");
      if (enemy->CompareTag("Enemy") && !enemy->aimed && head != nullptr) enemy->ShootMe(*head);
    }
  }

  [[nodiscard]] bool StandingIn(const GameObject& section) const {
    return GameMgr::CurrentSectionData.Get() == section.GetComponent<SectionData>() && player->moveSpeed == 0.0f &&
           !player->isDead();
  }

  // Runs on until the runner stands in `section`; false when it gets past it instead.
  bool RunTo(const GameObject& section, bool shootOnTheWay = true) {
    for (int frames = 0; frames < 3000; ++frames) {
      if (StandingIn(section)) return true;
      if (player->transform().position().z > section.transform().position().z + 15) return false;
      if (shootOnTheWay) ShootTheCurrentSection();
      world.Tick(0.02f);
    }
    return false;
  }

  // A miss at the current stop: the enemies fire, the player dies and stands at the start.
  void MissAndDie() {
    PlayerCtrl::OnPlayerMissedTarget.Raise();
    for (int frames = 0; !player->isDead() && frames < 300; ++frames) world.Tick(0.02f);
    ASSERT_TRUE(player->isDead());
    Run(3.1f);
    ASSERT_FALSE(player->isDead());
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world.Tick(0.02f);
  }

  World world;
  MenuController* menu = nullptr;
  PlayerCtrl* player = nullptr;
  GameMgr* mgr = nullptr;
  int solvedRaised = 0;
};

struct CourseCase {
  int level;
  std::vector<int> numbers;  // boss last
};

class ConfiguredCourse : public LevelContent, public ::testing::WithParamInterface<CourseCase> {};

TEST_P(ConfiguredCourse, LaysItsSectionsCountsItsEnemiesAndShowsTheFirstThree) {
  const CourseCase& c = GetParam();
  LogCapture log;
  ASSERT_TRUE(StartLevel(c.level));
  const std::vector<GameObject*> placed = Sections();
  ASSERT_EQ(placed.size(), c.numbers.size());
  int enemies = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(placed[i]->name);
    const GameObject& s = *placed[i];
    EXPECT_EQ(s.GetComponent<SectionData>()->SectionNumber, c.numbers[i]);
    EXPECT_NEAR(s.transform().localPosition().z,
                mgr->CurrentLevelData.posZSectionStart + 15.0f * static_cast<float>(i + 1), 1e-4f);
    EXPECT_EQ(s.activeSelf(), c.numbers[i] < 3);
    EXPECT_EQ(s.CompareTag("BossSection"), i + 1 == placed.size());
    // Every section: a stop trigger across the course and themed walls.
    const Transform* stop = s.transform().Find("Stop");
    ASSERT_NE(stop, nullptr);
    EXPECT_NE(stop->GetComponent<SectionStop>(), nullptr);
    EXPECT_TRUE(stop->GetComponent<BoxCollider>() != nullptr && stop->GetComponent<BoxCollider>()->isTrigger);
    const Transform* env = s.transform().Find("StaticEnv");
    ASSERT_TRUE(env != nullptr && env->CompareTag("StaticEnv"));
    for (const SetColor* wall : env->GetComponentsInChildren<SetColor>(true)) {
      EXPECT_EQ(wall->Color1, mgr->CurrentSectionColor.WallColor);
    }
    const int inSection = EnemiesIn(s, true);
    EXPECT_GT(inSection, 0);
    if (s.activeSelf()) {
      EXPECT_EQ(s.GetComponent<SectionData>()->NumOfEnemies, inSection);
    }
    enemies += inSection;
  }
  EXPECT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, enemies);
  EXPECT_EQ(log.Count("Level ENEMIES:" + std::to_string(enemies)), 1);
  const SectionData& boss = *placed.back()->GetComponent<SectionData>();
  EXPECT_EQ(boss.BossLives, 3);
  ASSERT_TRUE(boss.confettiParticle);
}

INSTANTIATE_TEST_SUITE_P(Levels, ConfiguredCourse,
                         ::testing::Values(CourseCase{0, {0, 1, 3}},
                                           CourseCase{1, {0, 1, 2, 4}},     // fixed: three and the boss
                                           CourseCase{2, {0, 1, 2, 3, 5}},  // an opening and three drawn
                                           CourseCase{3, {0, 1, 2, 3, 5}},
                                           CourseCase{4, {0, 1, 2, 3, 4, 6}}));  // five drawn

TEST_F(LevelContent, ThemesNeverDrawTheLastOfFour) {
  ASSERT_TRUE(StartLevel(0));
  ASSERT_EQ(mgr->sectionColors.size(), 4u);
  EXPECT_NE(mgr->CurrentSectionColor.fogColor, mgr->sectionColors.back().fogColor);
  EXPECT_GE(mgr->levelsData.size(), 5u);
}

TEST_F(LevelContent, PlayThroughSolvesTheLevelOnTheTimelineAndSavesIt) {
  ASSERT_TRUE(StartLevel(4, 1000));
  const std::vector<GameObject*> course = Sections();
  const std::vector<Ref<GameObject>> courseRefs(course.begin(), course.end());
  // Run the course, shooting each section empty at its stop, up to the boss.
  auto atTheBoss = [this] {
    const SectionData* current = GameMgr::CurrentSectionData.Get();
    return current != nullptr && current->CompareTag("BossSection") && player->moveSpeed == 0.0f;
  };
  int frames = 0;
  while (!atTheBoss() && frames++ < 3000) {
    ShootTheCurrentSection();
    world.Tick(0.02f);
  }
  ASSERT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, 1) << "stuck after " << frames << " frames";
  EXPECT_FALSE(player->isDead());
  SectionData* last = GameMgr::CurrentSectionData.Get();
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->CompareTag("BossSection"));
  EXPECT_TRUE(last->SectionActive);

  // The boss takes three head shots (30 each); the last one, with its kill (50), brings
  // the level score to 350.
  EnemyScript* boss = nullptr;
  for (EnemyScript* enemy : last->GetComponentsInChildren<EnemyScript>(false)) {
    if (enemy->CompareTag("Enemy")) boss = enemy;
  }
  ASSERT_NE(boss, nullptr);
  Transform* head = boss->transform().Find("Hips/Chest/Head");
  ASSERT_NE(head, nullptr);
  for (int shot = 0; shot < 2; ++shot) {
    boss->ShootMe(*head);
    world.Tick(0.02f);
  }
  ASSERT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, 1);
  mgr->curScore = 270;
  boss->ShootMe(*head);
  ASSERT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, 0);
  EXPECT_EQ(mgr->curScore, 450);
  EXPECT_EQ(Prefs::GetInt("GlobalScore"), 1450);
  EXPECT_EQ(Prefs::GetInt("MaxPassedLevel"), 5);
  const Text* hudScore = menu->hudScore.Get();
  ASSERT_NE(hudScore, nullptr);
  EXPECT_EQ(hudScore->text, "1450");

  // Confetti in the boss section; the victory at 1.5 s.
  const ParticleSystem* confetti = last->confettiParticle.Get();
  ASSERT_NE(confetti, nullptr);
  EXPECT_TRUE(confetti->gameObject().activeInHierarchy());
  const Animator* anim = player->anim.Get();
  ASSERT_NE(anim, nullptr);
  Run(1.44f);
  EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(0).IsName("Won"));
  Run(0.1f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Won"));
  // At 3 s: the level is passed and the course goes.
  Run(1.4f);
  EXPECT_EQ(solvedRaised, 0);
  Run(0.1f);
  EXPECT_EQ(solvedRaised, 1);
  EXPECT_EQ(Ads::Get().interstitialsShown(), 1);
  // The course is gone.
  for (const Ref<GameObject>& section : courseRefs) EXPECT_FALSE(section);
  // At 4.5 s: the next level, number 5, which plays the first configured level again.
  EXPECT_EQ(GameMgr::CurrentLevelNum(), 4);
  Run(1.5f);
  EXPECT_EQ(GameMgr::CurrentLevelNum(), 5);
  EXPECT_EQ(mgr->curScore, 0);
  EXPECT_EQ(Sections().size(), 3u);  // level 0's course: two sections and the boss
}

TEST_F(LevelContent, EverySectionsWallsWearTheThemeTheBossArenaIncluded) {
  ASSERT_TRUE(StartLevel(4));
  Run(1.0f);  // the half-second fades of the sections shown at the start are over
  const Color wall = mgr->CurrentSectionColor.WallColor;
  for (GameObject* section : Sections()) {
    SCOPED_TRACE(section->name);
    const Transform* env = section->transform().Find("StaticEnv");
    ASSERT_NE(env, nullptr);
    for (const Renderer* r : env->GetComponentsInChildren<Renderer>(true)) {
      MaterialPropertyBlock block;
      r->GetPropertyBlock(block, 0);
      ASSERT_TRUE(block.HasProperty(Shader::kBaseColor)) << r->gameObject().name;
      EXPECT_EQ(block.GetColor(Shader::kBaseColor), wall) << r->gameObject().name;
    }
  }
}

TEST_F(LevelContent, StopsAfterADeathPastTheThirdSectionHoldEveryStandingEnemy) {
  ASSERT_TRUE(StartLevel(4));  // five sections and the boss
  const std::vector<GameObject*> course = Sections();
  ASSERT_EQ(course.size(), 6u);
  // Stops in sections 3 and 4: the passed sections are restored and hidden twice over.
  ASSERT_TRUE(RunTo(*course[3]));
  Run(2.0f);
  ShootTheCurrentSection();
  ASSERT_TRUE(RunTo(*course[4]));
  Run(2.0f);
  MissAndDie();
  for (size_t i = 0; i + 1 < course.size(); ++i) {
    SCOPED_TRACE(i);
    // Enemies shown again stand up 3 s after they appear: the player waits for them.
    ASSERT_TRUE(RunTo(*course[i])) << "the runner passed standing enemies";
    EXPECT_EQ(course[i]->GetComponent<SectionData>()->NumOfEnemies, EnemiesIn(*course[i], false));
  }
  ASSERT_TRUE(RunTo(*course.back()));
  EXPECT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, 1);
}

TEST_F(LevelContent, ASectionClearedFromBehindIsCrossedAndTheNextStopsStillCome) {
  ASSERT_TRUE(StartLevel(4));
  const std::vector<GameObject*> course = Sections();
  ASSERT_EQ(course.size(), 6u);
  ASSERT_TRUE(RunTo(*course[0], false));
  ShootEveryone(*course[1]);  // the ray reaches the section ahead
  EXPECT_EQ(course[1]->GetComponent<SectionData>()->NumOfEnemies, 0);
  ShootTheCurrentSection();
  // The runner crosses section 1 and stops in each section after it, up to the boss.
  for (size_t i = 2; i + 1 < course.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(RunTo(*course[i])) << "the runner passed a hidden section";
  }
  ASSERT_TRUE(RunTo(*course.back()));
  EXPECT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, 1);
}

TEST_F(LevelContent, MissLetsTheEnemiesShootAndTheCourseStartsAgain) {
  ASSERT_TRUE(StartLevel(1));
  std::vector<GameObject*> placed = Sections();
  int frames = 0;
  while (player->moveSpeed > 0 && frames++ < 300) world.Tick(0.02f);
  ASSERT_EQ(GameMgr::CurrentSectionData.Get(), placed[0]->GetComponent<SectionData>());
  const float stopZ = player->transform().position().z;
  EXPECT_NEAR(stopZ, placed[0]->transform().position().z + 3, 0.8f);
  mgr->curScore = 120;
  placed[3]->SetActive(true);  // shown out of turn: the reset hides it again

  // A miss: the section's enemies fire, and the first shot to land kills the player.
  PlayerCtrl::OnPlayerMissedTarget.Raise();
  frames = 0;
  while (!player->isDead() && frames++ < 300) world.Tick(0.02f);
  ASSERT_TRUE(player->isDead());
  EXPECT_EQ(mgr->curScore, 0);
  int total = 0;
  for (const GameObject* section : placed) total += EnemiesIn(*section, true);
  EXPECT_EQ(mgr->CurrentLevelData.numOfEnemiesLevel, total);

  // Standing again at the start 3 s after the (last) shot, with the sections back in their
  // starting activation before the runner gets to them; again 1.5 s later.
  Run(2.96f);
  EXPECT_TRUE(player->isDead());
  EXPECT_TRUE(placed[3]->activeSelf());
  Run(0.14f);
  EXPECT_FALSE(player->isDead());
  EXPECT_NEAR(player->transform().position().z, 1, 0.45f);  // running again from the start (z = 0)
  EXPECT_FALSE(placed[3]->activeSelf());
  Run(1.5f);
  EXPECT_FALSE(placed[3]->activeSelf());
  EXPECT_TRUE(placed[0]->activeSelf());
}

}  // namespace
}  // namespace qd
