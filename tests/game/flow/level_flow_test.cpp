// The level flow without enemies: advertisement pacing over the player's deaths and
// resets, and the restoring and hiding of passed sections after a stop.
#include <gtest/gtest.h>

#include "game/flow/SectionStop.h"
#include "game/player/PlayerCtrl.h"
#include "tests/game/flow/flow_scene.h"

namespace qd {
namespace {

using flowtest::FlowScene;
using flowtest::NumberOf;

TEST(LevelFlow, AdvertisementAfterEveryFourthPlayerEventOneSecondLater) {
  FlowScene scene;
  GameObject& boss = scene.SectionTemplate("Boss");
  scene.Manager({scene.Level(boss, {})});
  scene.Run(0.1f);
  AdService& ads = Ads::Get();
  ASSERT_TRUE(ads.IsInterstitialAdReady());  // generation asked for one

  // The player's start-up, a death, its reset, a second death: the fourth shows one.
  const bool states[] = {false, true, false, true, false, true, false, true};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const int shownBefore = ads.interstitialsShown();
    PlayerCtrl::OnPlayerDead.Raise(states[i]);
    scene.Run(0.98f);
    EXPECT_EQ(ads.interstitialsShown(), shownBefore);
    scene.Run(0.04f);
    EXPECT_EQ(ads.interstitialsShown(), shownBefore + (i == 3 || i == 7 ? 1 : 0));
    ads.CloseInterstitial();
    scene.Run(0.1f);
  }
}

TEST(LevelFlow, NoAdvertisementReadyShowsNothingAndAsksForOne) {
  FlowScene scene;
  AdsSettings failing;
  failing.loadsFail = true;
  failing.interstitialLoadSec = 0;
  Ads::Set(std::make_unique<AdService>(failing));
  GameObject& boss = scene.SectionTemplate("Boss");
  scene.Manager({scene.Level(boss, {})});
  scene.Run(0.1f);
  const int requests = Ads::Get().loadRequests();
  for (int i = 0; i < 4; ++i) PlayerCtrl::OnPlayerDead.Raise(i % 2 == 1);
  scene.Run(1.1f);
  EXPECT_EQ(Ads::Get().interstitialsShown(), 0);
  EXPECT_EQ(Ads::Get().loadRequests(), requests + 1);
}

// A fixed course of five sections and the boss (numbers 0 to 4 and 6), all active.
class PassedSections : public ::testing::Test {
 protected:
  PassedSections() {
    GameObject& s = scene.SectionWithEnemies("S", 1);
    GameObject& boss = scene.SectionWithEnemies("Boss", 1);
    boss.tag = "BossSection";
    boss.GetComponent<SectionData>()->BossLives = 3;
    bossBar = &scene.world.CreateObject("BossBar").AddComponent<Slider>();
    scene.menu->BossProgressBar = bossBar;
    mgr = &scene.Manager({scene.Level(boss, {&s, &s, &s, &s, &s})});
    scene.world.Tick(0.02f);
    placed = scene.Sections();
    for (GameObject* section : placed) section->SetActive(true);
    scene.world.Tick(0.02f);  // the newly shown sections count themselves
    for (GameObject* section : placed) section->GetComponent<SectionData>()->SectionActive = true;
  }

  void StopAt(size_t index) {
    GameMgr::CurrentSectionData = placed[index]->GetComponent<SectionData>();
    SectionStop::OnEnteredSection.Raise();
  }

  [[nodiscard]] std::vector<bool> Active() const {
    std::vector<bool> out;
    for (const GameObject* section : placed) out.push_back(section->activeSelf());
    return out;
  }

  FlowScene scene;
  Slider* bossBar = nullptr;
  GameMgr* mgr = nullptr;
  std::vector<GameObject*> placed;
};

TEST_F(PassedSections, StopInTheBossSectionHidesOnePassedSectionEveryHalfSecond) {
  ASSERT_EQ(NumberOf(*placed.back()), 6);
  StopAt(5);
  // The boss bar, full with the section's lives.
  EXPECT_FLOAT_EQ(bossBar->maxValue(), 3);
  EXPECT_FLOAT_EQ(bossBar->value(), 3);
  scene.world.Tick(0.02f);  // the routine's first frame: section 1 restored, hidden 0.5 s later
  EXPECT_FALSE(placed[1]->GetComponent<SectionData>()->SectionActive);
  EXPECT_TRUE(placed[2]->GetComponent<SectionData>()->SectionActive);
  using V = std::vector<bool>;
  EXPECT_EQ(Active(), (V{true, true, true, true, true, true}));
  scene.Run(0.5f);
  EXPECT_EQ(Active(), (V{true, false, true, true, true, true}));
  scene.Run(0.5f);
  EXPECT_EQ(Active(), (V{true, false, false, true, true, true}));
  scene.Run(1.0f);
  EXPECT_EQ(Active(), (V{true, false, false, false, false, true}));
  // Section 0 and the current one are not touched.
  EXPECT_TRUE(placed[0]->GetComponent<SectionData>()->SectionActive);
  EXPECT_TRUE(placed[5]->GetComponent<SectionData>()->SectionActive);
}

TEST_F(PassedSections, StopInSectionOneRestoresNothing) {
  StopAt(1);
  EXPECT_FLOAT_EQ(bossBar->maxValue(), 1);  // no boss bar outside the boss section
  scene.Run(2);
  EXPECT_EQ(Active(), std::vector<bool>(6, true));
  for (GameObject* section : placed) EXPECT_TRUE(section->GetComponent<SectionData>()->SectionActive);
}

TEST_F(PassedSections, WalkStopsWhenItsCourseIsTornDownAndReplaced) {
  StopAt(5);
  scene.Run(0.6f);  // section 1 hidden, waiting on section 2
  for (GameObject* section : placed) scene.world.Destroy(*section);
  scene.world.Tick(0.02f);
  mgr->PrepareNewLevel();
  const std::vector<GameObject*> next = scene.Sections();
  ASSERT_EQ(next.size(), 6u);
  // The player has reached the new boss; the old walk must not act on the new course.
  GameMgr::CurrentSectionData = next.back()->GetComponent<SectionData>();
  scene.Run(3);
  // The new course keeps its starting activation: 0 to 2 shown, the rest hidden.
  for (size_t i = 0; i < next.size(); ++i) EXPECT_EQ(next[i]->activeSelf(), i < 3) << i;
}

}  // namespace
}  // namespace qd
