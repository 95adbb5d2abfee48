#pragma once
// A headless world for the enemy tests: the game's content with every class registered,
// a player, the haptics and level managers, sections to put enemies in, and counters of
// the game events the enemies take part in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/audio/NiceVibrationsMgr.h"
#include "game/enemies/EnemyScript.h"
#include "game/enemies/enemies_register.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/flow/flow_register.h"
#include "game/player/PlayerCtrl.h"

namespace qd::test {

// Raises of the game events, counted while it lives.
struct EventCounter {
  int enemyDead = 0;
  int bossDead = 0;
  int playerDead = 0;  // OnPlayerDead(true)
  int playerReseted = 0;

  EventCounter() {
    EnemyScript::OnEnemyDead.Add<&EventCounter::EnemyDead>(this);
    PlayerCtrl::OnPlayerDead.Add<&EventCounter::PlayerDead>(this);
    PlayerCtrl::OnPlayerReseted.Add<&EventCounter::PlayerReseted>(this);
  }
  ~EventCounter() {
    EnemyScript::OnEnemyDead.Remove<&EventCounter::EnemyDead>(this);
    PlayerCtrl::OnPlayerDead.Remove<&EventCounter::PlayerDead>(this);
    PlayerCtrl::OnPlayerReseted.Remove<&EventCounter::PlayerReseted>(this);
  }
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;

  void EnemyDead(bool boss) {
    ++enemyDead;
    if (boss) ++bossDead;
  }
  void PlayerDead(bool state) {
    if (state) ++playerDead;
  }
  void PlayerReseted() { ++playerReseted; }
};

// The object a reference names; a test fails (by the exception) when it is empty.
template <class T>
T& Live(const Ref<T>& ref) {
  T* object = ref.Get();
  if (object == nullptr) throw std::runtime_error("the reference is empty");
  return *object;
}

class EnemyWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app::RegisterAllComponents();
    RegisterFlowGameComponents();
    RegisterEnemiesGameComponents();
  }

  void SetUp() override {
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    Random::Seed(20261223);
    world.CreateObject("Haptics").AddComponent<NiceVibrationsMgr>();
    GameObject& playerObject = world.CreateObject("Player");
    playerObject.transform().SetPosition({0, 0, -10});  // the enemies stand ahead, along +Z
    Rigidbody& body = playerObject.AddComponent<Rigidbody>();
    body.isKinematic = true;
    player = &playerObject.AddComponent<PlayerCtrl>();
    player->myRigidbody = &body;
    player->moveSpeed = 0;  // it waits where it is
    GameObject& level = world.CreateObject("Level");
    game = &level.AddComponent<GameMgr>();
    game->CurrentLevelData.numOfEnemiesLevel = 100;  // no kill here solves the level
  }

  void TearDown() override { GameMgr::CurrentSectionData = nullptr; }

  // A section root; the boss section is tagged "BossSection" and gives its boss `bossLives`.
  GameObject& MakeSection(bool boss = false, int bossLives = 0) {
    GameObject& root = world.CreateObject(boss ? "BossSection" : "Section");
    if (boss) root.tag = "BossSection";
    root.AddComponent<SectionData>().BossLives = bossLives;
    return root;
  }

  GameObject& Template(std::string_view name) {
    LoadResult result;
    GameObject* tpl = Content::LoadTemplate(world, name, result);
    EXPECT_TRUE(result.ok) << result.Summary();
    if (tpl == nullptr) throw std::runtime_error("no template " + std::string(name));
    return *tpl;
  }

  // A copy of a content template directly under `section`, facing the player.
  EnemyScript& Spawn(std::string_view templateName, GameObject& section, Vec3 position) {
    GameObject& copy = world.Instantiate(Template(templateName), position, Quat{1, 0, 0, 0}, &section.transform());
    EnemyScript* enemy = copy.GetComponent<EnemyScript>();
    if (enemy == nullptr) throw std::runtime_error("no EnemyScript on " + std::string(templateName));
    return *enemy;
  }

  static Transform& Part(EnemyScript& enemy, std::string_view path) {
    Transform* part = enemy.transform().Find(path);
    if (part == nullptr) throw std::runtime_error("no part " + std::string(path));
    return *part;
  }

  // Frames of the fixed step (0.02 s) for `seconds` of game time.
  void Run(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / world.time().fixedDeltaTime));
    for (int i = 0; i < frames; ++i) world.Tick(world.time().fixedDeltaTime);
  }

  static bool AllKinematic(const GameObject& root) {
    for (const Rigidbody* body : root.GetComponentsInChildren<Rigidbody>()) {
      if (!body->isKinematic) return false;
    }
    return true;
  }
  static bool NoneKinematic(const GameObject& root) {
    for (const Rigidbody* body : root.GetComponentsInChildren<Rigidbody>()) {
      if (body->isKinematic) return false;
    }
    return true;
  }

  World world;
  PlayerCtrl* player = nullptr;
  GameMgr* game = nullptr;
};

// Part paths of the content's humanoid enemy.
inline constexpr const char* kHead = "Hips/Chest/Head";
inline constexpr const char* kChest = "Hips/Chest";
inline constexpr const char* kForeArm = "Hips/Chest/Arm_L/ForeArm_L";
inline constexpr const char* kLowerLeg = "Hips/Leg_R/LowerLeg_R";

}  // namespace qd::test
