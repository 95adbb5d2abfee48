// Faults a player met in the game scene, each played again with the bot (no window): a tap
// in the victory pose, a quick second press at the boss stop, one miss before three
// enemies, and advertisements for a player who keeps dying.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/register_components.h"
#include "engine/content/scene_manager.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/services/ads.h"
#include "engine/ui/slider.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/MenuController.h"
#include "engine/content/content.h"
#include "tests/support/content_root.h"

namespace qd {
namespace {

constexpr float kFrameSec = 1.0f / 60;

struct PlayerEvents {
  PlayerEvents() {
    PlayerCtrl::OnPlayerDead.Add<&PlayerEvents::Dead>(this);
    PlayerCtrl::OnPlayerReseted.Add<&PlayerEvents::Reseted>(this);
  }
  ~PlayerEvents() {
    PlayerCtrl::OnPlayerDead.Remove<&PlayerEvents::Dead>(this);
    PlayerCtrl::OnPlayerReseted.Remove<&PlayerEvents::Reseted>(this);
  }
  PlayerEvents(const PlayerEvents&) = delete;
  PlayerEvents& operator=(const PlayerEvents&) = delete;
  void Dead(bool dead) { (dead ? deaths : standUps) += 1; }
  void Reseted() { ++resets; }
  int deaths = 0, standUps = 0, resets = 0;
};

class PlayedFaults : public ::testing::Test {
 protected:
  // The game scene at `level`, with `ads` as the advertisement service.
  void Open(int level, AdsSettings ads = {}) {
    app::RegisterAllComponents();
    Content::SetRoot((testsupport::SourceDir() / "content").string());
    Prefs::OpenInMemory();
    Prefs::SetInt(GameMgr::MaxPassedLevel_PPK, level);
    Random::Seed(1);
    Ads::Set(std::make_unique<AdService>(ads));
    RenderSystem::Of(world).SetDrawing(false);
    const LoadResult loaded = SceneManager::LoadScene("SampleScene");
    ASSERT_TRUE(loaded.ok) << loaded.Summary();
    mgr = world.FindObjectOfType<GameMgr>();
    player = world.FindObjectOfType<PlayerCtrl>();
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(player, nullptr);
    UseBot(0);
  }
  void TearDown() override { Ads::Set(nullptr); }

  void UseBot(double missRate) { bot = std::make_unique<app::AutoplayBot>(world, app::AutoplaySettings{missRate, 1}); }
  // One frame, with the bot at the input unless it is put down.
  void Frame(bool withBot = true) {
    if (withBot && bot) bot->BeforeFrame();
    world.Tick(kFrameSec);
  }
  template <class F>
  bool PlayUntil(F done, float maxSec, bool withBot = true) {
    for (float t = 0; t < maxSec && !done(); t += kFrameSec) Frame(withBot);
    return done();
  }
  void Idle(float seconds) { PlayUntil([] { return false; }, seconds, false); }
  void Press() {
    world.input().PointerDown({360, 640});
    Frame(false);
  }
  void Release() {
    world.input().PointerUp({360, 640});
    Frame(false);
  }
  [[nodiscard]] bool StandingAtAStop() const { return player->moveSpeed <= 0 && !player->isDead(); }
  [[nodiscard]] static int StandingIn(const SectionData& section) {
    std::vector<EnemyScript*> enemies;
    section.gameObject().GetComponentsInChildren(enemies, false);
    int standing = 0;
    for (const EnemyScript* e : enemies) standing += e->CompareTag("Enemy") && !e->aimed ? 1 : 0;
    return standing;
  }

  World world;
  GameMgr* mgr = nullptr;
  PlayerCtrl* player = nullptr;
  std::unique_ptr<app::AutoplayBot> bot;
};

TEST_F(PlayedFaults, TapsInTheVictoryPoseCountForNothingAndTheNextLevelStartsWithoutTheAim) {
  Open(0);
  ASSERT_TRUE(PlayUntil([&] { return mgr->levelWon(); }, 120)) << "the bot did not win level 0";
  ASSERT_TRUE(PlayUntil([&] { return !player->aiming && !player->deadeye; }, 10)) << "the last shots never ended";
  // A player taps on through the celebration.
  for (int i = 0; i < 10; ++i) {
    Press();
    Idle(0.15f);
    Release();
    Idle(0.15f);
    EXPECT_FALSE(player->aiming) << "tap " << i;
    EXPECT_EQ(player->tapCount(), 0) << "tap " << i;
  }
  ASSERT_TRUE(PlayUntil([&] { return GameMgr::CurrentLevelNum() == 1 && StandingAtAStop(); }, 30, false))
      << "the runner never stopped in level 1";
  EXPECT_FALSE(player->aiming);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  // The first press there is the first of a cycle: the sideways sweep.
  Press();
  EXPECT_EQ(player->tapCount(), 1);
  EXPECT_TRUE(player->aiming);
}

TEST_F(PlayedFaults, EndOfTheAimAtAResetLeavesTheRunWithoutSlowMotion) {
  Open(0);
  ASSERT_TRUE(PlayUntil([&] { return StandingAtAStop(); }, 30));
  Press();
  Release();
  ASSERT_TRUE(player->aiming);
  player->ResetPlayer();
  Idle(0.5f);
  EXPECT_FALSE(player->aiming);
  EXPECT_EQ(player->tapCount(), 0);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(PlayedFaults, QuickSecondPressAtTheBossStopLeavesTheBossBarAtFullSize) {
  Open(0);
  auto atBoss = [&] {
    const SectionData* current = GameMgr::CurrentSectionData.Get();
    return current != nullptr && current->CompareTag("BossSection") && StandingAtAStop();
  };
  ASSERT_TRUE(PlayUntil(atBoss, 120)) << "the bot never reached the boss";
  const MenuController* menu = MenuController::Instance();
  ASSERT_NE(menu, nullptr);
  const Slider* bar = menu->BossProgressBar.Get();
  ASSERT_NE(bar, nullptr);
  const Transform& barT = bar->transform();
  // The bar lands with a punch; the two presses come while it is in flight.
  ASSERT_TRUE(PlayUntil([&] { return barT.localScale().x > 1.02f || barT.localScale().x < 0.98f; }, 3, false))
      << "the boss bar never punched";
  Press();
  Release();
  Press();
  Release();
  ASSERT_EQ(player->tapCount(), 2);
  Idle(2);
  EXPECT_NEAR(barT.localScale().x, 1, 1e-3f);
  EXPECT_NEAR(barT.localScale().y, 1, 1e-3f);
}

TEST_F(PlayedFaults, OneMissBeforeThreeFiringEnemiesIsOneDeathOneResetOneAdvertCount) {
  Open(3);  // its second section holds three
  auto beforeThree = [&] {
    const SectionData* current = GameMgr::CurrentSectionData.Get();
    return current != nullptr && StandingAtAStop() && StandingIn(*current) >= 3;
  };
  ASSERT_TRUE(PlayUntil(beforeThree, 120)) << "the runner never stood before three enemies";
  PlayerEvents events;
  const int pacing = mgr->adPacingCount();
  UseBot(1);  // this cycle misses
  ASSERT_TRUE(PlayUntil([&] { return events.deaths > 0; }, 30)) << "no shot reached the player";
  bot.reset();
  Idle(5);  // every enemy has fired, and the reset has come
  EXPECT_EQ(events.deaths, 1);
  EXPECT_EQ(events.standUps, 1);
  EXPECT_EQ(events.resets, 1);
  // One count for the death, one for the standing up again (at 3 the next count shows one
  // and starts again from 0).
  auto next = [](int count) { return count >= 3 ? 0 : count + 1; };
  EXPECT_EQ(mgr->adPacingCount(), next(next(pacing)));
}

TEST_F(PlayedFaults, NoAdvertisementBeforeTheFirstLevelIsPassed) {
  Open(0, AdsSettingsFromEnvironment());
  UseBot(1);  // a newcomer who keeps missing
  PlayerEvents events;
  ASSERT_TRUE(PlayUntil([&] { return events.deaths >= 8; }, 120));
  EXPECT_EQ(Ads::Get().interstitialsShown(), 0);
}

TEST_F(PlayedFaults, AdvertisementsComeAtLeastAMinuteOfPlayApart) {
  Open(1, AdsSettingsFromEnvironment());
  UseBot(1);  // every fourth count of the deaths asks for one
  AdService& ads = Ads::Get();
  std::vector<float> shownAt;
  int shown = 0;
  for (float played = 0; played < 300; played += kFrameSec) {
    Frame();
    if (ads.interstitialsShown() > shown) {
      shown = ads.interstitialsShown();
      shownAt.push_back(played);
    }
    if (ads.isShowingInterstitial()) ads.CloseInterstitial();
  }
  ASSERT_GE(shownAt.size(), 2u) << "the pacing should still show some";
  for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_GE(shownAt[i] - shownAt[i - 1], 60) << "shows " << i - 1 << " and " << i;
}

}  // namespace
}  // namespace qd
