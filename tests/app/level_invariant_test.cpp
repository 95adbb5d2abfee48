// The level loop's counts, checked on every frame of seeded plays with misses: the bot
// plays the designer's pack (courses of 7 to 13 sections, bombs and props) through the
// pointer, dies at every miss, and the course starts again. Each frame:
// - every section counts exactly the enemies in it that are standing or will stand up
//   again (not down with their kill counted), hidden sections included;
// - while the player is up, the level's enemies to go are the sum of the counts of the
//   sections the runner has not left behind (and of those not laid yet);
// - the runner never runs on past the stop of a section that holds enemies, nor onto a
//   stretch of the course that is not laid yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/register_components.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/services/ads.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/content_root.h"

namespace qd {
namespace {

constexpr float kFrameSec = 1.0f / 60;
constexpr float kSectionLength = 15;
constexpr float kPastTheStop = 2;  // units beyond a stop at which the runner has not stopped there

bool ActiveWithin(const GameObject& object, const Transform& sectionRoot) {
  for (const Transform* t = &object.transform(); t != nullptr && t != &sectionRoot; t = t->parent()) {
    if (!t->gameObject().activeSelf()) return false;
  }
  return true;
}

struct Play {
  int level;
  uint64_t seed;
  double missRate;
  float seconds;  // of play
  // A random level drawn this long and laid one section a frame, so that the runner stops
  // and kills while part of its course is still to be laid; 0: as configured.
  int drawnSections = 0;
};

std::string PlayName(const ::testing::TestParamInfo<Play>& info) {
  const Play& p = info.param;
  return "Level" + std::to_string(p.level) + "Seed" + std::to_string(p.seed) + "Misses" +
         std::to_string(static_cast<int>(p.missRate * 100)) +
         (p.drawnSections > 0 ? "Drawn" + std::to_string(p.drawnSections) : "");
}

class LevelInvariants : public ::testing::TestWithParam<Play> {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    Prefs::OpenInMemory();
    Prefs::SetInt(GameMgr::MaxPassedLevel_PPK, GetParam().level);
    Random::Seed(GetParam().seed);
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
    RenderSystem::Of(world).SetDrawing(false);
    const LoadResult loaded = SceneManager::LoadScene("SampleScene");
    ASSERT_TRUE(loaded.ok) << loaded.Summary();
  }
  void TearDown() override { Ads::Set(nullptr); }

  // A section's enemies, looked up once: a section never gains or loses one.
  const std::vector<EnemyScript*>& EnemiesOf(const GameObject& section) const {
    const ObjectId id = section.id();
    const uint64_t key = (static_cast<uint64_t>(id.generation) << 32) | id.index;
    auto [it, isNew] = enemiesOf.try_emplace(key);
    if (isNew) section.GetComponentsInChildren(it->second, true);
    return it->second;
  }

  // What is wrong with the counts now, or empty.
  std::string Check(const GameMgr& mgr, const PlayerCtrl& player) const {
    const Transform* root = mgr.CurrentLevelData.rootSection.Get();
    if (root == nullptr) return "no section root";
    const float runnerZ = player.transform().position().z;
    int ahead = mgr.enemiesToLay();  // sections still to be laid lie ahead of every laid one
    float laidTo = -1e30f;
    for (int i = 0; i < root->childCount(); ++i) {
      const GameObject& section = root->GetChild(i).gameObject();
      const SectionData* data = section.GetComponent<SectionData>();
      if (section.isDestroyed() || data == nullptr) continue;
      int due = 0;
      int standing = 0;
      for (const EnemyScript* enemy : EnemiesOf(section)) {
        if (!enemy->CompareTag("Enemy") || !ActiveWithin(enemy->gameObject(), section.transform())) continue;
        due += enemy->KillCounted() ? 0 : 1;
        standing += enemy->aimed ? 0 : 1;
      }
      const std::string name = "section " + std::to_string(data->SectionNumber);
      if (data->NumOfEnemies != due) {
        return name + " counts " + std::to_string(data->NumOfEnemies) + ", holds " + std::to_string(due);
      }
      const float z = section.transform().position().z;
      laidTo = std::max(laidTo, z + kSectionLength);
      if (z + kSectionLength <= runnerZ) continue;  // left behind
      ahead += data->NumOfEnemies;
      const Transform* stop = section.transform().Find("Stop");
      const bool pastItsStop = stop != nullptr && runnerZ > stop->position().z + kPastTheStop;
      if (pastItsStop && !player.isDead() && (data->NumOfEnemies > 0 || standing > 0)) {
        return "the runner ran past " + name + " with " + std::to_string(standing) + " standing";
      }
    }
    if (mgr.sectionsToLay() > 0 && runnerZ >= laidTo) {
      return "the runner at z " + std::to_string(runnerZ) + " is past the laid course (" +
             std::to_string(mgr.sectionsToLay()) + " sections to lay)";
    }
    if (!player.isDead() && mgr.CurrentLevelData.numOfEnemiesLevel != ahead) {
      return std::to_string(mgr.CurrentLevelData.numOfEnemiesLevel) + " to go in the level, " + std::to_string(ahead) +
             " in the sections ahead of the runner at z " + std::to_string(runnerZ) + " (" +
             std::to_string(root->childCount()) + " sections)";
    }
    return {};
  }

  World world;
  testsupport::ContentRoot content{"designer"};
  mutable std::unordered_map<uint64_t, std::vector<EnemyScript*>> enemiesOf;
};

// Seeded plays: the bot's misses and the game's draws follow the seed.
TEST_P(LevelInvariants, HoldOnEveryFrameOfAPlayWithMisses) {
  const Play& play = GetParam();
  app::AutoplayBot bot(world, app::AutoplaySettings{play.missRate, play.seed});
  GameMgr* mgr = world.FindObjectOfType<GameMgr>();
  const PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  ASSERT_TRUE(mgr != nullptr && player != nullptr);
  if (play.drawnSections > 0) {
    LevelData& level = mgr->levelsData[static_cast<size_t>(play.level)];
    ASSERT_TRUE(level.randomCreation);
    level.numOfSections = play.drawnSections;
    mgr->layingObjectsPerFrame = 1;
  }
  int deaths = 0;
  int killsWhileLaying = 0;
  bool wasDead = false;
  for (float t = 0; t < play.seconds; t += kFrameSec) {
    bot.BeforeFrame();
    const int toGo = mgr->CurrentLevelData.numOfEnemiesLevel;
    world.Tick(kFrameSec);
    killsWhileLaying += mgr->sectionsToLay() > 0 && mgr->CurrentLevelData.numOfEnemiesLevel < toGo ? 1 : 0;
    const std::string wrong = Check(*mgr, *player);
    ASSERT_TRUE(wrong.empty()) << "at " << t << " s of play: " << wrong;
    deaths += player->isDead() && !wasDead ? 1 : 0;
    wasDead = player->isDead();
  }
  EXPECT_GT(bot.cyclesStarted(), 5);
  if (play.drawnSections > 0) {
    EXPECT_GT(killsWhileLaying, 0) << "the course was laid before the first kill";
    EXPECT_EQ(mgr->sectionsToLay(), 0);
  }
  if (play.missRate > 0) {
    EXPECT_GT(deaths, 0) << "no miss was played";
  }
}

INSTANTIATE_TEST_SUITE_P(DesignerPack, LevelInvariants,
                         ::testing::Values(Play{0, 1, 0.3, 150},    // six sections, a boss of two lives
                                           Play{3, 2, 0.3, 150},    // drawn at random: an opening and eight
                                           Play{6, 3, 0.5, 150},    // twelve sections
                                           Play{9, 4, 0.2, 150},    // ten sections
                                           Play{11, 5, 0.0, 200},   // seven, no misses: solved on the way
                                           Play{3, 6, 0.3, 60, 600}),  // long, laid a section a frame
                         PlayName);

}  // namespace
}  // namespace qd
