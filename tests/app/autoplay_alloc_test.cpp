// The game as the bot plays it reaches the heap in no frame of steady play, once the game
// has warmed up (its pools grown, its first level played): a whole level from the first
// section to the level-passed screen, and 1,000 frames of play with kills, ragdolls, a
// bomb's blast and the player's death and reset. The frames are built for drawing as well
// (culling, batching, interface layout on the null backend). The bot's own looking around
// is not the game's and is left out of the count: only World::Tick is counted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "engine/services/ads.h"
#include "game/enemies/EnemyScript.h"
#include "game/enemies/ExlpodeMe.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionStop.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

constexpr float kFrameSec = 1.0f / 60;

// Ours and Bullet's (which takes its memory through its own allocator hook).
long HeapAllocations() { return test::AllocationCount() + PhysicsSystem::BulletAllocationCount(); }
long BulletAllocations() { return PhysicsSystem::BulletAllocationCount(); }

// What happened in the frames counted, read from the game's own events.
struct Happenings {
  int entered = 0, kills = 0, deaths = 0, resets = 0, solved = 0;

  Happenings() {
    SectionStop::OnEnteredSection.Add<&Happenings::Entered>(this);
    EnemyScript::OnEnemyDead.Add<&Happenings::Killed>(this);
    PlayerCtrl::OnPlayerDead.Add<&Happenings::Died>(this);
    PlayerCtrl::OnPlayerReseted.Add<&Happenings::Reset>(this);
    GameMgr::OnLevelSolved.Add<&Happenings::Solved>(this);
  }
  ~Happenings() {
    SectionStop::OnEnteredSection.Remove<&Happenings::Entered>(this);
    EnemyScript::OnEnemyDead.Remove<&Happenings::Killed>(this);
    PlayerCtrl::OnPlayerDead.Remove<&Happenings::Died>(this);
    PlayerCtrl::OnPlayerReseted.Remove<&Happenings::Reset>(this);
    GameMgr::OnLevelSolved.Remove<&Happenings::Solved>(this);
  }
  Happenings(const Happenings&) = delete;
  Happenings& operator=(const Happenings&) = delete;

  void Entered() { ++entered; }
  void Killed(bool /*boss*/) { ++kills; }
  void Died(bool died) { deaths += died ? 1 : 0; }
  void Reset() { ++resets; }
  void Solved() { ++solved; }
};

// The game scene on seed 1 with the bot at the controls; frames counted one by one.
class BotGame {
 public:
  explicit BotGame(double missRate) {
    app::RegisterAllComponents();
    Content::SetRoot(app::DefaultContentDir());
    Prefs::OpenInMemory();
    Random::Seed(1);
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
    RenderSystem::Of(world).SetDrawing(true);
    const LoadResult loaded = SceneManager::LoadScene("SampleScene");
    EXPECT_TRUE(loaded.ok);
    bot = std::make_unique<app::AutoplayBot>(world, app::AutoplaySettings{missRate, 3});
  }
  ~BotGame() { Ads::Set(nullptr); }
  BotGame(const BotGame&) = delete;
  BotGame& operator=(const BotGame&) = delete;

  // One frame; returns the allocations made inside the game's frame. Bullet's are counted
  // over the bot's turn too: its rays bring the bodies the game woke into the simulation.
  long Frame() {
    const long bulletBefore = BulletAllocations();
    test::PauseAllocationTrace(true);
    bot->BeforeFrame();
    test::PauseAllocationTrace(false);
    const long oursBefore = test::AllocationCount();
    world.Tick(kFrameSec);
    const long bullet = BulletAllocations() - bulletBefore;
    bulletInFrames += bullet;
    return test::AllocationCount() - oursBefore + bullet;
  }
  // Plays until `done` holds or `maxFrames` have passed; false when time ran out.
  template <class F>
  bool PlayUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frame();
    return done();
  }

  World world;
  std::unique_ptr<app::AutoplayBot> bot;
  long bulletInFrames = 0;  // Bullet's share of the frames' allocations
};

// Counts the allocations over frames, keeping where the first ones came from.
struct Count {
  long allocations = 0;
  int framesAllocating = 0;
  int frames = 0;
  std::string where;

  template <class F>
  void Over(BotGame& game, F more, int maxFrames) {
    test::StartAllocationTrace();
    for (; frames < maxFrames && more(); ++frames) {
      const long n = game.Frame();
      allocations += n;
      framesAllocating += n > 0 ? 1 : 0;
    }
    where = test::StopAllocationTrace();
  }
};

TEST(AutoplaySteadyPlay, AWholeLevelAfterWarmUpAllocatesNothingOfOurs) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "routine frames are not pooled under AddressSanitizer";
#endif
  BotGame game(0);
  Happenings seen;
  // Warm-up: the five configured levels played to their end (the pools have grown to what
  // each of them asks of play), and level 5, the first configuration again, built and
  // running to its first stop.
  ASSERT_TRUE(game.PlayUntil([&] { return seen.solved == 5; }, 60 * 600));
  const int enteredBefore = seen.entered;
  ASSERT_TRUE(game.PlayUntil([&] { return seen.entered > enteredBefore; }, 60 * 30));
  const int killsBefore = seen.kills;

  Count count;
  const long bulletBefore = game.bulletInFrames;
  count.Over(game, [&] { return seen.solved < 6; }, 60 * 240);
  const long bullet = game.bulletInFrames - bulletBefore;
  ASSERT_EQ(seen.solved, 6) << "the bot did not solve level 5";
  EXPECT_GT(seen.kills - killsBefore, 3);
  // None of ours, the boss's generated name included.
  EXPECT_EQ(count.allocations - bullet, 0) << count.framesAllocating << " of " << count.frames
                                           << " frames allocated\n" << count.where;
  // Bullet's blocks are recycled from a stock that every new course tops up, and its arrays
  // have grown to the busiest level's size: a level played again reaches no heap.
  EXPECT_EQ(bullet, 0) << "Bullet allocated " << bullet << " times";
}

TEST(AutoplaySteadyPlay, AThousandFramesOfKillsBlastsDeathsAndResetsAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "routine frames are not pooled under AddressSanitizer";
#endif
  BotGame game(0.7);  // most cycles missed on purpose: the player dies and is reset
  Happenings seen;
  // Warm-up: a death, its reset, a blast and some kills have all happened once.
  std::vector<ExlpodeMe*> bombs;
  bombs.reserve(64);
  auto setOffBomb = [&game, &bombs] {
    bombs.clear();
    game.world.FindObjectsOfType(bombs);
    for (ExlpodeMe* b : bombs) {
      if (!b->bombHasExploded()) {
        b->Explode();
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(game.PlayUntil([&] { return seen.resets >= 3 && seen.kills >= 4; }, 60 * 240));
  ASSERT_TRUE(setOffBomb()) << "no bomb in the active sections";
  while (setOffBomb()) {
  }  // every bomb shown at once: the biggest pile of loose pieces the physics will meet
  const int resetsSoFar = seen.resets;
  ASSERT_TRUE(game.PlayUntil([&] { return seen.resets > resetsSoFar; }, 60 * 60)) << "no reset put the bombs back";
  game.PlayUntil([] { return false; }, 30);

  const Happenings& s = seen;
  const int kills = s.kills, deaths = s.deaths, resets = s.resets;
  Count count;
  int frame = 0;
  bool blasted = false;
  // A thousand frames at least, and on until a kill, a death and a reset have all come.
  count.Over(game, [&] {
    if (++frame == 200) {  // a blast inside the counted frames, the bomb's own work counted too
      const long before = HeapAllocations();
      blasted = setOffBomb();
      count.allocations += HeapAllocations() - before;
    }
    return frame < 1000 || s.kills == kills || s.deaths == deaths || s.resets == resets;
  }, 60 * 120);
  EXPECT_TRUE(blasted) << "no bomb to set off in the counted frames";
  ASSERT_EQ(s.solved, 0) << "the level ended inside the counted frames";
  EXPECT_GT(s.kills, kills);
  EXPECT_GT(s.deaths, deaths);
  EXPECT_GT(s.resets, resets);
  EXPECT_EQ(count.allocations, 0) << count.framesAllocating << " of " << count.frames
                                  << " frames allocated\n" << count.where;
}

}  // namespace
}  // namespace qd
